/*
 * Turns an issued delivery into a billing document with its accounting entry, and takes such a
 * document back. Both transactions run in the same order: look everything up and refuse what does
 * not fit, build the entry, post it, and then change the billing document, the delivery and the
 * order. They share three marks: the delivery's bill field, the bill_qty of the order items and
 * the bill's cancelled flag. The first two are set by VF01 and undone by VF11, so a cancelled
 * delivery can be billed again.
 */
#include "sd/billing.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "engine/numbers.h"
#include "engine/posting.h"
#include "fi/open_items.h"
#include "model/accounts.h"
#include "model/lookups.h"
#include "model/references.h"
#include "model/state.h"
#include "sd/deliveries.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

namespace {

using nlohmann::json;

// Account determination of revenue: a customer that is a company of the group books to
// intercompany revenue whatever its country; otherwise its country against the company's.
std::string_view revenue_account(const Bp& customer, const Company& company) {
  // Tested before the country, so a group company in the same country still books to the
  // intercompany account.
  if (!customer.partner.empty()) return kRevenueIntercompany;
  return customer.country == company.country ? kRevenueDomestic : kRevenueForeign;
}

// The first item of that number wins, and null means there is none. The pointer leads into
// so.items and lasts as long as that vector is left alone.
SoItem* so_item(So& so, std::string_view item) {
  for (SoItem& it : so.items) {
    if (it.item == item) return &it;
  }
  return nullptr;
}
// Borrows the search above. The cast is harmless because the search writes nothing and the result
// is const again.
const SoItem* so_item(const So& so, std::string_view item) {
  return so_item(const_cast<So&>(so), item);
}

// The item's share of an order item's amount by quantity, in cents.
double share(double qty, double amount, double ordered) {
  // With 3 of 10 ordered and an amount of 50.00 the share is 15.00. An ordered quantity of zero
  // gives 0 instead of a division by zero.
  return ordered > 0 ? round_cents(qty * amount / ordered) : 0.0;
}

// The sales order item that a billing item billed: the one its delivery item names. A delivery
// that no longer says falls back on the first item of the same material.
SoItem* billed_item(So& so, const Dlv* dlv, const BillItem& billed) {
  // A null delivery goes straight to the search by material. Null comes back when that finds
  // nothing either, and the caller then leaves the quantities alone.
  if (dlv) {
    for (const DlvItem& d : dlv->items) {
      if (d.item != billed.item) continue;
      if (SoItem* it = so_item(so, d.so_item)) return it;
    }
  }
  for (SoItem& it : so.items) {
    if (it.mat == billed.mat) return &it;
  }
  return nullptr;
}

}  // namespace

