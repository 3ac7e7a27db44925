/*
 * Converts JSON entities into reply values in two steps and wraps them for the chosen protocol
 * version. `served_value` first brings a member to the form its EDM type promises, and
 * `property_value` lays the V2 texts for decimals and dates over that. `odata_entity_json` applies
 * this to each property it writes and calls itself for expanded navigations, whose entities the
 * envelope functions then take as finished items. Nothing here changes shared state, but the V2
 * error body depends on the current language.
 */
#include "odata/serialize.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "odata/keys.h"
#include "util/dates.h"
#include "util/json_write.h"
#include "util/lang.h"
#include "util/params.h"
#include "util/text.h"

namespace {

using nlohmann::json;

// Exact, case-sensitive match. An empty list names nothing, so callers for whom empty means "no
// restriction" must test that first.
bool names(std::span<const std::string> list, std::string_view name) {
  for (const std::string& n : list)
    if (n == name) return true;
  return false;
}

// Years beyond this cannot be the date of a record, and their milliseconds would not fit.
constexpr int64_t kMaxDateYear = 1'000'000'000'000;

// An Edm.Int32 value in 32 bits, saturated: a client reading the type's range must be able to
// hold whatever an older file or a careless import stored.
json int_value(const json& v) {
  int64_t n = 0;
  // Unsigned is tested first because the library counts it as an integer too, and a value above
  // INT64_MAX would turn negative in `get<int64_t>`. A fraction such as 2.5 matches neither branch
  // and gives 0, as do null and texts.
  if (v.is_number_unsigned()) {
    n = v.get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX) ? v.get<int64_t>() : INT64_MAX;
  } else if (v.is_number_integer()) {
    n = v.get<int64_t>();
  }
  return json(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

// A numeric text such as "25" counts as 0 here, for only JSON numbers are read.
double number_of(const json& v) { return v.is_number() ? v.get<double>() : 0.0; }

bool is_date(const json& member) {
  if (!member.is_string()) return false;
  Result<DateParts> d = parse_date(member.get_ref<const std::string&>());
  return d && d->year <= kMaxDateYear && d->year >= -kMaxDateYear;
}

json property_value(std::string_view edm_type, const json& v, ODataVersion version) {
  if (version == ODataVersion::v2) {
    if (edm_type == "Edm.Decimal") return v2_decimal_text(number_of(v));
    if (edm_type == "Edm.DateTime") return v2_date_json(v);
  }
  return served_value(edm_type, v);
}

}  // namespace

json served_value(std::string_view edm_type, const json& member) {
  if (edm_type == "Edm.Int32") return int_value(member);
  if (edm_type == "Edm.Boolean") return member.is_boolean() && member.get<bool>();
  if (edm_type == "Edm.Decimal") return number_of(member);
  if (edm_type == "Edm.DateTime") return is_date(member) ? member : json(nullptr);
  // Any type not listed above is served as text too.
  return edm_string_text(member);
}

// The loop runs over the table and looks each name up afresh, so inserting into `entity` disturbs
// no iterator still in use. A member added from null becomes 0, false, null or "" according to its
// type.
void serve_members(const EntitySetDef& def, json& entity, const MemberNames* only) {
  static const json kNull;
  for (const EdmProperty& p : def.properties) {
    auto it = entity.find(p.name);
    if (it != entity.end()) {
      *it = served_value(p.edm_type, *it);
    } else if (only != nullptr && names(*only, p.name)) {
      entity[std::string(p.name)] = served_value(p.edm_type, kNull);
    }
  }
}

std::string service_root(std::string_view base_url, std::string_view service, ODataVersion v) {
  // The closing slash is part of the root: entity links append the set name to it directly.
  if (v == ODataVersion::v2) return fill("{}/sap/opu/odata/sap/{}/", base_url, service);
  std::string lower = utf8_lower(service);
  return fill("{}/sap/opu/odata4/sap/{}/srvd_a2x/sap/{}/0001/", base_url, lower, lower);
}

std::string edm_string_text(const json& v) {
  if (v.is_null()) return "";
  // A string must leave before `json_write`, which would put it in quotes.
  if (v.is_string()) return v.get<std::string>();
  return json_write(v);
}

std::string v2_decimal_text(double x) {
  // From 2^53 thousandths on a double holds no finer digits, and scaling would only add error.
  double scaled = x * 1000.0;
  // 1234.5678 scales to 1234567.8, rounds to 1234568 and gives 1234.568. NaN and infinity fail the
  // comparison, pass through as `x` and become 0 on the next line.
  double r = std::fabs(scaled) < 9007199254740992.0 ? std::round(scaled) / 1000.0 : x;
  if (!std::isfinite(r)) r = 0.0;
  if (r == 0.0) return "0";  // -0 included
  char buf[400];             // the fixed form of the largest double has 309 digits
  auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed);
  // `to_chars` writes no terminating zero, so the end pointer sets the length.
  return std::string(buf, res.ptr);
}

