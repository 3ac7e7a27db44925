// The JSON forms are built as nlohmann values in key order; json_write turns them into text.
#include "tx/tx_result.h"

#include <utility>

#include "util/json_write.h"

// The other fields keep their defaults; a caller that needs another type sets it afterwards, as
// report_result does.
TxResult new_tx_result(std::string message) {
  TxResult r;
  r.message = std::move(message);
  return r;
}

// Taken and returned by value, like with_calc, so calls can be chained and a moved result is not
// copied.
TxResult with_doc_link(TxResult result, std::string kind, std::string id) {
  result.docs.push_back(DocLink{std::move(kind), std::move(id)});
  return result;
}

// New lines go after those already there, so the order of the calls is the order shown.
TxResult with_calc(TxResult result, std::vector<std::string> lines) {
  if (result.calc.empty()) {
    result.calc = std::move(lines);
  } else {
    for (auto& l : lines) result.calc.push_back(std::move(l));
  }
  return result;
}

// A failed result and a result without a link of this kind both give an empty string, so the
// caller cannot tell them apart here. Among several links of the kind, the one added first wins.
std::string first_link(const Result<TxResult>& result, std::string_view kind) {
  if (!result) return {};
  for (const DocLink& l : result->docs) {
    if (l.kind == kind) return l.id;
  }
  return {};
}

ReportTable new_report_table(std::string title, std::vector<ReportCol> columns) {
  ReportTable t;
  t.title = std::move(title);
  t.cols = std::move(columns);
  return t;
}

// Columns keep their totals only while all rows hold the same value in `by`. With EUR, EUR, USD
// the third row differs, the scan stops and the named columns no longer add. A table of no rows or
// one row is left alone.
void adds_within_one(ReportTable& table, std::string_view by,
                     std::initializer_list<std::string_view> cols) {
  const nlohmann::json* first = nullptr;
  // Stands for a missing field, so rows without it equal each other and differ from a row with a
  // value. It is static because `first` may point to it after the iteration that set it.
  static const nlohmann::json kNone;
  bool one = true;
  for (const nlohmann::json& row : table.rows) {
    auto it = row.find(by);
    const nlohmann::json& value = it == row.end() ? kNone : *it;
    if (first == nullptr) {
      first = &value;
    } else if (value != *first) {
      one = false;
      break;
    }
  }
  if (!one) take_off_adds(table, cols);
}

// Only ever clears the flag, and ignores a key that no column has.
void take_off_adds(ReportTable& table, std::initializer_list<std::string_view> cols) {
  for (ReportCol& c : table.cols) {
    for (std::string_view key : cols) {
      if (c.key == key) c.adds = false;
    }
  }
}

nlohmann::json strings_json(const std::vector<std::string>& lines) {
  nlohmann::json a = nlohmann::json::array();
  for (const auto& l : lines) a.push_back(l);
  return a;
}

namespace {
// A row as the list of its columns' values; `first[i]` is the first column of the key of column i.
// The values are moved out of the row, which is the caller's to drop.
nlohmann::json row_array(nlohmann::json& row, const std::vector<ReportCol>& cols,
                         const std::vector<size_t>& first) {
  if (!row.is_object()) return std::move(row);
  nlohmann::json values = nlohmann::json::array();
  values.get_ref<nlohmann::json::array_t&>().reserve(cols.size() + 1);
  size_t found = 0;
  for (size_t i = 0; i < cols.size(); ++i) {
    // An earlier column with this key has already moved the value out of the row, so it is copied
    // from the array being built. `found` is not raised, as it counts distinct fields.
    if (first[i] != i) {
      nlohmann::json same = values[first[i]];
      values.push_back(std::move(same));
      continue;
    }
    auto it = row.find(cols[i].key);
    if (it == row.end()) {
      values.push_back(nullptr);
    } else {
      values.push_back(std::move(*it));
      ++found;
    }
  }
  // Fields without a column travel in one extra object at the end. Columns a, b, a and the row
  // {a:1, b:2, x:3} give [1, 2, 1, {x:3}]: two fields were found out of three.
  if (found < row.size()) {
    nlohmann::json rest = nlohmann::json::object();
    for (auto& [key, value] : row.items()) {
      bool column = false;
      // Moved-out fields still have their keys in the row, now with emptied values, so they must
      // be told apart by key.
      for (const ReportCol& c : cols) column = column || c.key == key;
      if (!column) rest[key] = std::move(value);
    }
    values.push_back(std::move(rest));
  }
  return values;
}
}  // namespace

