#include "odata/write.h"

#include <optional>

#include "http/reply.h"
#include "odata/entities.h"
#include "odata/keys.h"
#include "odata/read.h"
#include "registry/run.h"
#include "util/json_parse.h"
#include "util/json_write.h"
#include "util/lang.h"
#include "util/text.h"

namespace {

using nlohmann::json;

const json& member(const json& payload, std::string_view name) {
  static const json kNull;
  if (!payload.is_object()) return kNull;
  auto it = payload.find(name);
  return it == payload.end() ? kNull : *it;
}

// Amounts and quantities go to the transaction as the client wrote them, as text; the
// transaction's own readers decide what they mean.
json text(const json& payload, std::string_view name) {
  return edm_string_text(member(payload, name));
}

// Only the JSON value true sets a role: the text "true" is not a flag.
bool flag(const json& payload, std::string_view name) {
  const json& v = member(payload, name);
  return v.is_boolean() && v.get<bool>();
}

json business_partner(const json& p) {
  std::string name = edm_string_text(member(p, "BusinessPartnerFullName"));
  if (name.empty()) name = edm_string_text(member(p, "OrganizationBPName1"));
  return {{"name", name},
          {"cust", flag(p, "IsCustomer")},
          {"supp", flag(p, "IsSupplier")},
          {"country", text(p, "Country")},
          {"city", text(p, "CityName")},
          {"street", text(p, "StreetName")},
          {"vat", text(p, "TaxNumber1")},
          {"email", text(p, "EmailAddress")},
          {"iban", text(p, "IBAN")},
          {"terms", text(p, "PaymentTermsDays")},
          {"credit_limit", text(p, "CreditLimitAmount")}};
}

json product(const json& p) {
  json price = text(p, "StandardPrice");
  if (price.get_ref<const std::string&>().empty()) price = text(p, "MovingAveragePrice");
  return {{"id", text(p, "Product")},
          {"mtype", text(p, "ProductType")},
          {"desc", text(p, "ProductDescription")},
          {"uom", text(p, "BaseUnit")},
          {"price_ctrl", text(p, "PriceControl")},
          {"price", std::move(price)},
          {"sales", text(p, "SalesPrice")},
          {"pc", text(p, "ProfitCenter")}};
}

json cost_center(const json& p) {
  return {{"id", text(p, "CostCenter")},
          {"name", text(p, "CostCenterName")},
          {"company", text(p, "CompanyCode")},
          {"pc", text(p, "ProfitCenter")},
          {"cat", text(p, "CostCenterCategory")}};
}

json purchase_order(const json& p) {
  json items = json::array();
  for (const json& i : payload_items(p, "to_PurchaseOrderItem")) {
    items.push_back({{"mat", text(i, "Material")},
                     {"text", text(i, "PurchaseOrderItemText")},
                     {"qty", text(i, "OrderQuantity")},
                     {"price", text(i, "NetPriceAmount")},
                     {"plant", text(i, "Plant")},
                     {"sloc", text(i, "StorageLocation")},
                     {"cc", text(i, "CostCenter")},
                     {"gl", text(i, "GLAccount")}});
  }
  return {{"supp", text(p, "Supplier")},
          {"company", text(p, "CompanyCode")},
          {"items", std::move(items)}};
}

json sales_order(const json& p) {
  json items = json::array();
  for (const json& i : payload_items(p, "to_Item")) {
    items.push_back({{"mat", text(i, "Material")},
                     {"qty", text(i, "RequestedQuantity")},
                     {"price", text(i, "NetPriceAmount")}});
  }
  return {{"cust", text(p, "SoldToParty")},
          {"cref", text(p, "PurchaseOrderByCustomer")},
          {"items", std::move(items)}};
}

// The goods issue is a call of its own (PostGoodsIssue), never part of creating the delivery.
json delivery(const json& p) { return {{"so", text(p, "ReferenceSDDocument")}, {"pgi", false}}; }

struct Mapping {
  std::string_view set;
  std::string_view code;
  json (*params)(const json& payload);
};
constexpr Mapping kMappings[] = {
    {"A_BusinessPartner", "BP", business_partner}, {"A_Product", "MM01", product},
    {"A_CostCenter", "KS01", cost_center},         {"A_PurchaseOrder", "ME21N", purchase_order},
    {"A_SalesOrder", "VA01", sales_order},         {"A_OutbDeliveryHeader", "VL01N", delivery},
};

// The first entity of the set whose `property` is the text `value`, projected from `state`.
std::optional<json> find_created_entity(const State& state, std::string_view set,
                                        std::string_view property, std::string_view value) {
  for (EntityRef ref : entity_refs(state, set)) {
    json e = project_entity(state, set, ref);
    auto it = e.find(property);
    if (it != e.end() && it->is_string() && it->get_ref<const std::string&>() == value) return e;
  }
  return std::nullopt;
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

// The gateway's refusal of a payload it could not read.
Response invalid_payload(const WriteCtx& ctx, JsonFault fault, const std::string& why) {
  uint16_t status = json_refusal_status(fault);
  return odata_error(ctx.version, status ? status : 400, "/IWBEP/CM_MGW_RT/002",
                     fill(same_text("Invalid JSON payload: {}"), why));
}

}  // namespace

User odata_write_user(const User& user) {
  User acting = user;
  for (const std::string& role : user.roles) {
    if (role == "SAP_COM_API") {
      acting.roles = {"SAP_ALL"};
      break;
    }
  }
  return acting;
}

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
  for (const Mapping& m : kMappings) {
    if (m.set == set) return WriteRequest{std::string(m.code), m.params(payload)};
  }
  return Err(fill(same_text("Entity set {} is read-only"), set));
}

