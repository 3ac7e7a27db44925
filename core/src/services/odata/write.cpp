#include "odata/write.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "http/reply.h"
#include "odata/entities.h"
#include "odata/keys.h"
#include "odata/read.h"
#include "registry/run.h"
#include "util/json_parse.h"
#include "util/json_write.h"
#include "util/lang.h"
#include "util/params.h"
#include "util/text.h"

namespace {

using nlohmann::json;

// The value of the first pair that names `key`; a complete predicate has one.
std::string key_value(const std::vector<KeyPair>& pairs, std::string_view key) {
  for (const KeyPair& p : pairs)
    if (p.name == key) return p.value;
  return {};
}

const json& member(const json& payload, std::string_view name) {
  static const json kNull;
  if (!payload.is_object()) return kNull;
  auto it = payload.find(name);
  return it == payload.end() ? kNull : *it;
}

json text(const json& payload, std::string_view name) {
  return edm_string_text(member(payload, name));
}

// A decimal goes to the transaction as the number the protocol writes ("1.500" is one and a
// half, whatever the request's language), so the transaction's readers never take it for typed
// text; a value that is no such number (the empty text, null) goes as `otherwise`. Any other text
// has been refused before (`unreadable_member`, `edm_readable`).
json decimal(const json& v, json otherwise) {
  if (v.is_number()) return v;
  if (v.is_string()) {
    if (std::optional<double> d = read_plain_number(v.get_ref<const std::string&>())) return *d;
  }
  return otherwise;
}

// Only the JSON value true sets a role: the text "true" is not a flag.
bool flag(const json& payload, std::string_view name) {
  const json& v = member(payload, name);
  return v.is_boolean() && v.get<bool>();
}

// Whether an earlier member already gave `param` a value: anything but the empty text.
bool given(const json& params, const std::string& param) {
  auto it = params.find(param);
  return it != params.end() && !(it->is_string() && it->get_ref<const std::string&>().empty());
}

// The parameters of the set's create transaction, from the payload members its table names: a
// Boolean property gives a flag, a decimal its number, every other a text. Two members may fill one
// parameter: the first in table order whose text is not empty does (a partner's full name before
// its organisation name, a product's standard price before its moving price). A deep insert's items
// fill the parameters their item set names, one object an item.
json create_params(const EntitySetDef& def, const json& payload) {
  json params = json::object();
  for (const EdmProperty& p : def.properties) {
    if (p.fields.create.empty()) continue;
    std::string param(p.fields.create);
    if (p.edm_type == "Edm.Boolean") {
      params[param] = flag(payload, p.name);
      continue;
    }
    if (given(params, param)) continue;
    params[param] = p.edm_type == "Edm.Decimal"
                        ? decimal(member(payload, p.name), text(payload, p.name))
                        : text(payload, p.name);
  }
  for (const NavProperty& nav : def.navigations) {
    const EntitySetDef* item_set = find_entity_set(nav.target);
    if (nav.fields.create.empty() || item_set == nullptr) continue;
    json items = json::array();
    for (const json& item : payload_items(payload, nav.name))
      items.push_back(create_params(*item_set, item));
    params[std::string(nav.fields.create)] = std::move(items);
  }
  // The goods issue is a call of its own (PostGoodsIssue), never part of creating the delivery.
  if (def.entity_set == "A_OutbDeliveryHeader") params["pgi"] = false;
  return params;
}

// The first entity of the set whose `property` is the text `value`, projected from `state`.
std::optional<json> find_created_entity(const State& state, std::string_view set,
                                        std::string_view property, std::string_view value) {
  const MemberNames names = {std::string(property)};
  for (EntityRef ref : entity_refs(state, set)) {
    json e = project_members(state, set, ref, names);
    auto it = e.find(property);
    if (it != e.end() && it->is_string() && it->get_ref<const std::string&>() == value)
      return project_entity(state, set, ref);
  }
  return std::nullopt;
}

// The order transactions take a company, the entities show its sales or purchasing organisation:
// an organisation given stands for the company it belongs to. One the client does not have is
// refused, and so is one of another company than the company code the payload names.
Result<void> organisation_company(const State& state, json& params) {
  struct Organisation {
    const char* param;
    std::string Company::*field;
    const char* missing_it;
    const char* missing_en;
  };
  static constexpr Organisation kOrganisations[] = {
      {"sorg", &Company::sorg, "Organizzazione commerciale {} non esiste",
       "Sales organization {} does not exist"},
      {"porg", &Company::porg, "Organizzazione acquisti {} non esiste",
       "Purchasing organization {} does not exist"},
  };
  for (const Organisation& org : kOrganisations) {
    auto it = params.find(org.param);
    if (it == params.end()) continue;
    const std::string named = it->is_string() ? it->get<std::string>() : std::string();
    params.erase(it);
    if (named.empty()) continue;
    const Company* company = nullptr;
    for (const Company& c : state.companies) {
      if (c.*org.field == named) {
        company = &c;
        break;
      }
    }
    if (company == nullptr) return Err(fill(lang_text(org.missing_it, org.missing_en), named));
    const std::string code = json_text(params, "company");
    if (!code.empty() && code != company->code) {
      return Err(fill(lang_text("L'organizzazione {} appartiene alla società {}, non a {}",
                                "Organization {} belongs to company code {}, not {}"),
                      named, company->code, code));
    }
    params["company"] = company->code;
  }
  return {};
}

// {"code", "message", "severity"}: what a client shows of the transaction's outcome.
std::string sap_message(std::string_view code, const TxResult& result) {
  return json_write(json{{"code", code},
                         {"message", result.message},
                         {"severity", result.type == 'W' ? "warning" : "success"}});
}

Response refused(const WriteCtx& ctx, std::string_view code, const std::string& message) {
  return odata_error(ctx.version, 400, code, message);
}

bool fits_int32(double d) {
  return std::isfinite(d) && d == std::trunc(d) && d >= INT32_MIN && d <= INT32_MAX;
}

// Whether a member's value is one of its Edm type. The transaction reads flags and numbers as
// forgivingly as the web client's forms need, so "yes" would read as no block, "abc" as no terms
// and 1e30 as the largest count there is, each answered 204; a service client is told instead.
// Null, like an absent member, changes nothing.
bool edm_readable(std::string_view edm_type, const json& v) {
  if (v.is_null()) return true;
  if (edm_type == "Edm.Boolean") return v.is_boolean();
  if (edm_type == "Edm.Int32") {
    if (v.is_number()) return fits_int32(v.get<double>());
    if (!v.is_string()) return false;
    const std::string_view t = utf8_trim(v.get_ref<const std::string&>());
    int64_t n = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    return ec == std::errc() && end == t.data() + t.size() && n >= INT32_MIN && n <= INT32_MAX;
  }
  if (edm_type == "Edm.Decimal") {
    if (v.is_number()) return storable_number(v.get<double>());
    if (!v.is_string()) return false;
    const std::string& t = v.get_ref<const std::string&>();
    if (utf8_trim(t).empty()) return true;  // the empty text leaves the amount as it is
    std::optional<double> d = read_plain_number(t);
    return d && storable_number(*d);
  }
  return true;
}

// The refusal of the first member the table names, of the set or of its deep-inserted items,
// that is not of its Edm type's form; nothing when every one is.
std::optional<std::string> unreadable_member(const EntitySetDef& def, const json& payload) {
  if (!payload.is_object()) return std::nullopt;
  for (const EdmProperty& p : def.properties) {
    if (p.fields.create.empty() || p.edm_type != "Edm.Decimal") continue;
    auto it = payload.find(p.name);
    if (it == payload.end() || edm_readable(p.edm_type, *it)) continue;
    return invalid_value_message(fill("{} ({})", p.name, p.edm_type), *it);
  }
  for (const NavProperty& nav : def.navigations) {
    const EntitySetDef* item_set = find_entity_set(nav.target);
    if (nav.fields.create.empty() || item_set == nullptr) continue;
    for (const json& item : payload_items(payload, nav.name))
      if (auto refused = unreadable_member(*item_set, item)) return refused;
  }
  return std::nullopt;
}

// The gateway's refusal of a payload it could not read.
Response invalid_payload(const WriteCtx& ctx, JsonFault fault, const std::string& why) {
  uint16_t status = json_refusal_status(fault);
  return odata_error(ctx.version, status ? status : 400, "/IWBEP/CM_MGW_RT/002",
                     fill(same_text("Invalid JSON payload: {}"), why));
}

}  // namespace

