// The two posting services. Journal entries go straight to the posting engine, one at a time on
// the request's own copy of the client: the engine either posts an entry whole or leaves the
// State exactly as it was, so a refused entry needs no copy of its own, and the entries before
// and after it still post. A supplier invoice is transaction FB60 run through the runner, which
// checks, posts and logs as it does for the web client.
#include <cmath>

#include "engine/posting.h"
#include "http/soap_util.h"
#include "model/lookups.h"
#include "registry/run.h"
#include "soap/reply_text.h"
#include "soap/services.h"
#include "tx/roles.h"
#include "tx/runner.h"
#include "util/dates.h"
#include "util/hash.h"
#include "util/lang.h"
#include "util/params.h"
#include "util/text.h"

namespace {

struct ItemRead {
  Line line;
  std::string currency;  // the item's currencyCode, when `has_currency`
  bool has_currency = false;
  std::string error;
};

ItemRead read_item(const State& state, const XmlNode& item) {
  ItemRead out;
  Line& l = out.line;
  // An amount the system cannot store ("Infinity", "NaN", "1e308") fails the entry as the web's
  // FB50 fails it, rather than post a line of 0.
  // An item without its amount is refused as FB50 refuses a line without one.
  std::string refused_amount = required_message("AmountInTransactionCurrency");
  if (const XmlNode* amount = find_element(item, "AmountInTransactionCurrency")) {
    const std::string text = element_text(*amount, "AmountInTransactionCurrency");
    Result<double> read = number_text(text, "AmountInTransactionCurrency");
    if (!read) {
      refused_amount = read.error();
    } else if (!utf8_trim(text).empty()) {
      l.amt_dc = *read;
      refused_amount.clear();
    }
    if (const std::string* code = amount->plain_attribute("currencyCode")) {
      out.currency = *code;
      out.has_currency = true;
    }
  }
  std::string side = element_text(item, "DebitCreditCode");
  if (side == "S") l.amt_dc = std::fabs(l.amt_dc);
  if (side == "H") l.amt_dc = -std::fabs(l.amt_dc);
  l.text = element_text(item, "DocumentItemText");

  if (item.name == "Item") {
    l.gl = element_text(item, "GLAccount");
    const GlAccount* acc = find<GlAccount>(state, l.gl);
    if (acc != nullptr && posted_only_by_transactions(*acc)) {
      out.error = fill(lang_text("Il conto Co.Ge. {} non si registra direttamente (conto di "
                                 "riconciliazione/automatico)",
                                 "G/L account {} cannot be posted directly "
                                 "(reconciliation/automatic account)"),
                       l.gl);
    }
    l.cc = element_text(item, "CostCenter");
    l.order = element_text(item, "OrderID");
    l.pc = element_text(item, "ProfitCenter");
  } else {
    // The partner must be one the invoice transactions would accept: it exists, has the role of
    // its side and is not blocked. Its line carries the trading partner as theirs does.
    const bool creditor = item.name == "CreditorItem";
    l.bp = element_text(item, creditor ? "Creditor" : "Debtor");
    Result<const Bp*> bp = creditor ? supplier_bp(state, l.bp) : customer_bp(state, l.bp);
    if (!bp) {
      out.error = bp.error();
    } else {
      l.bp = (*bp)->id;
      l.gl = creditor ? (*bp)->recon_ap : (*bp)->recon_ar;
      l.partner = (*bp)->partner;
    }
  }
  if (!refused_amount.empty()) out.error = std::move(refused_amount);
  return out;
}

bool is_item(const XmlNode& n) {
  return n.is_element() && (n.name == "Item" || n.name == "DebtorItem" || n.name == "CreditorItem");
}

// What the entry must pass before its items are read, in the order the transactions check the
// same: a party item is an open item of a supplier (customer), which only who may run FB60
// (FB70) may post, refused with the runner's own message; then the company.
std::string entry_refusal(const State& state, const User& user, const XmlNode& entry,
                          const std::string& company) {
  const User acting = service_acting_user(user);
  for (std::string_view side : {"CreditorItem", "DebtorItem"}) {
    for (const XmlNode& child : entry.children) {
      if (!child.is_element() || child.name != side) continue;
      Result<const TxDef*> allowed =
          authorize_transaction(acting, side == "CreditorItem" ? "FB60" : "FB70");
      if (!allowed) return allowed.error();
      break;
    }
  }
  if (Result<const Company*> found = require<Company>(state, company); !found) return found.error();
  return {};
}

// Posts one JournalEntry element and writes its confirmation.
void post_one(State& state, const User& user, const XmlNode& entry, const std::string& today,
              const std::string& now, std::string& confirmations) {
  JDoc e;
  e.company = element_text(entry, "CompanyCode");
  e.typ = element_text(entry, "AccountingDocumentType");
  if (e.typ.empty()) e.typ = "SA";
  e.pdate = element_text(entry, "PostingDate");
  if (e.pdate.empty()) e.pdate = today;
  e.ddate = element_text(entry, "DocumentDate");
  e.text = element_text(entry, "DocumentHeaderText");
  e.refr = element_text(entry, "OriginalReferenceDocument");
  e.user = user.id;
  e.src = "SOAP";
  // The last failing item's message is the one reported, and the last item that names a
  // currency sets the entry's.
  std::string error;
  for (const XmlNode& child : entry.children) {
    if (!is_item(child)) continue;
    ItemRead item = read_item(state, child);
    if (item.has_currency) e.curr = item.currency;
    if (!item.error.empty()) error = item.error;
    e.lines.push_back(std::move(item.line));
  }
  if (std::string refused = entry_refusal(state, user, entry, e.company); !refused.empty())
    error = std::move(refused);

  Result<std::string> posted = error.empty() ? post_document(state, e) : Err(error);
  if (posted) {
    const std::string key = fill("{}/{}", e.company, *posted);
    append_log(state, now, user.id, "SOAP JE", {key, key});
  }
  confirmations += "<JournalEntryCreateConfirmation>";
  if (posted) {
    confirmations += "<MessageHeader>";
    add_element(confirmations, "ReferenceID", e.refr);
    confirmations += "</MessageHeader>";
  }
  confirmations += "<JournalEntryCreateConfirmation>";
  add_element(confirmations, "AccountingDocument", posted ? *posted : "0000000000");
  add_element(confirmations, "CompanyCode", e.company);
  add_element(confirmations, "FiscalYear",
              posted ? std::to_string(year_of_date(e.pdate)) : std::string("0000"));
  confirmations += "</JournalEntryCreateConfirmation><Log>";
  add_element(confirmations, "MaximumSeverityCode", posted ? "1" : "3");
  confirmations += "<Item>";
  add_element(confirmations, "TypeID", posted ? "001(FIN_FI)" : "702(F5)");
  add_element(confirmations, "SeverityCode", posted ? "1" : "3");
  add_element(
      confirmations, "Note",
      posted ? fill(lang_text("Documento contabile registrato: {}", "Journal entry posted: {}"),
                    *posted)
             : posted.error());
  confirmations += "</Item></Log></JournalEntryCreateConfirmation>";
}

// Every JournalEntry element in document order, an entry nested in another one included: the
// outer one is posted before the walk goes into it.
void walk_entries(State& state, const User& user, const XmlNode& node, const std::string& today,
                  const std::string& now, std::string& confirmations, bool& any) {
  if (!node.is_element()) return;
  if (node.name == "JournalEntry") {
    post_one(state, user, node, today, now, confirmations);
    any = true;
  }
  for (const XmlNode& child : node.children)
    walk_entries(state, user, child, today, now, confirmations, any);
}

// The numbers of an invoice as the protocol writes them ("1.500" is one and a half, whatever
// the request's language): each goes to FB60 as a JSON number, or as the empty text when it is
// not given; the first that is no number is kept as the call's error.
struct SoapNumbers {
  std::string error;
  nlohmann::json operator()(const XmlNode& node, std::string_view name) {
    const std::string text = element_text(node, name);
    Result<double> d = number_text(text, name);
    if (!d && error.empty()) error = d.error();
    if (!d || utf8_trim(text).empty()) return "";
    return *d;
  }
};

// One line object per GLItem directly inside the invoice; a GLItem deeper down is not sent.
nlohmann::json read_gl_items(const XmlNode& invoice, SoapNumbers& number) {
  nlohmann::json lines = nlohmann::json::array();
  for (const XmlNode& item : invoice.children) {
    if (!item.is_element() || item.name != "GLItem") continue;
    lines.push_back({{"gl", element_text(item, "GLAccount")},
                     {"amt", number(item, "Amount")},
                     {"cc", element_text(item, "CostCenter")},
                     {"order", element_text(item, "OrderID")},
                     {"text", element_text(item, "ItemText")}});
  }
  return lines;
}

// The currency the invoice's amounts are given in, FB60's currency: as with journal entries, the
// last amount that names one decides (the gross amount, then the amount of each G/L item sent);
// without any the company's own.
std::string invoice_currency(const XmlNode& invoice) {
  std::string currency;
  auto take = [&currency](const XmlNode* amount) {
    if (amount == nullptr) return;
    if (const std::string* code = amount->plain_attribute("currencyCode")) currency = *code;
  };
  take(find_element(invoice, "InvoiceGrossAmount"));
  for (const XmlNode& item : invoice.children) {
    if (item.is_element() && item.name == "GLItem") take(find_element(item, "Amount"));
  }
  return currency;
}

// The fiscal year of the entry that FB60 just posted: the newest one of that company and number,
// since number ranges start again every year.
std::string posted_year(const State& state, std::string_view company, std::string_view doc,
                        const std::string& today) {
  for (auto it = state.journal.rbegin(); it != state.journal.rend(); ++it) {
    if (it->company == company && it->doc == doc) return std::to_string(it->year);
  }
  return std::to_string(year_of_date(today));
}

}  // namespace

