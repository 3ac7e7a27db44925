// The two query services. They read the client and change nothing, so they log nothing either.
#include "http/soap_util.h"
#include "model/lookups.h"
#include "sd/sales_orders.h"
#include "soap/reply_text.h"
#include "soap/services.h"
#include "util/format.h"
#include "util/text.h"

namespace {

std::string_view partner_role(const Bp& bp) {
  if (bp.cust) return bp.supp ? "FLCU01 FLVN01" : "FLCU01";
  return "FLVN01";
}

// The name pattern without its leading and trailing asterisks, lower-cased: "*Impianti*" and
// "Impianti" both look for "impianti" anywhere in the name. An asterisk inside stays a character.
std::string name_needle(std::string_view pattern) {
  std::string needle = utf8_lower(pattern);
  size_t first = needle.find_first_not_of('*');
  if (first == std::string::npos) return {};
  size_t last = needle.find_last_not_of('*');
  return needle.substr(first, last - first + 1);
}

}  // namespace

SoapReply query_business_partners(const State& state, const XmlNode& root,
                                  const SoapServiceDef& row) {
  const std::string id = stored_bp_id(state, element_text(root, "BusinessPartnerID"));
  const std::string needle = name_needle(element_text(root, "BusinessPartnerName"));
  std::string body = reply_start(row.response);
  size_t hits = 0;
  for (const Bp& bp : state.bps) {
    if (!id.empty() && bp.id != id) continue;
    if (!needle.empty() && utf8_lower(bp.name).find(needle) == std::string::npos) continue;
    ++hits;
    body += "<BusinessPartner>";
    add_element(body, "InternalID", bp.id);
    add_element(body, "OrganisationName", bp.name);
    add_element(body, "Role", partner_role(bp));
    body += "<Address>";
    add_element(body, "CountryCode", bp.country);
    add_element(body, "CityName", bp.city);
    body += "</Address>";
    add_element(body, "TaxNumber", bp.vat);
    add_element(body, "Blocked", bp.blocked ? "true" : "false");
    body += "</BusinessPartner>";
  }
  body += "<ProcessingConditions>";
  add_element(body, "ReturnedQueryHitsNumberValue", std::to_string(hits));
  body += "</ProcessingConditions><Log/>";
  body += reply_end(row.response);
  return {soap_reply(body, row.namespace_uri), 200};
}

SoapReply query_material_stock(const State& state, const XmlNode& root, const SoapServiceDef& row) {
  const std::string material = element_text(root, "Material");
  const std::string plant = element_text(root, "Plant");
  Result<const Material*> mat = require<Material>(state, material);
  if (!mat) return {soap_fault(mat.error(), current_lang()), 500};

  std::string body = reply_start(row.response);
  add_element(body, "Material", material);
  add_element(body, "MaterialDescription", (*mat)->desc);
  double on_hand = 0.0;
  for (const Stock& s : state.stock) {
    if (s.mat != material || (!plant.empty() && s.plant != plant)) continue;
    on_hand += s.qty;
    body += "<StockItem>";
    add_element(body, "Plant", s.plant);
    add_element(body, "StorageLocation", s.sloc);
    body += "<UnrestrictedStockQuantity unitCode=\"" + xml_escape((*mat)->uom) + "\">";
    body += xml_escape(plain_number(s.qty));
    body += "</UnrestrictedStockQuantity></StockItem>";
  }
  // What is ordered and not yet delivered is promised already, whatever the order's status; an
  // order is delivered from its company's plant, so a plant counts the orders of the companies
  // it serves, as the sales order's own availability check does. No plant counts them all.
  double open = 0.0;
  for (const Company& company : state.companies) {
    if (!plant.empty() && company.plant != plant) continue;
    open += confirmed_quantity(state, company, material);
  }
  add_element(body, "ConfirmedSalesOrderQuantity", plain_number(round_qty(open)));
  add_element(body, "AvailableToPromiseQuantity", plain_number(round_qty(on_hand - open)));
  body += reply_end(row.response);
  return {soap_reply(body, row.namespace_uri), 200};
}
