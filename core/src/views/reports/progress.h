// The learning progress of a client: which transactions a user has run and which transactions
// produced its journal.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "model/state.h"
#include "tx/catalog.h"

// {"by_student": the codes of `table` that the user `user` has run with success (its kept progress
// and its entries of the activity log, which an older client file holds alone), "in_system": the
// distinct sources of the journal documents, "documents": what the user's own documents that the
// client holds show done, the code of the transaction that posted each journal entry and, for a
// material document, "MIGO:PO" when it moves for a purchase order and "MIGO:ORD" for a production
// order}, each sorted by bytes. A code outside the catalog (the SOAP service's own log entries) is
// not one a student can count. A run that posted nothing (a payment proposal, a test run) is in
// "by_student" and leaves nothing in "documents".
nlohmann::json build_progress(const State& state, std::string_view user, TxTable table);