SoapReply post_soap_journal_entries(State& state, const User& user, const XmlNode& root,
                                    const SoapServiceDef& row, const std::string& today,
                                    const std::string& now) {
  std::string confirmations;
  bool any = false;
  walk_entries(state, user, root, today, now, confirmations, any);
  if (!any) return {soap_fault(same_text("No JournalEntry element found"), Lang::en), 500};
  std::string body = reply_start(row.response);
  body += "<MessageHeader>";
  add_element(body, "ID", std::to_string(fnv1a64(confirmations) % 100000000));
  add_element(body, "CreationDateTime", now);
  body += "</MessageHeader>";
  body += confirmations;
  body += reply_end(row.response);
  return {soap_reply(body, row.namespace_uri), 200};
}

SoapReply post_soap_supplier_invoice(ClientSession& client, const User& user, const XmlNode& root,
                                     const SoapServiceDef& row, const std::string& today,
                                     const std::string& now) {
  const XmlNode* invoice = find_element(root, "SupplierInvoice");
  if (invoice == nullptr)
    return {soap_fault(same_text("SupplierInvoice element missing"), Lang::en), 500};
  SoapNumbers number;
  const nlohmann::json params = {
      {"company", element_text(*invoice, "CompanyCode")},
      {"bp", element_text(*invoice, "InvoicingParty")},
      {"ddate", element_text(*invoice, "DocumentDate")},
      {"pdate", element_text(*invoice, "PostingDate")},
      {"ref", element_text(*invoice, "SupplierInvoiceIDByInvoicingParty")},
      {"tax", element_text(*invoice, "TaxCode")},
      {"gross", number(*invoice, "InvoiceGrossAmount")},
      {"curr", invoice_currency(*invoice)},
      {"text", "SOAP"},
      {"lines", read_gl_items(*invoice, number)},
  };
  // The gate lets communication users (SAP_COM_API) in without a role that grants FB60; they
  // post with every authorization, and the document and the log still name them.
  Result<TxRun> run = number.error.empty() ? run_transaction(client, service_acting_user(user),
                                                             "FB60", params, today, now)
                                           : Result<TxRun>(Err(number.error));

  std::string body = reply_start(row.response);
  if (!run) {
    body += "<Log>";
    add_element(body, "MaximumSeverityCode", "3");
    body += "<Item>";
    add_element(body, "SeverityCode", "3");
    add_element(body, "Note", run.error());
    body += "</Item></Log>";
  } else {
    std::string company, doc;
    if (!run->result.docs.empty()) {
      const std::string& id = run->result.docs.front().id;
      size_t slash = id.find('/');
      if (slash != std::string::npos) {
        company = id.substr(0, slash);
        doc = id.substr(slash + 1, id.find('/', slash + 1) - slash - 1);
      }
    }
    body += "<SupplierInvoice>";
    add_element(body, "AccountingDocument", doc);
    add_element(body, "FiscalYear", posted_year(client.current(), company, doc, today));
    body += "</SupplierInvoice><Log>";
    add_element(body, "MaximumSeverityCode", "1");
    body += "<Item>";
    add_element(body, "SeverityCode", "1");
    add_element(body, "Note", run->result.message);
    body += "</Item></Log>";
  }
  body += reply_end(row.response);
  return {soap_reply(body, row.namespace_uri), 200};
}