nlohmann::json report_table_json(ReportTable table, RowForm form) {
  nlohmann::json cols = nlohmann::json::array();
  for (const auto& c : table.cols) {
    nlohmann::json col = {{"k", c.key}, {"l", c.label}, {"t", std::string(1, c.kind)}};
    // Stated only where it holds: the screen adds no row for a table none of whose columns adds.
    if (c.adds) col["sum"] = true;
    cols.push_back(std::move(col));
  }
  nlohmann::json rows = nlohmann::json::array();
  if (form == RowForm::arrays) {
    std::vector<size_t> first(table.cols.size());
    for (size_t i = 0; i < first.size(); ++i) {
      first[i] = i;
      // Stops at the first match, so keys a, b, a give 0, 1, 0. The index is never above i, which
      // row_array relies on to find the value already written.
      for (size_t j = 0; j < i && first[i] == i; ++j)
        if (table.cols[j].key == table.cols[i].key) first[i] = j;
    }
    rows.get_ref<nlohmann::json::array_t&>().reserve(table.rows.size());
    for (auto& row : table.rows) rows.push_back(row_array(row, table.cols, first));
  } else {
    rows = nlohmann::json(std::move(table.rows));
  }
  return {{"cols", std::move(cols)}, {"rows", std::move(rows)}, {"title", std::move(table.title)}};
}

nlohmann::json tx_result_json(TxResult result, RowForm form) {
  nlohmann::json docs = nlohmann::json::array();
  for (const auto& d : result.docs) docs.push_back({{"id", d.id}, {"kind", d.kind}});
  nlohmann::json tables = nlohmann::json::array();
  // The main table goes first, so a reader finds it at index 0 whenever there is one.
  if (result.main) tables.push_back(report_table_json(std::move(*result.main), form));
  for (auto& t : result.tables) tables.push_back(report_table_json(std::move(t), form));
  nlohmann::json j = nlohmann::json::object();
  j["calc"] = strings_json(result.calc);
  j["data"] = std::move(result.data);
  j["docs"] = std::move(docs);
  j["message"] = std::move(result.message);
  j["tables"] = std::move(tables);
  j["type"] = std::string(1, result.type);
  return j;
}

// Carries the same lists as a success, all empty, so a reader can walk them without asking which
// form it got; "data" is left out.
nlohmann::json tx_error_json(const std::string& message) {
  nlohmann::json j = nlohmann::json::object();
  j["calc"] = nlohmann::json::array();
  j["docs"] = nlohmann::json::array();
  j["message"] = message;
  j["tables"] = nlohmann::json::array();
  j["type"] = "E";
  return j;
}

namespace {
// The null is static so that a reference can be returned for a missing field or a row that is no
// object.
const nlohmann::json& field_of(const nlohmann::json& row, std::string_view field) {
  static const nlohmann::json kNull;
  if (!row.is_object()) return kNull;
  auto it = row.find(field);
  return it == row.end() ? kNull : *it;
}

// A string comparison may return any negative or positive number; this brings it down to -1, 0 or
// 1.
int sign_of(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

// -1, 0 or 1 for a before, equal to or after b, ascending.
int compare_values(const nlohmann::json& a, const nlohmann::json& b) {
  // Compared by value, so 2 comes before 10, which as text would be the other way round.
  if (a.is_number() && b.is_number()) {
    double x = a.get<double>();
    double y = b.get<double>();
    if (x < y) return -1;
    if (y < x) return 1;
    return 0;  // equal, or a NaN on either side
  }
  // By the characters themselves: their JSON text would close with a quote, which sorts after a
  // blank and "!", and put "Rossi" after "Rossi Srl".
  if (a.is_string() && b.is_string())
    return sign_of(a.get_ref<const std::string&>().compare(b.get_ref<const std::string&>()));
  // A null, and so a missing field, sorts before every value. Two nulls go on to the text
  // comparison and come out equal.
  if (a.is_null() != b.is_null()) return a.is_null() ? -1 : 1;
  return sign_of(json_write(a).compare(json_write(b)));
}
}  // namespace

// Equal values give false in both directions, as a sort's ordering must. Descending turns the
// whole order round, so rows without the field come last.
bool compare_by_field(std::string_view field, bool descending, const nlohmann::json& a,
                      const nlohmann::json& b) {
  int c = compare_values(field_of(a, field), field_of(b, field));
  return descending ? c > 0 : c < 0;
}
