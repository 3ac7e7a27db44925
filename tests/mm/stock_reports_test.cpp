/*
 * Checks two read-only reports on one prepared state: MMBE, which lists stock and its value, and
 * MB51, which lists the items of material documents. The state is built by posting transactions
 * through the client and then adjusted by hand where a test needs data those postings would not
 * leave. Each test passes it to the report function, then compares rows, totals and messages as
 * exact values. The document numbers expected from MB51 therefore depend on the order of the
 * postings in the setup.
 */
#include "mm/stock_reports.h"

#include <gtest/gtest.h>

#include "support/mm_client.h"

namespace {

using namespace mm_test;

// The reference points into r, so r has to outlive its use, and r.main must be set: a failed or
// table-less result cannot be passed here.
const std::vector<nlohmann::json>& rows(const TxResult& r) { return r.main->rows; }

// Keeps the rows' order, which the tests rely on. Only text columns work: at() throws on a key the
// row lacks and get<std::string>() on a number such as qty.
std::vector<std::string> column(const TxResult& r, const char* key) {
  std::vector<std::string> out;
  for (const json& row : rows(r)) out.push_back(row.at(key).get<std::string>());
  return out;
}

// RM101 (moving 10.00) 8 in 0001 after an issue of 2 and 3 in 0002 of plant 1710, FG101
// (standard 10.00) issued down to 0, TG101 (moving 5.00) 4.5 in 0001. RM101's price and value
// are then set in both companies as invoices may leave them.
State with_movements() {
  State s = client();
  // Each put_stock posts one material document. With the two issues below that makes six,
  // 4900000001 to 4900000006 in this order, so a posting added or moved here shifts the numbers
  // the MB51 test expects.
  put_stock(s, "RM101", 10);
  put_stock(s, "FG101", 1);
  put_stock(s, "TG101", 4.5);
  put_stock(s, "RM101", 3, "0002", "1710");
  must(s, "MIGO", {{"mvt", "201"}, {"material", "RM101"}, {"qty", 2}, {"cc", "10101101"}});
  must(s, "MIGO", {{"mvt", "551"}, {"material", "FG101"}, {"qty", 1}, {"cc", "10101101"}});
  // Index 0 has to be RM101. The values are deliberately not quantity × price: 8 × 10.13 is 81.04
  // against 81, and 3 × 10.13 is 30.39 against 30.38, so a report that multiplied would be caught.
  s.materials.mut(0).vals = {{"1010", 10.13, 81}, {"1710", 10.13, 30.38}};
  return s;
}

// Any code other than MMBE runs MB51. The state is const, so one state can serve several reports
// in a test.
Result<TxResult> report(const State& s, std::string_view code, const json& params) {
  ReportCtx ctx{"STUDENT", kToday, s};
  return code == "MMBE" ? tx_mmbe(ctx, params, "") : tx_mb51(ctx, params, "");
}

TEST(Mmbe, ValuesEachStockEntryAtItsMaterialsPrice) {
  LangScope en(Lang::en);
  const State s = with_movements();
  Result<TxResult> r = report(s, "MMBE", json::object());
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'I');
  // Four entries were stocked, but FG101 is down to 0 and gets no row.
  EXPECT_EQ(r->message, "3 rows selected");
  EXPECT_TRUE(r->docs.empty());
  EXPECT_TRUE(r->tables.empty());
  ASSERT_TRUE(r->main);
  EXPECT_EQ(r->main->title, "Stock overview");
  EXPECT_EQ(r->main->cols, (std::vector<ReportCol>{{"mat", "Materiale/Material", 's'},
                                                   {"desc", "Descr./Description", 's'},
                                                   {"plant", "Div./Plant", 's'},
                                                   {"sloc", "Mag./SLoc", 's'},
                                                   {"qty", "Libero/Unrestricted", 'n'},
                                                   {"uom", "UM", 's'},
                                                   {"price", "Prezzo/Price", 'a'},
                                                   {"ctrl", "Ctrl", 's'},
                                                   {"value", "Valore/Value", 'a'}}));
  const std::vector<json> expected = {
      {{"mat", "RM101"},
       {"desc", "Steel sheet"},
       {"plant", "1010"},
       {"sloc", "0001"},
       {"qty", 8.0},
       {"uom", "PC"},
       {"price", 10.13},
       {"ctrl", "V"},
       {"value", 81.0}},  // what the company's stock is worth, not 8 × 10.13
      {{"mat", "TG101"},
       {"desc", "Valve"},
       {"plant", "1010"},
       {"sloc", "0001"},
       {"qty", 4.5},
       {"uom", "EA"},
       {"price", 5.0},
       {"ctrl", "V"},
       {"value", 22.5}},
      {{"mat", "RM101"},
       {"desc", "Steel sheet"},
       {"plant", "1710"},
       {"sloc", "0002"},
       {"qty", 3.0},
       {"uom", "PC"},
       {"price", 10.13},
       {"ctrl", "V"},
       {"value", 30.38}},
  };
  EXPECT_EQ(rows(*r), expected);
  // Each company values its plants' stock in its own currency: never one sum of both.
  EXPECT_EQ(r->calc, (std::vector<std::string>{
                         "Stock value 1010 = Σ quantity × price (standard S or moving average V) = "
                         "103.50 EUR",
                         "Stock value 1710 = Σ quantity × price (standard S or moving average V) = "
                         "30.38 USD"}));

