// Every value form is made by one walk over the record's `fields`, the same list the client file
// writer walks, so a field added to a record appears here without a change to this file.
#include "docs/value_form.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/fields.h"

namespace {

using nlohmann::json;

// Declared ahead because value_json and record_json call each other: a record holds lists, whose
// elements are records again. The default for `without` can be given only once, so it stands here
// and not at the definition.
template <class R>
json record_json(const R& r, std::string_view without = {});

// Picks the JSON form from the field's static type. The bool test must come before the integral
// one, since bool is an integral type too and would otherwise be written as 0 or 1.
template <class T>
json value_json(const T& v) {
  // A number that is not finite stays a number here; the JSON writer makes it null.
  if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool> ||
                std::is_same_v<T, double>) {
    return v;
  } else if constexpr (std::is_integral_v<T>) {
    return static_cast<int64_t>(v);
  } else if constexpr (is_vector<T>::value || is_record_list<T>::value) {
    // Starting from an array makes an empty list [] rather than null.
    json a = json::array();
    for (const auto& e : v) a.push_back(value_json(e));
    return a;
  } else {
    // Whatever is left must be a record with its own `fields`; another type fails to compile here.
    return record_json(v);
  }
}

// The value form of `r`, leaving out the field called `without` (a header's list of lines or
// items, shown as rows of their own).
template <class R>
json record_json(const R& r, std::string_view without) {
  json o = json::object();
  [[maybe_unused]] int index = 0;
  R::fields(r, [&](const char* key, const auto& field) {
    if constexpr (CompactRecord<R>) {
      // The index advances for each field, omitted ones included, so it stays the field's position
      // in `fields`. The return leaves only the lambda: the walk goes on with the next field.
      if (compact_field_omitted<R>(index++, field)) return;
    }
    // Compares the text, not the pointer; a misspelt `without` matches nothing, and the list then
    // stays nested in the row.
    if (key != without) o[key] = value_json(field);
  });
  return o;
}

// Pads with zeros on the left: 12 becomes "000012", while 1234567 keeps its seven digits. Without
// the size test the unsigned subtraction would wrap.
std::string six_digits(size_t n) {
  std::string s = std::to_string(n);
  return s.size() < 6 ? std::string(6 - s.size(), '0') + s : s;
}

}  // namespace

// Names its keys by hand instead of walking `fields`, so a field added to User stays out until it
// is written here. Two roles A and B give "A, B", no roles an empty text.
nlohmann::json user_to_json(const User& user) {
  std::string roles;
  for (const std::string& r : user.roles) {
    if (!roles.empty()) roles += ", ";
    roles += r;
  }
  return {{"desc", user.desc}, {"id", user.id}, {"name", user.name}, {"roles", roles}};
}

nlohmann::json period_ctl_to_json(const PeriodCtl& period) { return record_json(period); }
nlohmann::json fx_to_json(const Fx& rate) { return record_json(rate); }
nlohmann::json fm_budget_to_json(const FmBudget& entry) { return record_json(entry); }
nlohmann::json bp_to_json(const Bp& partner) { return record_json(partner); }
nlohmann::json employee_to_json(const Employee& employee) { return record_json(employee); }
nlohmann::json gl_account_to_json(const GlAccount& account) { return record_json(account); }
nlohmann::json material_to_json(const Material& material) { return record_json(material); }
nlohmann::json stock_to_json(const Stock& stock) { return record_json(stock); }
nlohmann::json cost_center_to_json(const CostCenter& cc) { return record_json(cc); }
nlohmann::json profit_center_to_json(const ProfitCenter& pc) { return record_json(pc); }
nlohmann::json fm_commit_to_json(const FmCommit& commit) { return record_json(commit); }
nlohmann::json asset_to_json(const Asset& asset) { return record_json(asset); }
nlohmann::json dlv_to_json(const Dlv& delivery) { return record_json(delivery); }
nlohmann::json bill_to_json(const Bill& bill) { return record_json(bill); }
nlohmann::json order_to_json(const Order& order) { return record_json(order); }
nlohmann::json bom_to_json(const Bom& bom) { return record_json(bom); }
nlohmann::json jline_to_json(const Line& line) { return record_json(line); }
nlohmann::json po_item_to_json(const PoItem& item) { return record_json(item); }
nlohmann::json so_item_to_json(const SoItem& item) { return record_json(item); }

nlohmann::json bkpf_row(const JDoc& entry) { return record_json(entry, "lines"); }
nlohmann::json po_to_json(const Po& po) { return record_json(po, "items"); }
nlohmann::json so_to_json(const So& so) { return record_json(so, "items"); }

nlohmann::json acdoca_rows(const JDoc& entry, const Line& line, size_t position,
                           std::string_view ledger) {
  json row = jline_to_json(line);
  row["RBUKRS"] = entry.company;
  row["BELNR"] = entry.doc;
  row["GJAHR"] = entry.year;
  row["DOCLN"] = six_digits(position);
  row["BUDAT"] = entry.pdate;
  row["BLART"] = entry.typ;
  // Taken from the caller, not from the entry: an entry of every ledger gives the same line once
  // per ledger, and those rows differ only here.
  row["RLDNR"] = ledger;
  return row;
}

nlohmann::json ekpo_row(const Po& po, const PoItem& item) {
  json row = po_item_to_json(item);
  row["EBELN"] = po.id;
  return row;
}

nlohmann::json vbap_row(const So& so, const SoItem& item) {
  json row = so_item_to_json(item);
  row["VBELN"] = so.id;
  return row;
}

// Material documents have no header table in the browser, so movement type and date are repeated
// on each item's row, where EKPO and VBAP add just the number.
nlohmann::json matdoc_rows(const MatDoc& doc, const MdItem& item) {
  json row = record_json(item);
  row["MBLNR"] = doc.id;
  row["BWART"] = doc.mvt;
  row["BUDAT"] = doc.date;
  return row;
}
