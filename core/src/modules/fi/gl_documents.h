// G/L documents entered by hand: FB50 (every ledger) and FB50L (one ledger of parallel
// accounting), both served by tx_fb50, and the reader of the journal-entry header that the
// invoice and payment entries share with them.
//
// The handler only translates the form into an entry to be posted: it signs and rounds the line
// amounts, adds up the totals shown to the student and leaves every rule on accounts, periods and
// balance to post_document. Nothing is changed before the engine appends the entry, so a refused
// document leaves the State as it was under either runner.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "model/journal.h"
#include "tx/tx_result.h"
#include "util/result.h"

// The header of a new journal entry from the parameters company, doc_type, pdate, ddate, text,
// ref and curr, without lines. `default_type` stands in for an empty doc_type and `source` is
// stored as the entry's src. Fails when the company does not exist or a date is malformed.
Result<JDoc> doc_header_param(const TxCtx& ctx, const nlohmann::json& params,
                              std::string_view default_type, std::string_view source);

// Posts one G/L entry of type "SA" (or the doc_type given). The variant is "" for FB50 (and the
// accruals that post through it) and "L" for FB50L, the ledger form, which reads "ledger".
Result<TxResult> tx_fb50(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);

// A line of `gl` with `amt` in company currency and nothing else: the engine converts it and
// completes what the account needs. The automatic entries (payment run, bank statement,
// valuation) are built of such lines.
Line amount_line(std::string_view gl, double amt);

// What an entry posted by one of the entry transactions answers: "Document {} was posted in
// company code {}", the entry's "JE" link and the calculation lines.
TxResult posted_result(const JDoc& posted, std::vector<std::string> calc);