// Bills all items of one delivery at once. Everything up to the posting works on local values, so
// each early return leaves the state unchanged.
Result<TxResult> tx_vf01(TxCtx& ctx, const json& params, std::string_view) {
  State& state = ctx.state;
  const State& view = state;
  Result<const Dlv*> found = delivery_param(view, params);
  if (!found) return Err(found.error());
  const Dlv& dlv = **found;
  if (dlv.pgi_doc.empty()) {
    return Err(lang_text("Fatturazione relativa a consegna: registrare prima l'uscita merci",
                         "Delivery-related billing: post goods issue first"));
  }
  // VF11 empties this field, which is what lets a delivery be billed a second time after a
  // cancellation.
  if (!dlv.bill.empty()) {
    return Err(
        fill(lang_text("Consegna già fatturata ({})", "Delivery already billed ({})"), dlv.bill));
  }
  Result<const So*> order = require<So>(view, dlv.so);
  if (!order) return Err(order.error());
  const So& so = **order;
  // Billed as FB70 posts to a customer: one blocked for postings is refused.
  Result<const Bp*> cust = customer_bp(view, so.cust);
  if (!cust) return Err(cust.error());
  const Bp& customer = **cust;
  Result<const Company*> found_company = require<Company>(view, so.company);
  if (!found_company) return Err(found_company.error());
  const Company* company = *found_company;
  Result<std::string> pdate = date_param(params, "pdate", ctx.today);
  if (!pdate) return Err(pdate.error());
  const std::string_view revenue = revenue_account(customer, *company);

  // The number goes into the entry's text and reference; it is taken only once the entry posts.
  const std::string number = peek_number(view, "BILL", 90000001);
  Bill bill;
  bill.id = number;
  bill.dlv = dlv.id;
  bill.so = so.id;
  bill.cust = so.cust;
  bill.company = so.company;
  bill.date = *pdate;
  std::vector<Line> lines;
  double net_sum = 0, tax_sum = 0;
  for (const DlvItem& d : dlv.items) {
    const SoItem* it = so_item(so, d.so_item);
    // Without its order item there is no price to take a share of, so the whole invoice is refused
    // rather than one item left out.
    if (!it) {
      return Err(fill(
          lang_text("Posizione {} dell'ordine {} non esiste", "Item {} of order {} does not exist"),
          d.so_item, so.id));
    }
    BillItem b;
    b.item = d.item;
    b.mat = d.mat;
    b.qty = d.qty;
    b.net = share(d.qty, it->net, it->qty);
    b.tax = share(d.qty, it->tax, it->qty);
    net_sum += b.net;
    tax_sum += b.tax;
    Line l = empty_line();
    l.gl = revenue;
    // Credits are negative in the entry, and the quantity takes the same sign as the amount.
    l.amt = -b.net;
    l.qty = -b.qty;
    l.material = b.mat;
    l.customer = so.cust;
    l.partner = customer.partner;
    l.refdoc = so.id;
    lines.push_back(std::move(l));
    bill.items.push_back(std::move(b));
  }
  // The totals are sums of the rounded items, not a fresh calculation, so the entry balances to
  // the cent. Nets of 33.33 and 66.67 with a tax of 22.00 give a receivable of 122.00 against
  // −33.33, −66.67 and −22.00.
  bill.net = round_cents(net_sum);
  bill.tax = round_cents(tax_sum);
  const double gross = round_cents(bill.net + bill.tax);
  Line receivable = empty_line();
  receivable.gl = customer.recon_ar;
  receivable.amt = gross;
  receivable.bp = so.cust;
  receivable.partner = customer.partner;
  receivable.refdoc = number;
  lines.push_back(std::move(receivable));
  // An invoice without tax, such as one to a customer abroad, gets no tax line at all.
  if (bill.tax != 0) {
    Line tax = empty_line();
    tax.gl = kOutputTax;
    tax.amt = -bill.tax;
    tax.tax = "A1";
    lines.push_back(std::move(tax));
  }
  std::vector<std::string> calc{
      fill(lang_text("Ricavi {} su conto {} (determinazione conti VKOA: gruppo conti cliente + "
                     "chiave ERL)",
                     "Revenue {} to account {} (account determination VKOA: customer account "
                     "group + key ERL)"),
           format_amount(bill.net), revenue),
      fill(lang_text("Cliente {}: Dare {} (netto {} + IVA {})",
                     "Customer {}: debit {} (net {} + tax {})"),
           so.cust, format_amount(gross), format_amount(bill.net), format_amount(bill.tax))};

  JDoc e;
  e.company = so.company;
  e.typ = "RV";
  e.src = "VF01";
  e.pdate = *pdate;
  e.text = fill("{} {}", lang_text("Fattura", "Invoice"), number);
  e.refr = number;
  e.user = ctx.user;
  e.lines = std::move(lines);
  Result<std::string> doc = post_document(state, std::move(e));
  if (!doc) return Err(doc.error());

  // Takes the number that was peeked at above, so the key and the starting value must be the same
  // in both calls.
  next_number(state, "BILL", 90000001);
  bill.fi_doc = entry_ref(bill.company, *doc);
  // The entry just posted is the last one in the journal.
  const std::string entry_link = entry_key(state.journal.back());
  Dlv* billed = find_mut<Dlv>(state, bill.dlv);
  const So* s = find<So>(std::as_const(state), bill.so);
  if (billed) {
    // From here on VF01 refuses this delivery.
    billed->bill = number;
    if (s) {
      // Adds to what earlier deliveries of the order have billed: an item with 4 billed and 6 in
      // this delivery ends at 10.
      change_order(state, state.sos.index_of(s), [&](So& order) {
        for (const DlvItem& d : billed->items) {
          if (SoItem* it = so_item(order, d.so_item))
            it->bill_qty = round_qty(it->bill_qty + d.qty);
        }
      });
    }
  }
  // The bill is moved away last, because the steps above still read its delivery, order and
  // company.
  state.bills.push_back(std::move(bill));

  TxResult r = new_tx_result(fill(lang_text("Fattura {} salvata, documento contabile {}",
                                            "Invoice {} saved, accounting document {}"),
                                  number, *doc));
  r = with_doc_link(std::move(r), "BILL", number);
  r = with_doc_link(std::move(r), "JE", entry_link);
  return with_calc(std::move(r), std::move(calc));
}