User odata_write_user(const User& user) { return service_acting_user(user); }

std::vector<json> payload_items(const json& payload, std::string_view navigation) {
  const json& nav = member(payload, navigation);
  const json* list = &nav;
  if (nav.is_object()) {
    auto results = nav.find("results");
    if (results == nav.end()) return {};
    list = &*results;
  }
  if (!list->is_array()) return {};
  return std::vector<json>(list->begin(), list->end());
}

Result<WriteRequest> odata_write(std::string_view set, const json& payload) {
  const EntitySetDef* def = find_entity_set(set);
  if (def == nullptr || def->create_tx.empty())
    return Err(fill(same_text("Entity set {} is read-only"), set));
  return WriteRequest{std::string(def->create_tx), create_params(*def, payload)};
}

Response odata_create(WriteCtx& ctx, const EntitySetDef& def) {
  JsonFault fault = JsonFault::none;
  Result<json> payload = parse_json_body(ctx.req.body, &fault);
  if (!payload) return invalid_payload(ctx, fault, payload.error());
  Result<WriteRequest> write = odata_write(def.entity_set, *payload);
  if (!write) return odata_error(ctx.version, 405, "READONLY", write.error());
  if (auto unreadable = unreadable_member(def, *payload))
    return refused(ctx, write->code, *unreadable);
  // Named as the caller named it: the property, not the parameter it fills.
  if (Result<void> texts = check_xml_texts(*payload); !texts)
    return refused(ctx, write->code, texts.error());
  if (Result<void> org = organisation_company(ctx.client.current(), write->params); !org)
    return refused(ctx, write->code, org.error());

  Result<TxRun> run = run_transaction(ctx.client, odata_write_user(ctx.user), write->code,
                                      write->params, ctx.req.today, ctx.req.now);
  if (!run) return refused(ctx, write->code, run.error());
  const TxResult& result = run->result;

  // A cost center is known by the id it was given; every other set by its new document.
  std::string_view property = def.keys.front();
  std::string key = result.docs.empty() ? std::string() : result.docs.front().id;
  if (def.entity_set == "A_CostCenter") {
    property = "CostCenter";
    const json& given = member(*payload, "CostCenter");
    key = given.is_string() ? utf8_upper(given.get_ref<const std::string&>()) : std::string();
  }
  std::optional<json> created =
      find_created_entity(ctx.client.current(), def.entity_set, property, key);
  std::vector<std::string> expand;
  for (const NavProperty& nav : def.navigations) expand.emplace_back(nav.name);
  json entity = odata_entity_json(def, created ? *created : json::object(), ctx.version, ctx.root,
                                  expand, {});

  Response r = json_response(
      201, ctx.version == ODataVersion::v2 ? json{{"d", std::move(entity)}} : std::move(entity));
  r.headers.emplace_back("sap-message", sap_message(write->code, result));
  r.changed = run->committed;
  return r;
}

