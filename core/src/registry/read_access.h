// Who may read which records outside the transactions: the document display, the table browser
// and the OData entity sets show a client's records as directly as a report does, so each of them
// belongs to the transaction that displays those records, and a user reads them exactly when
// `tx_allowed` lets the user run that transaction. One table states it for every document kind,
// table and entity set (read_access.cpp).
//
// What every role works with (companies, the chart of accounts, materials, partners, cost and
// profit centers, exchange rates, periods) belongs to no transaction and is readable by every
// user; so is a name the table does not know, which the view then refuses on its own. The
// communication role ("@api") reads everything: the integration services' access is its own.
#pragma once

#include <string_view>

#include "model/records.h"
#include "util/result.h"

enum class ReadKind { doc, table, set };

// The display transaction of the records `name` names (a document kind as the display takes it, a
// table name in upper case, an entity-set name), or empty when every user may read them.
std::string_view display_tx_of(ReadKind kind, std::string_view name);

// Nothing when `user` may read them; else the runner's refusal of the display transaction.
Result<void> may_read(const User& user, ReadKind kind, std::string_view name);