json v2_date_json(const json& member) {
  // This check also guarantees that the second parse below succeeds, so `d` can be dereferenced.
  if (!is_date(member)) return nullptr;
  Result<DateParts> d = parse_date(member.get_ref<const std::string&>());
  // A day is 864 * 10^5 ms; multiplying by 864 alone keeps the product well inside 64 bits.
  int64_t scaled = days_from_civil(d->year, d->month, d->day) * 864;
  // 2024-01-15 is day 19737: times 864 is 17052768, and the five zeros make 1705276800000. Day 0
  // is written apart, as it would otherwise read "000000".
  return "/Date(" + (scaled == 0 ? std::string("0") : std::to_string(scaled) + "00000") + ")/";
}

json odata_entity_json(const EntitySetDef& def, const json& entity, ODataVersion v,
                       std::string_view root, std::span<const std::string> expand,
                       std::span<const std::string> select) {
  static const json kNull;
  json out = json::object();
  std::string link;  // root + set + key predicate, V2 only
  if (v == ODataVersion::v2) {
    // The key comes from the entity itself, so the link is complete even when `select` leaves the
    // key properties out.
    link = std::string(root) + std::string(def.entity_set) + entity_key_string(def, entity);
    out["__metadata"] = {{"id", link},
                         {"type", std::string(def.service) + "." + std::string(def.entity_type)},
                         {"uri", link}};
  }
  for (const EdmProperty& p : def.properties) {
    // `select` narrows properties only; the navigations below are written regardless of it.
    if (!select.empty() && !names(select, p.name)) continue;
    auto it = entity.find(p.name);
    out[std::string(p.name)] = property_value(p.edm_type, it == entity.end() ? kNull : *it, v);
  }
  for (const NavProperty& nav : def.navigations) {
    std::string name(nav.name);
    if (names(expand, nav.name)) {
      const EntitySetDef* target = find_entity_set(nav.target);
      json items = json::array();
      auto it = entity.find(nav.name);
      // An unknown target or a member that is no array leaves `items` empty, so an expanded
      // navigation still appears as an empty list.
      if (target != nullptr && it != entity.end() && it->is_array()) {
        // The empty `expand` stops the recursion after one level; in V2 the nested entities show
        // their own navigations as deferred links.
        for (const json& item : *it)
          items.push_back(odata_entity_json(*target, item, v, root, {}, {}));
      }
      if (v == ODataVersion::v2) {
        out[name] = {{"results", std::move(items)}};
      } else {
        out[name] = std::move(items);
      }
    } else if (v == ODataVersion::v2) {
      out[name] = {{"__deferred", {{"uri", link + "/" + name}}}};
    }
  }
  return out;
}

json collection_json(ODataVersion v, std::string_view set, json items,
                     std::optional<uint64_t> count, const std::string& next) {
  if (v == ODataVersion::v4) {
    json out = {{"@odata.context", "$metadata#" + std::string(set)}, {"value", std::move(items)}};
    // Presence is tested, not the value, so a count of 0 is still written. V4 sends it as a
    // number, V2 as text.
    if (count) out["@odata.count"] = *count;
    if (!next.empty()) out["@odata.nextLink"] = next;
    return out;
  }
  json d = {{"results", std::move(items)}};
  if (count) d["__count"] = std::to_string(*count);
  if (!next.empty()) d["__next"] = next;
  // Both brace levels matter: with one, the JSON library would build the array ["d", ...] instead
  // of an object.
  return {{"d", std::move(d)}};
}

json service_document_json(std::string_view service, ODataVersion v) {
  json sets = json::array();
  for (const EntitySetDef& row : service_rows(service)) {
    if (v == ODataVersion::v2) {
      sets.push_back(row.entity_set);
    } else {
      sets.push_back({{"name", row.entity_set}, {"url", row.entity_set}});
    }
  }
  if (v == ODataVersion::v2) return {{"d", {{"EntitySets", std::move(sets)}}}};
  return {{"@odata.context", "$metadata"}, {"value", std::move(sets)}};
}

// `code` and `message` go out as passed; nothing is translated here.
json odata_error_json(ODataVersion v, std::string_view code, std::string_view message) {
  json msg = v == ODataVersion::v4 ? json(message)
                                   : json{{"lang", lang_tag(current_lang())}, {"value", message}};
  return {{"error", {{"code", code}, {"message", std::move(msg)}}}};
}
