// A small client with a few records of every kind the OData sets are projected from, each chosen
// to show one rule of the projection: a partner that is customer and supplier and one that is
// neither, stock of a material at standard and at moving price and of one that does not exist, a
// credit-blocked and an open sales order, a journal entry on receivables and payables accounts,
// an internal and a production order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "model/state.h"
#include "odata/odata.h"
#include "seed/client.h"
#include "support/lang_scope.h"

// Records are written with designated initializers: the fields left out keep their zero values.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace odata_fixture {

inline State client() {
  State s;
  s.client = "100";
  s.csrf = "0123456789abcdef";
  s.companies = {
      {.code = "1010", .name = "Zelbo Italia", .country = "IT", .city = "Milano", .curr = "EUR"}};
  s.gl = {{.id = "12100000", .text = "Crediti", .typ = "BS", .recon = "AR"},
          {.id = "21100000", .text = "Debiti", .typ = "BS", .recon = "AP"},
          {.id = "41000000", .text = "Ricavi", .typ = "PL", .cat = "11"},
          {.id = "94100000", .text = "Allocazione", .typ = "SEC", .blocked = true}};
  s.bps = {{.id = "1000001",
            .name = "Delta Impianti",
            .cust = true,
            .supp = true,
            .country = "IT",
            .city = "Milano",
            .recon_ar = "12100000",
            .recon_ap = "21100000",
            .terms = 5,
            .credit_limit = 50000,
            .created = "2024-01-15"},
           {.id = "1000002",
            .name = "Alpha Srl",
            .cust = true,
            .country = "DE",
            .city = "Roma",
            .terms = 30,
            .dun_level = 2,
            .created = "2024-02-01"},
           {.id = "1000003",
            .name = "O'Neil, Inc",
            .supp = true,
            .country = "US",
            .terms = 1000,
            .pay_block = true},
           {.id = "1000004", .name = "Nessuno", .country = "IT"}};
  s.materials = {{.id = "RM100", .uom = "KG", .price_ctrl = "S", .std = 2.5, .map = 3},
                 {.id = "RM200", .uom = "PC", .price_ctrl = "V", .std = 2.5, .map = 3}};
  s.stock = {{.mat = "RM100", .plant = "1010", .sloc = "0001", .qty = 10},
             {.mat = "RM200", .plant = "1010", .sloc = "0001", .qty = 10},
             {.mat = "GONE", .plant = "1010", .sloc = "0002", .qty = 4}};
  s.ccs = {{.id = "1010C1", .name = "Amministrazione", .company = "1010", .pc = "YB900"}};
  s.orders = {{.id = "400001", .otype = "IO", .text = "Fiera"},
              {.id = "100001",
               .otype = "PP",
               .status = "REL",
               .material = "FG100",
               .plant = "1010",
               .qty = 5,
               .created = "2024-03-01"}};
  s.assets = {
      {.id = "210001", .company = "1010", .cap_date = "2024-01-01", .acq = 1000, .accum = 250}};
  JDoc je{.company = "1010",
          .doc = "100000001",
          .year = 2024,
          .typ = "DR",
          .pdate = "2024-03-15",
          .curr = "EUR"};
  je.lines = {{.gl = "12100000", .amt = 122, .amt_dc = 122, .bp = "1000001"},
              {.gl = "41000000", .amt = -100, .amt_dc = -100, .customer = "1000002"},
              {.gl = "21100000", .amt = -22, .amt_dc = -22, .bp = "1000003"}};
  s.journal = {je};
  // The entry's number is one its range has given out, as every posting's is.
  s.numbers["JE/1010/2024/DR"] = 100000001;
  Po po{.id = "4500000001", .supp = "1000003", .company = "1010", .date = "2024-03-02"};
  po.items = {{.item = "10", .mat = "RM100", .qty = 5, .price = 2.5},
              {.item = "20", .mat = "RM200", .qty = 1, .price = 3}};
  s.pos = {po, {.id = "4500000002", .supp = "1000003"}};
  So blocked{.id = "1", .cust = "1000001", .date = "2024-03-05", .credit_block = true};
  blocked.items = {
      {.item = "10", .mat = "FG100", .qty = 10, .net = 0.1, .dlv_qty = 10, .bill_qty = 10},
      {.item = "20", .mat = "FG200", .qty = 1, .net = 0.2},
      {.item = "30", .mat = "FG300", .qty = 1, .net = 0.3}};
  So open{.id = "2", .cust = "1000002"};
  open.items = {{.item = "10", .mat = "FG100", .qty = 10, .net = 50}};
  s.sos = {blocked, open, {.id = "3", .cust = "1000002"}};
  s.dlvs = {{.id = "80000001", .so = "1", .date = "2024-03-06", .pgi_doc = "4900000001"}};
  s.bills = {{.id = "90000001",
              .dlv = "80000001",
              .cust = "1000001",
              .company = "1010",
              .fi_doc = "1010/100000002"},
             {.id = "90000002", .cancelled = true}};
  return s;
}

