// Every property of every entity set, on a short simulated history of both companies, in V2 and
// V4: each comparison operator selects exactly the entities that comparing the values the whole
// set serves gives, and $orderby lists them in the order those comparisons make, a date served as
// null in none of them but "eq null" and "ne null".
//
// The expected rows are worked out here from the served whole set alone, by the kinds a reader
// sees (a text by its characters, a number or a date by value), so that a filter that tests the
// records another way than the reply shows them, or an order that sorts another way than the
// filter compares, is caught on whichever property first differs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "odata/entity_sets.h"
#include "odata/serialize.h"
#include "seed/client.h"
#include "support/credentials.h"
#include "support/lang_scope.h"
#include "support/odata_fixture.h"
#include "util/dates.h"
#include "util/json_write.h"
#include "util/password.h"
#include "util/text.h"

namespace query_sweep {

using nlohmann::json;

constexpr const char* kToday = "2026-02-13";
constexpr const char* kOps[] = {"eq", "ne", "gt", "ge", "lt", "le"};

// January and the first days of February at volume S, with the group's second company.
State& simulated() {
  static State s = [] {
    LangScope en(Lang::en);
    Result<State> made = create_client(
        {{"client", "202"}, {"mode", "sim"}, {"months", 1}, {"volume", "S"}, {"group", true}},
        kToday);
    EXPECT_TRUE(made) << made.error();
    return made ? std::move(*made) : State{};
  }();
  return s;
}

std::string encoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (std::isalnum(b) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

// The rows of one read of `def` with `options` (already encoded), as the reply lists them.
json read_rows(const EntitySetDef& def, bool v4, const std::string& options) {
  std::string service(def.service);
  std::string lower = utf8_lower(service);
  Request req;
  req.method = "GET";
  req.path = v4 ? "/sap/opu/odata4/sap/" + lower + "/srvd_a2x/sap/" + lower + "/0001/" +
                      std::string(def.entity_set)
                : "/sap/opu/odata/sap/" + service + "/" + std::string(def.entity_set);
  req.query = options + "&$top=1000000";
  req.headers = {{"authorization", credentials::basic("STUDENT", kInitialPassword)}};
  req.today = kToday;
  Response r = odata_fixture::odata_call(simulated(), req);
  EXPECT_EQ(r.status, 200) << req.path << "?" << req.query << "\n" << r.body;
  json body = odata_fixture::body(r);
  json rows = v4 ? body["value"] : body["d"]["results"];
  return rows.is_array() ? rows : json::array();
}

// A served value in one form for both versions: V2's decimal texts as numbers and its
// "/Date(ms)/" as the date text V4 serves.
json comparable(const EdmProperty& p, const json& v, bool v4) {
  if (v4 || !v.is_string()) return v;
  const std::string& text = v.get_ref<const std::string&>();
  if (p.edm_type == "Edm.Decimal") return std::stod(text);
  if (p.edm_type == "Edm.DateTime") {
    int64_t ms = std::stoll(text.substr(6));
    return date_from_days(ms / 86400000);
  }
  return v;
}

// The literal that names `v` in a filter of that version.
std::string literal(const EdmProperty& p, const json& v, bool v4) {
  if (p.edm_type == "Edm.String") {
    std::string quoted = "'";
    for (char c : v.get<std::string>()) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
  }
  if (p.edm_type == "Edm.Decimal")
    return v4 ? json_write(v) : v2_decimal_text(v.get<double>()) + "M";
  if (p.edm_type == "Edm.DateTime")
    return v4 ? v.get<std::string>() : "datetime'" + v.get<std::string>() + "T00:00:00'";
  return json_write(v);
}

// -1, 0 or 1 as a reader orders two served values of one property; null before any value.
int order_of(const json& a, const json& b) {
  if (a.is_null() || b.is_null()) return a.is_null() == b.is_null() ? 0 : (a.is_null() ? -1 : 1);
  if (a.is_number()) {
    double x = a.get<double>(), y = b.get<double>();
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  if (a.is_string()) {
    int c = a.get_ref<const std::string&>().compare(b.get_ref<const std::string&>());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  return a.get<bool>() == b.get<bool>() ? 0 : (a.get<bool>() ? 1 : -1);
}

// What the operator says of `value` against a literal that is a value.
bool holds(std::string_view op, const json& value, const json& literal) {
  if (value.is_null()) return op == "ne";
  int c = order_of(value, literal);
  if (op == "eq") return c == 0;
  if (op == "ne") return c != 0;
  if (op == "gt") return c > 0;
  if (op == "ge") return c >= 0;
  if (op == "lt") return c < 0;
  return c <= 0;
}

json key_of(const EntitySetDef& def, const json& row) {
  json key = json::array();
  for (std::string_view k : def.keys) key.push_back(row.value(std::string(k), json()));
  return key;
}

std::string key_list(const EntitySetDef& def) {
  std::string out;
  for (std::string_view k : def.keys) out += (out.empty() ? "" : ",") + std::string(k);
  return out;
}

std::vector<json> keys_of(const EntitySetDef& def, const json& rows) {
  std::vector<json> out;
  for (const json& row : rows) out.push_back(key_of(def, row));
  return out;
}

// The keys of the rows `keep` keeps, in the set's order.
template <class Keep>
std::vector<json> expected_keys(const EntitySetDef& def, const json& all, Keep keep) {
  std::vector<json> out;
  for (const json& row : all)
    if (keep(row)) out.push_back(key_of(def, row));
  return out;
}

void sweep_property(const EntitySetDef& def, const EdmProperty& p, const json& all, bool v4) {
  SCOPED_TRACE(std::string(v4 ? "V4 " : "V2 ") + std::string(def.entity_set) + "/" +
               std::string(p.name));
  const std::string name(p.name);
  auto value_of = [&](const json& row) { return comparable(p, row.value(name, json()), v4); };
  std::vector<json> values;
  bool some_null = false;
  for (const json& row : all) {
    json v = value_of(row);
    if (v.is_null()) {
      some_null = true;
    } else {
      values.push_back(v);
    }
  }
  const std::string keys = "&$select=" + key_list(def);
  auto filtered = [&](const std::string& filter) {
    return keys_of(def, read_rows(def, v4, "$filter=" + encoded(filter) + keys));
  };
  if (!values.empty()) {
    std::sort(values.begin(), values.end(),
              [](const json& a, const json& b) { return order_of(a, b) < 0; });
    const json pivot = values[values.size() / 2];
    for (const char* op : kOps) {
      const std::string filter = name + " " + op + " " + literal(p, pivot, v4);
      EXPECT_EQ(
          filtered(filter),
          expected_keys(def, all, [&](const json& r) { return holds(op, value_of(r), pivot); }))
          << filter;
    }
  }
  if (some_null) {
    EXPECT_EQ(filtered(name + " eq null"),
              expected_keys(def, all, [&](const json& r) { return value_of(r).is_null(); }));
    EXPECT_EQ(filtered(name + " ne null"),
              expected_keys(def, all, [&](const json& r) { return !value_of(r).is_null(); }));
  }
  for (bool descending : {false, true}) {
    std::vector<json> rows(all.begin(), all.end());
    std::stable_sort(rows.begin(), rows.end(), [&](const json& a, const json& b) {
      int c = order_of(value_of(a), value_of(b));
      return descending ? c > 0 : c < 0;
    });
    std::vector<json> expected;
    for (const json& row : rows) expected.push_back(key_of(def, row));
    const std::string order = name + (descending ? " desc" : "");
    EXPECT_EQ(keys_of(def, read_rows(def, v4, "$orderby=" + encoded(order) + keys)), expected)
        << order;
  }
}

TEST(ODataQuerySweep, EveryOperatorAndOrderAgreeWithTheServedValues) {
  LangScope en(Lang::en);
  size_t swept_sets = 0;
  for (const EntitySetDef& def : entity_set_table()) {
    for (bool v4 : {false, true}) {
      const json all = read_rows(def, v4, "$inlinecount=none");
      if (all.empty()) continue;
      swept_sets += v4 ? 0 : 1;
      for (const EdmProperty& p : def.properties) sweep_property(def, p, all, v4);
    }
  }
  // The history holds entities of most sets; a sweep of none would prove nothing.
  EXPECT_GT(swept_sets, entity_set_table().size() / 2);
}

}  // namespace query_sweep
