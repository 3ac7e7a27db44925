// What a transaction handler is given and what it gives back.
//
// A handler that may change the client gets a TxCtx, whose State is the runner's working copy; a
// report gets a ReportCtx, whose State is the caller's own client, read in place: a report cannot
// change what it reads, so it needs no copy. When it succeeds a handler returns a TxResult: the
// message, links to the documents it touched, report tables, the steps of a calculation shown to
// the student and free data. The builders take the result by value and hand it back, so a chain
// such as with_calc(with_doc_link(new_tx_result(msg), "JE", id), lines) moves one value along
// instead of copying it.
//
// The JSON forms are nlohmann values; their text is made by json_write (keys in byte order), so
// a result reads "calc", "data", "docs", "message", "tables", "type" and a link "id", "kind".
#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tx/catalog.h"
#include "util/result.h"

struct State;

struct TxCtx {
  std::string user;   // the acting user's id, recorded in the documents the handler creates
  std::string today;  // "YYYY-MM-DD", the default posting and document date of the run
  State& state;       // the runner's working copy
};

struct ReportCtx {
  std::string user;
  std::string today;
  const State& state;    // the client itself
  TxTable catalog = {};  // the table the report was dispatched from
};

struct DocLink {
  std::string kind;  // "JE", "BP", "AS", "ORD", "MAT", "PR", "PO", "MD", "SO", "DLV", "BILL"
  // What opens the document: for "JE" the company code, the number and the fiscal year joined by
  // "/", for "MD" the number and the year; for the other kinds the key their display takes.
  std::string id;
  bool operator==(const DocLink&) const = default;
};

struct ReportCol {
  std::string key;    // the key of the cell in each row
  std::string label;  // as a rule "Italiano/English"
  char kind = 's';    // 's' text, 'n' number, 'a' amount, 'd' date
  // Whether the column's values add up over the rows to a total of the books, which the screen
  // shows below them: amounts of movements, values, quantities of one unit. Never a price, a
  // rate, a cumulative or a balance carried from row to row, and never across currencies.
  bool adds = false;
  bool operator==(const ReportCol&) const = default;
};

struct ReportTable {
  std::string title;
  std::vector<ReportCol> cols;
  std::vector<nlohmann::json> rows;  // objects keyed by the column keys
  bool operator==(const ReportTable&) const = default;
};

// For a column's `adds`, so that a table's column list reads {"amt", label, 'a', kAdds}.
inline constexpr bool kAdds = true;

// A column's total stands only among rows of one currency or one unit: `adds` of each of `cols`
// is taken off when the rows hold more than one value under `by` (a currency, a company, a unit
// or a material); a row without it holds one more value, null.
void adds_within_one(ReportTable& table, std::string_view by,
                     std::initializer_list<std::string_view> cols);
// Takes `adds` off each of `cols`: for a table whose rows span currencies that no column names.
void take_off_adds(ReportTable& table, std::initializer_list<std::string_view> cols);

struct TxResult {
  std::string message;
  std::vector<DocLink> docs;
  std::vector<ReportTable> tables;
  std::vector<std::string> calc;
  std::optional<ReportTable> main;  // written before `tables`
  nlohmann::json data;              // null unless the handler sets it
  char type = 'S';                  // 'S' success, 'W' warning, 'I' information
};

TxResult new_tx_result(std::string message);
TxResult with_doc_link(TxResult result, std::string kind, std::string id);
TxResult with_calc(TxResult result, std::vector<std::string> lines);
// The id of the first document link of that kind; empty after a failure or without one. The
// system's own callers (simulation, import) take the new document's id this way.
std::string first_link(const Result<TxResult>& result, std::string_view kind);
ReportTable new_report_table(std::string title, std::vector<ReportCol> columns);

// How a table's rows are written. `objects`, each row as the object it is, is the form every
// caller of the API reads. `arrays` is the web client's own: each row the list of its columns'
// values in the columns' order (null for a value the row lacks), followed by an object of the
// row's other members when it has any. A long report is then a third smaller and read sooner by
// a slow browser, which parses no key of any row.
enum class RowForm { objects, arrays };

// By value: a caller done with its result moves it in, and a long table's rows are not copied.
nlohmann::json tx_result_json(TxResult result, RowForm form = RowForm::objects);
// The reply to a failed transaction: type "E", empty lists and no "data" member.
nlohmann::json tx_error_json(const std::string& message);
nlohmann::json report_table_json(ReportTable table, RowForm form = RowForm::objects);
nlohmann::json strings_json(const std::vector<std::string>& lines);

// Whether row `a` sorts strictly before row `b` by `field`: two numbers compare as numbers, two
// texts byte by byte (a prefix first), null (a missing field) before any value, and values of two
// other kinds by their compact JSON text (so a text, which starts with a quote, sorts before a
// number, and a number before false and true). `descending` reverses the outcome; equal stays
// equal, so a stable sort keeps such rows in order.
bool compare_by_field(std::string_view field, bool descending, const nlohmann::json& a,
                      const nlohmann::json& b);
