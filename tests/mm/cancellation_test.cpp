// Cancellation of material documents (MBST) on the materials tests' client.
#include "mm/cancellation.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "mm/stock.h"
#include "model/accounts.h"
#include "model/check.h"
#include "model/lookups.h"
#include "model/references.h"
#include "model/valuation.h"
#include "support/mm_client.h"
#include "util/format.h"

namespace {

using namespace mm_test;
using fi_client::expect_refusals;

using StockKey = std::tuple<std::string, std::string, std::string>;
// Stock by key, leaving out entries at 0: an entry is never removed once made.
std::map<StockKey, double> stock_of(const State& s) {
  std::map<StockKey, double> out;
  for (const Stock& e : s.stock) {
    if (e.qty != 0) out[{e.mat, e.plant, e.sloc}] = e.qty;
  }
  return out;
}

std::string last_md(const State& s) { return s.matdocs.back().id; }

// Each kind of movement is undone: stock, order and purchase order quantities as they were, a
// new document of the reverse movement with the items turned round, and the journal entry
// reversed line by line in an entry of its own document type.
TEST(Mbst, CancelsEveryKindOfMovement) {
  LangScope en(Lang::en);
  struct Case {
    const char* label;
    json params;
    const char* reverse;
  };
  const Case cases[] = {
      {"initial entry", {{"mvt", "561"}, {"material", "TG101"}, {"qty", 4}}, "562"},
      {"issue to cost center",
       {{"mvt", "201"}, {"material", "RM101"}, {"qty", 3}, {"cc", "10101101"}},
       "202"},
      {"issue to order",
       {{"mvt", "261"}, {"material", "RM101"}, {"qty", 4}, {"order", "1000001"}},
       "262"},
      {"scrapping", {{"mvt", "551"}, {"material", "RM101"}, {"qty", 1}, {"cc", "10101101"}}, "552"},
      {"transfer",
       {{"mvt", "311"}, {"material", "RM101"}, {"qty", 3}, {"sloc", "0001"}, {"to_sloc", "0002"}},
       "312"},
      {"inventory surplus", {{"mvt", "701"}, {"material", "RM101"}, {"counted", 12}}, "702"},
      {"inventory shortage", {{"mvt", "701"}, {"material", "RM101"}, {"counted", 7}}, "703"},
      {"receipt for order", {{"mvt", "101"}, {"order", "1000001"}, {"qty", 2}}, "102"},
      {"receipt for purchase order", {{"mvt", "101"}, {"po", "4500000001"}}, "102"},
  };
  State start = client();
  put_stock(start, "RM101", 10);
  start.orders.push_back(production_order());
  order_po(start, json::array({{{"mat", "FG101"}, {"qty", 5}, {"price", 12}}}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    State s = start;
    must(s, "MIGO", c.params);
    const MatDoc md = s.matdocs.back();
    const size_t entries = s.journal.size();

    Result<TxResult> r = run(s, "MBST", {{"matdoc", md.id}});
    ASSERT_TRUE(r) << r.error();
    const MatDoc& cancel = s.matdocs.back();
    EXPECT_EQ(r->message,
              "Document " + md.id + " cancelled with " + cancel.id + " (mvt " + c.reverse + ")");
    EXPECT_EQ(stock_of(s), stock_of(start));
    EXPECT_EQ(s.orders, start.orders);
    EXPECT_EQ(s.pos, start.pos);
    EXPECT_EQ(s.matdocs[s.matdocs.size() - 2].cancelled_by, cancel.id);
    EXPECT_EQ(cancel.mvt, c.reverse);
    EXPECT_EQ(cancel.text, "Cancel " + md.id);
    EXPECT_EQ(cancel.date, fi_client::kToday);
    EXPECT_EQ(cancel.cancelled_by, "");
    ASSERT_EQ(cancel.items.size(), md.items.size());
    for (size_t i = 0; i < md.items.size(); ++i) {
      MdItem turned = md.items[i];
      turned.qty = -turned.qty;
      turned.amt = -turned.amt;
      EXPECT_EQ(cancel.items[i], turned);
    }
    if (md.fi_doc.empty()) {
      EXPECT_EQ(s.journal.size(), entries);
      EXPECT_EQ(cancel.fi_doc, "");
      EXPECT_EQ(r->docs, (std::vector<DocLink>{{"MD", cancel.id + "/2025"}}));
      continue;
    }
    ASSERT_EQ(s.journal.size(), entries + 1);
    const JDoc& original = s.journal[entries - 1];
    const JDoc& reversal = s.journal.back();
    EXPECT_EQ(cancel.fi_doc, "1010/" + reversal.doc);
    EXPECT_EQ(r->docs,
              (std::vector<DocLink>{{"MD", cancel.id + "/2025"}, {"JE", cancel.fi_doc + "/2025"}}));
    EXPECT_EQ(reversal.typ, original.typ);
    EXPECT_EQ(reversal.src, "MBST");
    EXPECT_EQ(reversal.rev_of, original.doc);
    EXPECT_EQ(reversal.refr, original.refr);
    EXPECT_EQ(original.rev_by, "");
    ASSERT_EQ(reversal.lines.size(), original.lines.size());
    for (size_t i = 0; i < original.lines.size(); ++i) {
      Line turned = original.lines[i];
      turned.amt = -turned.amt;
      turned.amt_dc = -turned.amt_dc;
      turned.qty = -turned.qty;
      EXPECT_EQ(reversal.lines[i], turned) << i;
    }
  }
}

// What a movement and its cancellation change, and MMBE's value with the inventory accounts, which
// must agree.
struct Standing {
  std::map<StockKey, double> stock;
  RecordList<Po> pos;
  RecordList<Order> orders;
  std::map<std::string, std::pair<double, double>> valued;  // material -> price, value in 1010
  bool operator==(const Standing&) const = default;
};

Standing standing_of(State& s) {
  Standing st{stock_of(s), s.pos, s.orders, {}};
  for (const Material& m : s.materials)
    st.valued[m.id] = {valuation_price(m, "1010"), stock_value(s, m, "1010")};
  Result<TxResult> overview = run(s, "MMBE", json::object());
  EXPECT_TRUE(overview) << overview.error();
  double shown = 0;
  if (overview) {
    for (const json& row : overview->main->rows) shown += row["value"].get<double>();
  }
  double booked = 0;
  for (const JDoc& e : s.journal) {
    for (const Line& l : e.lines) {
      if (is_inventory_account(l.gl)) booked += l.amt;
    }
  }
  EXPECT_EQ(round_cents(shown), round_cents(booked));
  Result<void> sound = check_state(s);
  EXPECT_TRUE(sound) << sound.error();
  return st;
}

// A cancellation of a cancellation does again what the movement did, and so on down the chain:
// stock by storage location, the value and price of the stock, the quantities of purchase
// orders, production orders and their components.
TEST(Mbst, EachCancellationInAChainUndoesTheOneBefore) {
  LangScope en(Lang::en);
  struct Case {
    const char* label;
    json params;
    const char* types;  // of the chain's four cancellations
  };
  const Case cases[] = {
      {"receipt for purchase order", {{"mvt", "101"}, {"po", "4500000001"}}, "102 103 104 105"},
      {"receipt for order", {{"mvt", "101"}, {"order", "1000001"}, {"qty", 2}}, "102 103 104 105"},
      {"issue to cost center",
       {{"mvt", "201"}, {"material", "RM101"}, {"qty", 3}, {"cc", "10101101"}},
       "202 203 204 205"},
      {"issue to order",
       {{"mvt", "261"}, {"material", "RM101"}, {"qty", 4}, {"order", "1000001"}},
       "262 263 264 265"},
      {"transfer",
       {{"mvt", "311"}, {"material", "RM101"}, {"qty", 3}, {"sloc", "0001"}, {"to_sloc", "0002"}},
       "312 313 314 315"},
      {"scrapping",
       {{"mvt", "551"}, {"material", "RM101"}, {"qty", 1}, {"cc", "10101101"}},
       "552 553 554 555"},
      {"initial entry",
       {{"mvt", "561"}, {"material", "TG101"}, {"qty", 4}, {"value", 30}},
       "562 563 564 565"},
      {"inventory surplus",
       {{"mvt", "701"}, {"material", "RM101"}, {"counted", 12}},
       "702 703 704 705"},
      {"inventory shortage",
       {{"mvt", "701"}, {"material", "RM101"}, {"counted", 7}},
       "703 704 705 706"},
  };
  State start = client();
  put_stock(start, "RM101", 10);
  start.orders.push_back(production_order());
  // At 30 against a moving price of 10: the receipt moves the price, its cancellation takes it
  // back.
  order_po(start, json::array({{{"mat", "RM101"}, {"qty", 5}, {"price", 30}}}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    State s = start;
    const Standing before = standing_of(s);
    must(s, "MIGO", c.params);
    const Standing after = standing_of(s);
    ASSERT_NE(after, before);
    std::string types;
    for (int i = 1; i <= 4; ++i) {
      SCOPED_TRACE(i);
      must(s, "MBST", {{"matdoc", matdoc_key(s.matdocs.back())}});
      types += (i > 1 ? " " : "") + s.matdocs.back().mvt;
      EXPECT_TRUE(standing_of(s) == (i % 2 == 1 ? before : after));
    }
    EXPECT_EQ(types, c.types);
  }
}

TEST(Mbst, ACancellationCanItselfBeCancelledButNothingTwice) {
  LangScope en(Lang::en);
  State s = client();
  put_stock(s, "RM101", 10);
  const std::string first = last_md(s);
  must(s, "MBST", {{"matdoc", first}});
  const std::string cancel = last_md(s);
  Result<TxResult> r = run(s, "MBST", {{"matdoc", cancel}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(s.matdocs.back().mvt, "563");
  EXPECT_EQ(stock_qty(s, "RM101", "1010", "0001"), 10);
  expect_refusals(s, {{"MBST", {{"matdoc", first}}, "Document already cancelled"}});
}

TEST(Mbst, RefusalsChangeNothing) {
  LangScope en(Lang::en);
  State s = client();
  put_stock(s, "RM101", 10);
  const std::string receipt = last_md(s);
  must(s, "MIGO",
       {{"mvt", "311"}, {"material", "RM101"}, {"qty", 3}, {"sloc", "0001"}, {"to_sloc", "0002"}});
  const std::string transfer = last_md(s);
  must(s, "MIGO",
       {{"mvt", "201"}, {"material", "RM101"}, {"qty", 2}, {"sloc", "0002"}, {"cc", "10101101"}});
  MatDoc goods_issue;
  goods_issue.id = "4900000099";
  goods_issue.year = 2025;
  goods_issue.mvt = "601";
  s.matdocs.push_back(goods_issue);
  expect_refusals(s,
                  {
                      {"MBST", json::object(), "Fill in required entry field 'Material document'"},
                      {"MBST", {{"matdoc", "123"}}, "Material document 123 does not exist"},
                      {"MBST",
                       {{"matdoc", "4900000099"}},
                       "A delivery's goods issue cannot be reversed in this program"},
                      // 3 moved to 0002, of which 2 were issued since.
                      {"MBST", {{"matdoc", transfer}}, "Insufficient stock for reversal"},
                      // 10 received, 3 of them moved away and 2 issued.
                      {"MBST", {{"matdoc", receipt}}, "Insufficient stock to cancel 10 RM101"},
                  });

  // A posting the engine refuses leaves stock, documents and number ranges as they were, under
  // the runner that keeps what a failing handler did as well.
  State t = client();
  put_stock(t, "RM101", 10);
  const State before = t;
  Result<TxResult> r = run(t, "MBST", {{"matdoc", last_md(t)}}, "2026-01-05");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Posting period 1/2026 is not open for company code 1010 (see OB52)");
  EXPECT_EQ(t, before);
}

// With 10 received in two receipts of 5 and 5 invoiced, one receipt can go and the other then
// cannot; an account-assigned item was received without stock and is cancelled without.
TEST(Mbst, PurchaseOrderReceipts) {
  LangScope en(Lang::en);
  State s = client();
  const std::string po = order_po(
      s, json::array({{{"mat", "RM101"}, {"qty", 10}, {"price", 10}},
                      {{"text", "Service"}, {"qty", 1}, {"price", 80}, {"cc", "10101501"}}}));
  must(s, "MIGO",
       {{"mvt", "101"}, {"po", po}, {"items", json::array({{{"item", "10"}, {"qty", 5}}})}});
  const std::string one = last_md(s);
  must(s, "MIGO",
       {{"mvt", "101"}, {"po", po}, {"items", json::array({{{"item", "10"}, {"qty", 5}}})}});
  const std::string two = last_md(s);
  must(s, "MIRO", {{"po", po}, {"items", json::array({{{"item", "10"}, {"qty", 5}}})}});

  must(s, "MBST", {{"matdoc", one}});
  EXPECT_EQ(s.pos.back().items[0].gr_qty, 5);
  EXPECT_EQ(stock_qty(s, "RM101", "1010", "0001"), 5);
  expect_refusals(s, {{"MBST",
                       {{"matdoc", two}},
                       "Invoice already posted for this receipt: reverse the invoice first"}});

  must(s, "MIGO",
       {{"mvt", "101"}, {"po", po}, {"items", json::array({{{"item", "20"}, {"qty", 1}}})}});
  const RecordList<Stock> stock = s.stock;
  Result<TxResult> r = run(s, "MBST", {{"matdoc", last_md(s)}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(s.pos.back().items[1].gr_qty, 0);
  EXPECT_EQ(s.stock, stock);
  EXPECT_EQ(s.journal.back().lines[0].gl, "61500000");
  EXPECT_EQ(s.journal.back().lines[0].amt, -80);
}

// A receipt cancelled so that what is received equals what is invoiced clears the item's GR/IR
// lines, however many entries stand between them.
TEST(Mbst, CancellingAReceiptDownToWhatIsInvoicedClearsGrIrHoweverFarApart) {
  LangScope en(Lang::en);
  for (int between : {0, 40}) {
    SCOPED_TRACE(between);
    State s = client();
    const std::string po =
        order_po(s, json::array({{{"mat", "RM101"}, {"qty", 10}, {"price", 10}}}));
    const json five = json::array({{{"item", "10"}, {"qty", 5}}});
    must(s, "MIGO", {{"mvt", "101"}, {"po", po}, {"items", five}});
    post_unrelated(s, between);
    must(s, "MIGO", {{"mvt", "101"}, {"po", po}, {"items", five}});
    const std::string second = last_md(s);
    must(s, "MIRO", {{"po", po}, {"items", five}});
    EXPECT_EQ(grir_clearings(s, po, "10"), (std::vector<std::string>{"", "", ""}));
    post_unrelated(s, between);
    must(s, "MBST", {{"matdoc", second}});
    const std::string cancellation = s.journal.back().doc;
    EXPECT_EQ(grir_clearings(s, po, "10"), std::vector<std::string>(4, cancellation));
    EXPECT_TRUE(check_state(s)) << check_state(s).error();
  }
}

// Journal numbers start again every year: the entry of a material document of 2025 shares its
// number with one of 2024, and the cancellation must reverse the 2025 one. (A transfer, which
// posts nothing, keeps the two documents' own numbers apart.)
TEST(Mbst, ReversesTheEntryOfTheDocumentsOwnYear) {
  State s = client();
  must(s, "MIGO", {{"mvt", "561"}, {"material", "RM101"}, {"qty", 7}, {"pdate", "2024-06-01"}});
  must(s, "MIGO",
       {{"mvt", "311"}, {"material", "RM101"}, {"qty", 1}, {"sloc", "0001"}, {"to_sloc", "0002"}});
  must(s, "MIGO", {{"mvt", "561"}, {"material", "RM101"}, {"qty", 3}});
  const MatDoc md = s.matdocs.back();
  ASSERT_EQ(md.year, 2025);
  ASSERT_EQ(s.journal[0].doc, s.journal[1].doc);
  ASSERT_EQ(md.fi_doc, "1010/" + s.journal[1].doc);

  Result<TxResult> r = run(s, "MBST", {{"matdoc", md.id}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(s.journal.back().lines[0].qty, -3);
  EXPECT_EQ(s.journal.back().lines[0].amt, -30);
  EXPECT_EQ(stock_qty(s, "RM101", "1010", "0001"), 6);
}

}  // namespace
