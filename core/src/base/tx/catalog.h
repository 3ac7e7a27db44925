// The transaction catalog: the fixed, ordered table of the codes the system knows, with their
// module, kind, titles, field list and handler.
//
// The catalog is the contract between the runner (which refuses codes outside it and commits by
// kind), the authorization rule (module and kind), the web client (which builds its forms from
// the parsed field lists) and the handlers (which read their parameters under exactly those
// field names). Its order is significant: the catalog reply and the role report walk it in order.
//
// Each module states the rows of its own handlers, beside them (<module>/transactions.cpp), and
// registry/transactions.cpp joins the modules' lists into the one table. The kernel knows no
// module, so it takes that table as an argument.
//
// A code that may change the client ("master", "post", "action") has a TxHandler, run on the
// runner's working copy; a "report" has a ReportHandler, run on the caller's client as it is.
// Codes that share a handler tell it apart by the variant of their row ("GL", "AP" or "AR" for
// the line-item lists, "L" for the ledger form of FB50, ...); a handler that serves one code
// leaves the variant unnamed.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

struct TxCtx;
struct ReportCtx;
struct TxResult;

using TxHandler = Result<TxResult> (*)(TxCtx& ctx, const nlohmann::json& params,
                                       std::string_view variant);
using ReportHandler = Result<TxResult> (*)(const ReportCtx& ctx, const nlohmann::json& params,
                                           std::string_view variant);

struct TxDef {
  std::string_view code;
  std::string_view module;
  std::string_view kind;  // "master", "post", "action" or "report"
  std::string_view title_it;
  std::string_view title_en;
  std::string_view fields_text;  // field list, may be empty
  TxHandler change = nullptr;    // the changing kinds
  ReportHandler report = nullptr;
  std::string_view variant = {};
};

// The whole catalog, in its order.
using TxTable = std::span<const TxDef>;

// The row whose code equals `code` byte for byte, or nullptr.
const TxDef* find_tx_def(TxTable table, std::string_view code);

// A field list as a JSON array of {"n", "t", "req"} objects, with "cols" for a "lines" field
// and "unless" for a required field that another one stands in for (the other's name: the field
// may be left empty when that one is given). Malformed tokens (no colon) are skipped, never
// reported.
nlohmann::json parse_field_spec(std::string_view fields_text);

// Nothing when every number field that the row's list marks required is given (or the field
// that stands in for it is), in the parameters and in each line of its tables that is not empty;
// else the required-field message
// naming the first one missing. A number has no empty value to stand for "not given", so the
// runners ask this of every road (the web client's forms, the services, the import) before the
// handler, which then reads a missing number as 0 no more.
Result<void> check_required_numbers(const TxDef& def, const nlohmann::json& params);

// The reply of the catalog route for a user holding `roles`: every row with its parsed fields and
// whether the user may run it, and the role table without its grant lists.
nlohmann::json catalog_json(TxTable table, const std::vector<std::string>& roles);
