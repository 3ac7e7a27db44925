// A client with one complete purchase-to-pay and one complete order-to-cash road, each step run
// through its transaction on the sales tests' client (company 1010, supplier 10300001, customer
// 10300002, materials RM101 at 10.00 and FG102 with 10 in stock at a sales price of 100.00):
//   ME51N 10 RM101 -> ME21N from the requisition -> MIGO 101 -> MIRO -> F-53 paying the invoice
//   VA01 2 FG102 -> VL01N with goods issue -> VF01 -> F-28 clearing the invoice
// The numbers of every document are kept, so tests name them rather than guess them.
#pragma once

#include <string>

#include "model/journal.h"
#include "model/lookups.h"
#include "model/references.h"
#include "support/sd_client.h"

namespace road {

using sd_test::json;
using sd_test::must;

struct Road {
  State s;
  // procure to pay; the journal entries as "company/number"
  std::string pr, po, gr, gr_je, invoice, payment;
  // order to cash
  std::string so, dlv, gi, gi_je, bill, bill_je, receipt;
};

inline std::string last_entry(const State& s) {
  return s.journal.empty() ? "" : entry_ref(s.journal.back().company, s.journal.back().doc);
}

inline std::string first_doc(const TxResult& r) { return r.docs.empty() ? "" : r.docs[0].id; }

inline const Road& road() {
  static const Road built = [] {
    Road r;
    r.s = sd_test::client();
    State& s = r.s;
    r.pr = first_doc(
        must(s, "ME51N",
             {{"items", json::array({{{"mat", "RM101"}, {"qty", 10}, {"plant", "1010"}}})}}));
    r.po = first_doc(must(s, "ME21N", {{"supp", sd_test::kSupplier}, {"pr", r.pr}}));
    must(s, "MIGO", {{"mvt", "101"}, {"po", r.po}});
    r.gr = s.matdocs.back().id;
    r.gr_je = s.matdocs.back().fi_doc;
    must(s, "MIRO", {{"po", r.po}, {"ref", "INV-7"}});
    r.invoice = last_entry(s);
    must(s, "F-53", {{"bp", sd_test::kSupplier}});
    r.payment = last_entry(s);

    r.so = sd_test::order(s, sd_test::kCustomer, json::array({{{"mat", "FG102"}, {"qty", 2}}}));
    r.dlv = sd_test::deliver(s, r.so);
    if (const Dlv* d = find<Dlv>(std::as_const(s), r.dlv)) {
      r.gi = d->pgi_doc;
      if (const MatDoc* gi = find_goods_issue(s, *d)) r.gi_je = gi->fi_doc;
    }
    must(s, "VF01", {{"dlv", r.dlv}});
    if (!s.bills.empty()) {
      r.bill = s.bills.back().id;
      r.bill_je = s.bills.back().fi_doc;
    }
    must(s, "F-28", {{"bp", sd_test::kCustomer}});
    r.receipt = last_entry(s);
    return r;
  }();
  return built;
}

}  // namespace road
