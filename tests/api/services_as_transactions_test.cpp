// The integration services against the transactions they stand for. Each row makes one call of
// OData or SOAP on one copy of a client and runs the transaction with the same data on another:
// both accept or both refuse, for the same reason, and what both store is the same. The client is
// the sales tests' (companies 1010 in EUR and 1710 in USD, a supplier, customers, materials with
// a sales price and stock) with a blocked supplier.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "api/api.h"
#include "model/lookups.h"
#include "registry/run.h"
#include "soap/xml.h"
#include "support/credentials.h"
#include "support/lang_scope.h"
#include "support/sd_client.h"
#include "util/json_write.h"
#include "util/password.h"

// Named, not unnamed: the folder's tests compile as one unit.
namespace services_as_transactions {

using nlohmann::json;

constexpr const char* kNow = "2025-03-15T10:00:00";
constexpr const char* kBlocked = "BLOCCATO";

const State& start() {
  static const State s = [] {
    State st = sd_test::client();
    sd_test::must(st, "BP", {{"id", kBlocked}, {"name", "Fornitore bloccato"}, {"supp", true}});
    sd_test::must(st, "BPCH", {{"id", kBlocked}, {"blocked", true}});
    return st;
  }();
  return s;
}

// A call as a client sends it: an OData path or a SOAP endpoint, with its body.
struct Call {
  std::string method;
  std::string path;
  std::string body;
};

// What either side answered: accepted, or refused with its message.
struct Outcome {
  bool accepted = false;
  std::string message;
};

Outcome call_service(State& s, const Call& c, const char* user) {
  Request req;
  req.method = c.method;
  req.path = c.path;
  req.body = c.body;
  req.headers = {{"authorization", credentials::basic(user, kInitialPassword)},
                 {"x-csrf-token", s.csrf},
                 {"x-zb-lang", "en"}};
  req.today = sd_test::kToday;
  req.now = kNow;
  req.base_url = "http://localhost:4300";
  Response r = dispatch_api(s, req);
  if (c.path.starts_with("/sap/opu/odata")) {
    if (r.status / 100 == 2) return {true, ""};
    return {false, json::parse(r.body)["error"]["message"]["value"].get<std::string>()};
  }
  Result<XmlNode> doc = read_xml(r.body);
  EXPECT_TRUE(doc) << r.body;
  if (!doc) return {};
  if (find_element(*doc, "Fault") != nullptr) return {false, element_text(*doc, "faultstring")};
  if (element_text(*doc, "MaximumSeverityCode") == "1") return {true, ""};
  return {false, element_text(*doc, "Note")};
}

Outcome run_tx(State& s, const char* user, const char* code, const json& params) {
  const User* u = find<User>(std::as_const(s), user);
  EXPECT_NE(u, nullptr) << user;
  Result<TxRun> run = run_transaction(s, u ? *u : User{}, code, params, sd_test::kToday, kNow);
  if (!run) return {false, run.error()};
  return {true, ""};
}

// The partner lines of the newest journal entry: the open items both sides leave, whatever else
// their documents hold (an invoice's tax code, a journal entry's document type).
using OpenItem = std::tuple<std::string, std::string, double, std::string, std::string>;
std::vector<OpenItem> newest_open_items(const State& s) {
  std::vector<OpenItem> out;
  if (s.journal.empty()) return out;
  for (const Line& l : s.journal.back().lines)
    if (!l.bp.empty()) out.emplace_back(l.bp, l.gl, l.amt, l.partner, l.due);
  return out;
}

// What an accepting row compares: the whole client, or the open items where the service posts
// another kind of document than the transaction.
enum class Stored { whole, open_items };

const std::string kV2 = "/sap/opu/odata/sap/";
const std::string kJournalEntries = "/sap/bc/srt/scs_ext/sap/journalentrycreaterequestconfirmation";
const std::string kSupplierInvoices = "/sap/bc/srt/scs_ext/sap/supplierinvoicecreate";

Call odata(const std::string& set_path, const json& payload, std::string method = "POST") {
  return {std::move(method), kV2 + set_path, json_write(payload)};
}

Call supplier_invoice(const std::string& currency, const std::string& amount) {
  return {"POST", kSupplierInvoices,
          "<SupplierInvoiceCreateRequest><SupplierInvoice><CompanyCode>1010</CompanyCode>"
          "<InvoicingParty>" +
              std::string(sd_test::kSupplier) +
              "</InvoicingParty><TaxCode>V1</TaxCode><GLItem><GLAccount>63000000</GLAccount>"
              "<Amount currencyCode='" +
              currency + "'>" + amount +
              "</Amount><CostCenter>10101101</CostCenter></GLItem></SupplierInvoice>"
              "</SupplierInvoiceCreateRequest>"};
}

struct Row {
  const char* what;
  const char* user;
  Call call;
  const char* code;
  json params;
  Stored stored = Stored::whole;
  // Where the service refuses what it alone reads (an organisation the transaction takes as a
  // company), the start of its own message; both still refuse and store nothing.
  const char* service_says = nullptr;
};

constexpr bool kCreditor = true;
constexpr bool kDebtor = false;

// A journal entry of one partner item, a creditor's credit against an expense or a debtor's debit
// against revenue, and the invoice of that side (FB60 or FB70) with the same data.
Row party_row(const char* what, const char* user, bool creditor, const std::string& partner,
              const std::string& company = "1010", Stored stored = Stored::whole) {
  const std::string who = creditor ? "Creditor" : "Debtor";
  const std::string gl = creditor ? "63000000" : "41000000";
  const std::string cc = creditor ? company + "1101" : "";
  std::string items = "<" + who + "Item><" + who + ">" + partner + "</" + who +
                      "><AmountInTransactionCurrency currencyCode='EUR'>" +
                      (creditor ? "-100.00" : "100.00") + "</AmountInTransactionCurrency></" + who +
                      "Item><Item><GLAccount>" + gl +
                      "</GLAccount><AmountInTransactionCurrency currencyCode='EUR'>" +
                      (creditor ? "100.00" : "-100.00") + "</AmountInTransactionCurrency>";
  if (!cc.empty()) items += "<CostCenter>" + cc + "</CostCenter>";
  items += "</Item>";
  json line = {{"gl", gl}, {"amt", 100}};
  if (!cc.empty()) line["cc"] = cc;
  return {what,
          user,
          {"POST", kJournalEntries,
           "<JournalEntryBulkCreateRequest><JournalEntryCreateRequest><JournalEntry>"
           "<CompanyCode>" +
               company + "</CompanyCode>" + items +
               "</JournalEntry></JournalEntryCreateRequest></JournalEntryBulkCreateRequest>"},
          creditor ? "FB60" : "FB70",
          {{"company", company}, {"bp", partner}, {"tax", "V0"}, {"lines", json::array({line})}},
          stored};
}

TEST(ServicesAsTransactions, AcceptRefuseAndStoreAlike) {
  LangScope en(Lang::en);
  const std::string supplier = sd_test::kSupplier;
  const std::string customer = sd_test::kCustomer;
  const json one_pump = json::array({{{"Material", "FG102"}, {"RequestedQuantity", "2"}}});
  const Row rows[] = {
      // Business partners: the id given is kept, and an id in use is refused as BP refuses it.
      {"partner with its own id",
       "STUDENT",
       odata(
           "API_BUSINESS_PARTNER/A_BusinessPartner",
           {{"BusinessPartner", "dup1"}, {"BusinessPartnerFullName", "Dup"}, {"IsCustomer", true}}),
       "BP",
       {{"id", "dup1"}, {"name", "Dup"}, {"cust", true}}},
      {"partner with an id in use",
       "STUDENT",
       odata("API_BUSINESS_PARTNER/A_BusinessPartner", {{"BusinessPartner", customer},
                                                        {"BusinessPartnerFullName", "Dup"},
                                                        {"IsCustomer", true}}),
       "BP",
       {{"id", customer}, {"name", "Dup"}, {"cust", true}}},
      {"partner numbered by its range",
       "STUDENT",
       odata("API_BUSINESS_PARTNER/A_BusinessPartner",
             {{"OrganizationBPName1", "Nuovo"}, {"IsSupplier", true}, {"CityName", "Pavia"}}),
       "BP",
       {{"name", "Nuovo"}, {"supp", true}, {"city", "Pavia"}}},
      {"partner change adding a role",
       "STUDENT",
       odata("API_BUSINESS_PARTNER/A_BusinessPartner('" + customer + "')",
             {{"OrganizationBPName1", "Cliente Uno Srl"}, {"IsSupplier", true}}, "PATCH"),
       "BPCH",
       {{"id", customer}, {"name", "Cliente Uno Srl"}, {"add_supp", true}}},
      // Orders: the organisation names the company, and with it the currency.
      {"sales order of organisation 1710",
       "STUDENT",
       odata("API_SALES_ORDER_SRV/A_SalesOrder",
             {{"SoldToParty", customer}, {"SalesOrganization", "1710"}, {"to_Item", one_pump}}),
       "VA01",
       {{"cust", customer}, {"company", "1710"}, {"items", {{{"mat", "FG102"}, {"qty", "2"}}}}}},
      {"sales order of an organisation the client lacks",
       "STUDENT",
       odata("API_SALES_ORDER_SRV/A_SalesOrder",
             {{"SoldToParty", customer}, {"SalesOrganization", "9999"}, {"to_Item", one_pump}}),
       "VA01",
       {{"cust", customer}, {"company", "9999"}, {"items", {{{"mat", "FG102"}, {"qty", "2"}}}}},
       Stored::whole,
       "Sales organization 9999 does not exist"},
      {"purchase order of organisation 1710",
       "STUDENT",
       odata("API_PURCHASEORDER_PROCESS_SRV/A_PurchaseOrder",
             {{"Supplier", supplier},
              {"PurchasingOrganization", "1710"},
              {"to_PurchaseOrderItem", {{{"Material", "RM101"}, {"OrderQuantity", "4"}}}}}),
       "ME21N",
       {{"supp", supplier}, {"company", "1710"}, {"items", {{{"mat", "RM101"}, {"qty", "4"}}}}}},
      {"cost center with its funds center",
       "STUDENT",
       odata("API_COSTCENTER_SRV/A_CostCenter", {{"CostCenter", "10109999"},
                                                 {"CostCenterName", "Progetti"},
                                                 {"CompanyCode", "1010"},
                                                 {"ProfitCenter", "YB110"},
                                                 {"FundsCenter", "FC-IT"}}),
       "KS01",
       {{"id", "10109999"},
        {"name", "Progetti"},
        {"company", "1010"},
        {"pc", "YB110"},
        {"fc", "FC-IT"}}},
      // Journal entries: a party item is checked as the invoice of its side checks its partner,
      // and needs the right to post that invoice.
      party_row("creditor item", "STUDENT", kCreditor, supplier, "1010", Stored::open_items),
      party_row("debtor item", "STUDENT", kDebtor, customer, "1010", Stored::open_items),
      party_row("creditor item of a blocked supplier", "STUDENT", kCreditor, kBlocked),
      party_row("debtor item of a partner that is no customer", "STUDENT", kDebtor, supplier),
      party_row("creditor item of a partner that does not exist", "STUDENT", kCreditor, "NOBODY"),
      party_row("creditor item in a company the client lacks", "STUDENT", kCreditor, kBlocked,
                "9999"),
      party_row("creditor item by a general ledger accountant", "GL_ACC", kCreditor, supplier),
      party_row("debtor item by a general ledger accountant", "GL_ACC", kDebtor, customer),
      // A supplier invoice is in the currency its amounts name.
      {"supplier invoice in USD",
       "STUDENT",
       supplier_invoice("USD", "1000.00"),
       "FB60",
       {{"company", "1010"},
        {"bp", supplier},
        {"tax", "V1"},
        {"curr", "USD"},
        {"text", "SOAP"},
        {"lines", {{{"gl", "63000000"}, {"amt", 1000}, {"cc", "10101101"}}}}}},
      {"supplier invoice in a currency the client does not know",
       "STUDENT",
       supplier_invoice("XYZ", "1000.00"),
       "FB60",
       {{"company", "1010"},
        {"bp", supplier},
        {"tax", "V1"},
        {"curr", "XYZ"},
        {"text", "SOAP"},
        {"lines", {{{"gl", "63000000"}, {"amt", 1000}, {"cc", "10101101"}}}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    State by_service = start();
    State by_tx = start();
    const Outcome service = call_service(by_service, row.call, row.user);
    const Outcome tx = run_tx(by_tx, row.user, row.code, row.params);
    EXPECT_EQ(service.accepted, tx.accepted) << service.message << " | " << tx.message;
    if (row.service_says != nullptr) {
      EXPECT_FALSE(service.accepted);
      EXPECT_EQ(service.message.rfind(row.service_says, 0), 0u) << service.message;
    } else {
      EXPECT_EQ(service.message, tx.message);
    }
    if (!service.accepted || !tx.accepted) {
      EXPECT_EQ(by_service, start());
      EXPECT_EQ(by_tx, start());
    } else if (row.stored == Stored::whole) {
      EXPECT_EQ(by_service, by_tx);
    } else {
      EXPECT_EQ(newest_open_items(by_service), newest_open_items(by_tx));
      EXPECT_FALSE(newest_open_items(by_service).empty());
    }
  }
}

}  // namespace services_as_transactions