Response odata_update(WriteCtx& ctx, const EntitySetDef& def, std::string_view key_part) {
  std::vector<KeyPair> pairs = parse_key_predicate(def.keys, key_part);
  // A predicate such as (a,b) or (CityName='Roma') names no partner: nothing to change.
  if (auto missing = missing_keys(def, pairs); !missing.empty())
    return incomplete_key(ctx.version, def, missing);

  // A payload that is not JSON changes nothing but the id; one too deep or too large to read is
  // refused.
  JsonFault fault = JsonFault::none;
  Result<json> parsed = parse_json_body(ctx.req.body, &fault);
  if (json_refusal_status(fault)) return invalid_payload(ctx, fault, parsed.error());
  json payload = json_body_or(std::move(parsed), json::object());
  // The members the table names go to the transaction as they were sent, once they read as
  // their type.
  json params = {{"id", key_value(pairs, def.keys.front())}};
  const std::string code(def.update_tx);
  if (payload.is_object()) {
    for (const EdmProperty& p : def.properties) {
      if (p.fields.update.empty()) continue;
      auto it = payload.find(p.name);
      if (it == payload.end()) continue;
      if (!edm_readable(p.edm_type, *it)) {
        return refused(ctx, code, invalid_value_message(fill("{} ({})", p.name, p.edm_type), *it));
      }
      if (Result<void> texts = check_xml_texts(*it, std::string(p.name)); !texts)
        return refused(ctx, code, texts.error());
      // As in a create, the first member in table order that names the parameter decides.
      const std::string param(p.fields.update);
      if (!given(params, param))
        params[param] = p.edm_type == "Edm.Decimal" ? decimal(*it, *it) : *it;
    }
  }
  Result<TxRun> run = run_transaction(ctx.client, odata_write_user(ctx.user), code, params,
                                      ctx.req.today, ctx.req.now);
  if (!run) return refused(ctx, code, run.error());
  Response r;
  r.status = 204;
  r.changed = run->committed;
  return r;
}

Response post_goods_issue(WriteCtx& ctx) {
  std::string delivery = query_param(ctx.req.query, "DeliveryDocument");
  std::string_view number = delivery;
  while (!number.empty() && number.front() == '\'') number.remove_prefix(1);
  while (!number.empty() && number.back() == '\'') number.remove_suffix(1);

  Result<TxRun> run = run_transaction(ctx.client, odata_write_user(ctx.user), "VL02N",
                                      json{{"dlv", number}}, ctx.req.today, ctx.req.now);
  if (!run) return refused(ctx, "VL/PGI", run.error());
  const EntitySetDef& def = *find_entity_set("A_OutbDeliveryHeader");
  std::optional<json> dlv =
      find_created_entity(ctx.client.current(), def.entity_set, def.keys.front(), number);
  // The entity is taken from the changed client, so it shows the goods issue just posted.
  json entity = dlv ? odata_entity_json(def, *dlv, ctx.version, ctx.root, {}, {}) : json::object();
  Response r = json_response(200, json{{"d", std::move(entity)}});
  r.changed = run->committed;
  return r;
}