// Cancels by posting a reversal, never by deleting: the bill and its entry both stay, marked as
// cancelled and reversed.
Result<TxResult> tx_vf11(TxCtx& ctx, const json& params, std::string_view) {
  State& state = ctx.state;
  Result<std::string> bill_id =
      required_param(params, "bill", lang_text("Fattura", "Billing document"));
  if (!bill_id) return Err(bill_id.error());
  Result<const Bill*> found = require<Bill>(std::as_const(state), *bill_id);
  if (!found) return Err(found.error());
  const Bill& bill = **found;
  if (bill.cancelled)
    return Err(lang_text("Fattura già annullata", "Billing document already cancelled"));

  // Invoice numbers start again every fiscal year: the entry is the one of the year in which
  // the billing document was posted, not the first of that number in the journal.
  const JDoc* found_entry = find_entry_ref(state, bill.fi_doc, fi_doc_year(bill));
  if (!found_entry) {
    return Err(fill(lang_text("Documento contabile {} della fattura {} non trovato",
                              "Accounting document {} of billing document {} not found"),
                    bill.fi_doc, bill.id));
  }
  // The position is kept because the posting below appends to the journal, and the original entry
  // has to be reached again afterwards.
  const size_t entry = state.journal.index_of(found_entry);
  const JDoc& invoice = state.journal[entry];
  // One cleared line is enough to refuse. It also means the copy made below starts without any
  // clearing of its own.
  for (const Line& l : invoice.lines) {
    if (!l.clr.empty()) {
      return Err(lang_text("La fattura è già stata incassata (partita pareggiata)",
                           "Invoice already paid (item cleared)"));
    }
  }

  // Copying keeps the accounts, partners and references of the invoice; what identifies the
  // reversal is then overwritten. The link rev_of and rev_year points back to the invoice.
  JDoc reversal = invoice;
  reversal.pdate = ctx.today;
  reversal.typ = "RV";
  reversal.src = "VF11";
  reversal.rev_of = invoice.doc;
  reversal.rev_year = invoice.year;
  reversal.rev_by.clear();
  // Amounts in both currencies and the quantity change sign, so a receivable of 122.00 becomes
  // −122.00 and revenue of −100.00 becomes 100.00.
  for (Line& l : reversal.lines) {
    l.amt = -l.amt;
    l.amt_dc = -l.amt_dc;
    l.qty = -l.qty;
  }
  Result<std::string> doc = post_document(state, std::move(reversal));
  if (!doc) return Err(doc.error());

  // Gathers the open partner lines of the invoice and of the reversal, which is now the last
  // entry. They cancel out, and clearing them together under the reversal's number leaves no open
  // item. This has to follow the posting, which supplies that number.
  std::vector<ItemPos> items = uncleared_partner_lines(state.journal, entry);
  const std::vector<ItemPos> own = uncleared_partner_lines(state.journal, state.journal.size() - 1);
  items.insert(items.end(), own.begin(), own.end());
  set_clearing(state, items, *doc, ctx.today);
  // The link in the other direction. The year goes with it because a document number alone is not
  // unique across years.
  state.journal.mut(entry).rev_by = *doc;
  state.journal.mut(entry).rev_year = state.journal.back().year;

  // The id was already found above, so the lookup is not checked again.
  Bill& cancelled = **require_mut<Bill>(state, *bill_id);
  cancelled.cancelled = true;
  Dlv* dlv = find_mut<Dlv>(state, cancelled.dlv);
  if (dlv) dlv->bill.clear();
  // If the order no longer exists there are no quantities to give back, and the cancellation
  // stands all the same.
  if (const So* so = find<So>(std::as_const(state), cancelled.so)) {
    change_order(state, state.sos.index_of(so), [&](So& order) {
      for (const BillItem& b : cancelled.items) {
        // Takes off what this bill had added: 10 billed less 4 cancelled leaves 6.
        if (SoItem* it = billed_item(order, dlv, b)) it->bill_qty = round_qty(it->bill_qty - b.qty);
      }
    });
  }

  TxResult r = new_tx_result(fill(lang_text("Fattura {} annullata (documento {})",
                                            "Billing document {} cancelled (document {})"),
                                  cancelled.id, *doc));
  return with_doc_link(std::move(r), "JE", entry_key(state.journal.back()));
}