  Result<TxResult> one = report(s, "MMBE", {{"material", "RM101"}});
  EXPECT_EQ(column(*one, "plant"), (std::vector<std::string>{"1010", "1710"}));
  // Has to precede the next report, whose message, title and calculation line are expected in
  // Italian.
  LangScope it(Lang::it);
  Result<TxResult> none = report(s, "MMBE", {{"material", "FG101"}});
  EXPECT_EQ(none->message, "0 righe selezionate");
  EXPECT_EQ(none->main->title, "Panoramica stock");
  // With no rows there is no company to total, so a single line remains, without company code or
  // currency.
  EXPECT_EQ(none->calc, std::vector<std::string>{
                            "Valore stock = Σ quantità × prezzo (standard S o medio mobile V) = "
                            "0,00"});
  // A filter on an unknown material gives an empty list, not an error; the error is kept for stock
  // whose material is missing, as the next test shows.
  EXPECT_TRUE(rows(*report(s, "MMBE", {{"material", "NOPE"}})).empty());
}

TEST(Mmbe, FailsOnStockOfAMaterialThatIsNotInTheMaster) {
  LangScope en(Lang::en);
  State s = with_movements();
  // Written straight into the stock, so the state holds an entry with no material behind it.
  s.stock.push_back({"GHOST", "1010", "0001", 1});
  for (const json& p : {json::object(), json{{"material", "GHOST"}}}) {
    Result<TxResult> r = report(s, "MMBE", p);
    ASSERT_FALSE(r) << p;
    EXPECT_EQ(r.error(), "Material GHOST does not exist");
  }
  // The filter leaves the GHOST entry out before its material is looked up, so one bad entry does
  // not block reports on other materials.
  EXPECT_TRUE(report(s, "MMBE", {{"material", "RM101"}}));
}

TEST(Mb51, ListsItemsNewestDocumentFirstWithWhatTheyReferTo) {
  LangScope en(Lang::en);
  State s = with_movements();
  // TG101 stands on two lines so that one receipt holds the same material twice, with quantities 2
  // and 1 to tell them apart.
  const std::string po = must(s, "ME21N",
                              {{"supp", kSupplier},
                               {"items", json::array({{{"mat", "TG101"}, {"qty", 2}},
                                                      {{"mat", "RM101"}, {"qty", 1}},
                                                      {{"mat", "TG101"}, {"qty", 1}}})}})
                             .docs.at(0)
                             .id;
  must(s, "MIGO", {{"mvt", "101"}, {"po", po}});
  // A delivery's goods issue, as shipping records it.
  MatDoc issue;
  issue.id = "4900000099";
  issue.date = "2025-03-16";
  issue.mvt = "601";
  issue.items = {{"TG101", "1010", "0001", -1, -5, "", "", "", "", "80000001", ""}};
  // Appended directly, so no stock moves and no journal entry arises. It has the highest number
  // and is also last in the list, hence first in the report.
  s.matdocs.push_back(issue);

  Result<TxResult> r = report(s, "MB51", json::object());
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->main->title, "Material documents (MB51)");
  EXPECT_EQ(r->main->cols.size(), 10u);
  EXPECT_EQ(r->main->cols[1], (ReportCol{"date", "Data/Date", 'd'}));
  EXPECT_EQ(r->message, "10 rows selected");
  // With their year, but for the hand-made issue, whose record has none.
  EXPECT_EQ(column(*r, "md"),
            (std::vector<std::string>{"4900000099", "4900000007/2025", "4900000007/2025",
                                      "4900000007/2025", "4900000006/2025", "4900000005/2025",
                                      "4900000004/2025", "4900000003/2025", "4900000002/2025",
                                      "4900000001/2025"}));
  // Documents are reversed but their items are not: row 1 is the receipt's first item, 2 pieces at
  // 5.00 = 10.00. The material column cannot show this, as TG101, RM101, TG101 reads the same both
  // ways.
  const json& receipt = rows(*r)[1];
  EXPECT_EQ(receipt, (json{{"md", "4900000007/2025"},
                           {"date", kToday},
                           {"mvt", "101"},
                           {"mat", "TG101"},
                           {"plant", "1010"},
                           {"sloc", "0001"},
                           {"qty", 2.0},
                           {"amt", 10.0},
                           {"ref", po},
                           {"fi", "1010/500000001/2025"}}));
  // One column serves every kind of reference: the delivery for the hand-made issue, the purchase
  // order for the receipt's three items, the cost center for the two issues, and nothing for the
  // initial stock.
  EXPECT_EQ(column(*r, "ref"), (std::vector<std::string>{"80000001", po, po, po, "10101101",
                                                         "10101101", "", "", "", ""}));
  EXPECT_EQ(column(*r, "mat"),
            (std::vector<std::string>{"TG101", "TG101", "RM101", "TG101", "FG101", "RM101", "RM101",
                                      "TG101", "FG101", "RM101"}));

  // The filter works on items, not documents: the receipt keeps its two TG101 items and loses the
  // RM101 one between them.
  Result<TxResult> tg = report(s, "MB51", {{"material", "TG101"}});
  EXPECT_EQ(column(*tg, "md"), (std::vector<std::string>{"4900000099", "4900000007/2025",
                                                         "4900000007/2025", "4900000003/2025"}));
  // Issues keep their minus sign.
  EXPECT_EQ(rows(*tg)[0]["qty"], -1.0);
  EXPECT_EQ(rows(*tg)[0]["fi"], "");
}

}  // namespace
