// What the views of the document display share, and the view of each document kind.
//
// A view reads the State, looks its record up by the key (the first record whose id equals it,
// byte for byte) and fills a DocView: title, header rows of already formatted texts (amounts by
// format_amount, other numbers by plain_number, labels by the language flag), tables whose row
// values are unformatted, and the flow. Every flow node goes through add_flow_node, so an empty
// reference makes no node and a document offered by several rules is listed once, where the first
// rule put it.
//
// A new kind is one function of the DocViewFn shape, listed in the kind table of document.cpp.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/state.h"
#include "tx/tx_result.h"
#include "util/result.h"

struct FlowNode {
  std::string kind;  // JE, PR, PO, MD, SO, DLV, BILL, ORD
  std::string id;    // the key that opens it; JE "company/number/year", MD "number/year"
  std::string text;  // what it is to the document shown, in the request's language
};

struct DocView {
  std::string title;
  std::vector<std::pair<std::string, std::string>> header;  // label, value
  std::vector<ReportTable> tables;
  std::vector<FlowNode> flow;
  // The record's flags by the names its change transaction takes, so that a change screen shows
  // them as they stand (and sends them back as it shows them); empty for a document.
  std::vector<std::pair<std::string, bool>> flags;
};

// `today` is the date a key without its year is read on (a material document's number names the
// one of today's year, else of the latest year before).
using DocViewFn = Result<DocView> (*)(const State& state, std::string_view key,
                                      std::string_view today);

// The fiscal year part of a key: a sign and digits that fit 32 bits, else 0 (none given).
int32_t key_year(std::string_view part);

// Appends {kind, id, text} unless the id is empty or the flow already holds that kind and id.
void add_flow_node(std::vector<FlowNode>& flow, std::string_view kind, std::string_view id,
                   std::string text);

// The title of a document's table of items: "Posizioni" / "Items".
std::string items_title();

// The line-items table of a journal entry of the State.
ReportTable je_lines_section(const State& state, const JDoc& entry);

// The material document, or the billing document, that posted `entry` (its fi_doc is the
// entry's "company/number" and its year the entry's), or nullptr.
const MatDoc* find_matdoc_by_fi_doc(const State& state, const JDoc& entry);
const Bill* find_bill_by_fi_doc(const State& state, const JDoc& entry);

// What a cancelled billing document is to the documents of its chain: "Fattura annullata" /
// "Cancelled invoice".
std::string cancelled_invoice_text();

// The status of a sales order, the same text in both languages: "Bloccato credito",
// "Completato", "Consegnato", "Consegnato parz." or "Aperto".
std::string so_status_text(const So& so);

// What an order's view lists: every line posted to the order in the entries of every ledger (as
// KOB1 lists them), reversed entries included, as
// {"doc", "pdate", "gl", "amt", "qty", "src"} in journal and line order, and the sum of their
// "amt" (a row without a number there counts 0).
nlohmann::json order_line_to_json(const JDoc& entry, const Line& line);
std::vector<nlohmann::json> order_cost_lines(const RecordList<JDoc>& journal, const Order& order);
double sum_line_amounts(const std::vector<nlohmann::json>& rows);

// The views, one per kind.
Result<DocView> je_view(const State& state, std::string_view key, std::string_view today);
Result<DocView> pr_view(const State& state, std::string_view key, std::string_view today);
Result<DocView> po_view(const State& state, std::string_view key, std::string_view today);
Result<DocView> md_view(const State& state, std::string_view key, std::string_view today);
Result<DocView> so_view(const State& state, std::string_view key, std::string_view today);
Result<DocView> dlv_view(const State& state, std::string_view key, std::string_view today);
Result<DocView> bill_view(const State& state, std::string_view key, std::string_view today);
Result<DocView> ord_view(const State& state, std::string_view key, std::string_view today);
Result<DocView> mat_view(const State& state, std::string_view key, std::string_view today);
Result<DocView> bp_view(const State& state, std::string_view key, std::string_view today);
Result<DocView> as_view(const State& state, std::string_view key, std::string_view today);