// The fixture's records with the users client creation gives client 100, their passwords still
// clear, so that requests log on as they do on a new client.
inline const State& with_created_users() {
  static const State made = [] {
    LangScope it(Lang::it);
    auto s = create_client({{"client", "100"}, {"mode", "empty"}}, "2025-03-01");
    EXPECT_TRUE(s) << s.error();
    State c = client();
    if (s) c.users = s->users;
    return c;
  }();
  return made;
}

// How many entities each set projects from `client()`.
struct SetCount {
  const char* set;
  const char* service;
  uint64_t count;
};
inline constexpr SetCount kSetCounts[] = {
    {"A_BusinessPartner", "API_BUSINESS_PARTNER", 4},
    {"A_Customer", "API_BUSINESS_PARTNER", 2},
    {"A_Supplier", "API_BUSINESS_PARTNER", 2},
    {"A_Product", "API_PRODUCT_SRV", 2},
    {"A_MatlStkInAcctMod", "API_MATERIAL_STOCK_SRV", 3},
    {"A_PurchaseOrder", "API_PURCHASEORDER_PROCESS_SRV", 2},
    {"A_PurchaseOrderItem", "API_PURCHASEORDER_PROCESS_SRV", 2},
    {"A_SalesOrder", "API_SALES_ORDER_SRV", 3},
    {"A_SalesOrderItem", "API_SALES_ORDER_SRV", 4},
    {"A_OutbDeliveryHeader", "API_OUTBOUND_DELIVERY_SRV", 1},
    {"A_BillingDocument", "API_BILLING_DOCUMENT_SRV", 2},
    {"A_JournalEntryItemBasic", "API_JOURNALENTRYITEMBASIC_SRV", 3},
    {"A_GLAccountInChartOfAccounts", "API_GLACCOUNTINCHARTOFACCOUNTS_SRV", 4},
    {"A_CostCenter", "API_COSTCENTER_SRV", 1},
    {"A_FixedAsset", "API_FIXEDASSET_SRV", 1},
    {"A_ProductionOrder_2", "API_PRODUCTION_ORDER_2_SRV", 1},
    {"A_CompanyCode", "API_COMPANYCODE_SRV", 1},
};

// `req` through the OData entry on `s` as the server runs it, at ten in the morning of its
// `today`: on a session over `s`, whose committed change then becomes `s`, as the server swaps
// the saved client in.
inline Response odata_call(State& s, Request req) {
  req.base_url = "http://localhost:4300";
  req.now = req.today + "T10:00:00";
  ClientSession client{s, std::nullopt};
  Response r;
  handle_odata(r, client, req, req.path);
  if (client.next) s = std::move(*client.next);
  return r;
}

// The value of the reply's header `name`, or "(none)".
inline std::string header(const Response& r, std::string_view name) {
  for (const auto& [k, v] : r.headers)
    if (k == name) return v;
  return "(none)";
}

// The reply's body as JSON; a body that is not JSON reads as a discarded value.
inline nlohmann::json body(const Response& r) {
  return nlohmann::json::parse(r.body, nullptr, false);
}

}  // namespace odata_fixture