Response odata_create(WriteCtx& ctx, const EntitySetDef& def) {
  JsonFault fault = JsonFault::none;
  Result<json> payload = parse_json_body(ctx.req.body, &fault);
  if (!payload) return invalid_payload(ctx, fault, payload.error());
  Result<WriteRequest> write = odata_write(def.entity_set, *payload);
  if (!write) return odata_error(ctx.version, 405, "READONLY", write.error());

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

Response odata_update(WriteCtx& ctx, std::string_view key_part) {
  static constexpr std::string_view kKeys[] = {"BusinessPartner"};
  std::vector<KeyPair> pairs = parse_key_predicate(kKeys, key_part);
  // A predicate such as (a,b) names no partner at all: nothing to change.
  if (pairs.empty())
    return odata_error(ctx.version, 404, "/IWBEP/CM_MGW_RT/021", same_text("Resource not found"));

  // A payload that is not JSON changes nothing but the id; one too deep or too large to read is
  // refused.
  JsonFault fault = JsonFault::none;
  Result<json> parsed = parse_json_body(ctx.req.body, &fault);
  if (json_refusal_status(fault)) return invalid_payload(ctx, fault, parsed.error());
  json payload = json_body_or(std::move(parsed), json::object());
  json params = {{"id", pairs.front().value}};
  static constexpr std::pair<std::string_view, std::string_view> kFields[] = {
      {"name", "BusinessPartnerFullName"},
      {"city", "CityName"},
      {"blocked", "BusinessPartnerIsBlocked"},
      {"terms", "PaymentTermsDays"},
      {"credit_limit", "CreditLimitAmount"}};
  if (payload.is_object()) {
    for (const auto& [param, property] : kFields) {
      auto it = payload.find(property);
      if (it != payload.end()) params[std::string(param)] = *it;
    }
  }
  Result<TxRun> run = run_transaction(ctx.client, odata_write_user(ctx.user), "BPCH", params,
                                      ctx.req.today, ctx.req.now);
  if (!run) return refused(ctx, "BPCH", run.error());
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
      find_created_entity(ctx.client.current(), def.entity_set, "DeliveryDocument", number);
  // The entity is taken from the changed client, so it shows the goods issue just posted.
  json entity = dlv ? odata_entity_json(def, *dlv, ctx.version, ctx.root, {}, {}) : json::object();
  Response r = json_response(200, json{{"d", std::move(entity)}});
  r.changed = run->committed;
  return r;
}
