/*
 * Checks the ME2N list by entering orders, receipts and invoices through their own transactions
 * and comparing whole result rows. The entries build on one another: ME21N creates the order, MIGO
 * and MIRO then refer to it by number, and ME2N reads the quantities they left. A second test
 * covers a client with nothing to list.
 */
#include "reports/purchase_orders.h"

#include <gtest/gtest.h>

#include "support/mm_client.h"

namespace {

using mm_test::kSupplier;
using mm_test::must;
using mm_test::run;
using nlohmann::json;

json row(const char* po, const char* item, const char* mat, const char* text, double qty,
         double price, double gr, double ir, double open) {
  return {{"po", po},   {"item", item},   {"supp", kSupplier}, {"mat", mat}, {"text", text},
          {"qty", qty}, {"price", price}, {"gr", gr},          {"ir", ir},   {"open", open}};
}

TEST(PurchaseOrderList, ListsEveryItemNewestOrderFirstWithItsOpenQuantity) {
  LangScope en(Lang::en);
  State s = mm_test::client();
  // Order 1: ten sheets, a third of them received (MIGO keeps 3.333) and two invoiced; four valves,
  // over-delivered within the tolerance. Order 2: a service on a cost center, nothing received.
  must(s, "ME21N",
       {{"supp", kSupplier},
        {"items", json::array({{{"mat", "RM101"}, {"qty", 10}, {"price", 10}},
                               {{"mat", "TG101"}, {"qty", 4}, {"price", 5}}})}});
  must(s, "MIGO",
       {{"mvt", "101"},
        {"po", "4500000001"},
        {"items",
         json::array({{{"item", "10"}, {"qty", 3.3333}}, {{"item", "20"}, {"qty", 4.4}}})}});
  must(s, "MIRO", {{"po", "4500000001"}, {"items", json::array({{{"item", "10"}, {"qty", 2}}})}});
  must(s, "ME21N",
       {{"supp", kSupplier},
        {"items",
         json::array({{{"text", "Consulting"}, {"cc", "10101101"}, {"qty", 1}, {"price", 250}}})}});

  Result<TxResult> r = run(s, "ME2N", json::object());
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'I');
  EXPECT_EQ(r->main->title, "Purchase orders (ME2N)");
  // Orders run backwards, but the items within one keep their own order. Open is ordered less
  // received, so 10 - 3.333 = 6.667, and it stops at zero: 4 valves with 4.4 received give 0, not
  // -0.4. The 2 invoiced do not touch it.
  EXPECT_EQ(r->main->rows,
            (std::vector<json>{
                row("4500000002", "10", "", "Consulting", 1, 250, 0, 0, 1),
                row("4500000001", "10", "RM101", "Steel sheet", 10, 10, 3.333, 2, 6.667),
                row("4500000001", "20", "TG101", "Valve", 4, 5, 4.4, 0, 0),
            }));
  EXPECT_EQ(r->message, "3 rows selected");
  EXPECT_TRUE(r->calc.empty());
}

TEST(PurchaseOrderList, AClientWithoutOrdersOrItemsListsNothing) {
  LangScope it(Lang::it);
  State s = mm_test::client();
  EXPECT_EQ(run(s, "ME2N", json::object())->message, "0 righe selezionate");
  // No transaction saves an order without items; a client file can hold one.
  Po empty;
  empty.id = "4500000009";
  empty.supp = kSupplier;
  // The client now holds an order, but rows come from items and it has none, so the list stays
  // empty.
  s.pos.push_back(empty);
  TxResult r = *run(s, "ME2N", json::object());
  EXPECT_EQ(r.main->title, "Ordini d'acquisto (ME2N)");
  EXPECT_TRUE(r.main->rows.empty());
}

}  // namespace
