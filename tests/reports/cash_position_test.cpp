#include "reports/cash_position.h"

#include <gtest/gtest.h>

#include "support/lang_scope.h"
#include "support/mm_client.h"

namespace {

using fi_client::invoice;
using fi_client::kCustomer;
using fi_client::run;
using mm_test::must;
using nlohmann::json;

// Today is 2025-03-15; an invoice dated `ddate` with `terms` days is due on their sum.
json due_in(const char* ddate, int terms) { return {{"ddate", ddate}, {"terms", terms}}; }

json gl_transfer(const char* debit, const char* credit, double amt) {
  return {{"company", "1010"},
          {"lines", json::array({{{"gl", debit}, {"dc", "S"}, {"amt", amt}},
                                 {{"gl", credit}, {"dc", "H"}, {"amt", amt}}})}};
}

// Company 1010: customer items due yesterday (200), today (100), in 7 (300), 27 (400) and 28
// days (500); a supplier item of 1,000.00 due in 10 days; a customer item of 50 paid by F-28,
// which leaves 50 in the bank and the item cleared; 30 moved from in-transit to unassigned
// incoming; a bank posting to ledger 2L alone and an invoice of company 1710, both left out.
State cash_client() {
  State s = fi_client::with_partners();
  invoice(s, "FB70", 200, due_in("2025-03-13", 1));
  invoice(s, "FB70", 100, due_in("2025-03-14", 1));
  invoice(s, "FB70", 300, due_in("2025-03-15", 7));
  invoice(s, "FB70", 400, due_in("2025-03-15", 27));
  invoice(s, "FB70", 500, due_in("2025-03-15", 28));
  invoice(s, "FB60", 1000, due_in("2025-03-15", 10));
  const std::string paid = invoice(s, "FB70", 50);
  must(s, "F-28", {{"company", "1010"}, {"bp", kCustomer}, {"docs", paid}});
  must(s, "FB50", gl_transfer("11001020", "11001010", 30));
  json local = gl_transfer("11001000", "41000000", 999);
  local["ledger"] = "2L";
  must(s, "FB50L", local);
  invoice(s, "FB70", 777, {{"company", "1710"}});
  return s;
}

json row(const char* grp, json b0, json b1, json b2, json b3, json b4, json tot) {
  return {{"grp", grp}, {"b0", b0}, {"b1", b1}, {"b2", b2}, {"b3", b3}, {"b4", b4}, {"tot", tot}};
}

TEST(CashPosition, BucketsOpenItemsByDueDateAndCumulatesTheLiquidity) {
  LangScope en(Lang::en);
  State s = cash_client();
  Result<TxResult> r = run(s, "FF7A", {{"company", "1010"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'I');
  EXPECT_EQ(r->message, "6 rows selected");
  EXPECT_EQ(r->main->title, "Cash position and liquidity forecast 1010 as of 2025-03-15");
  std::vector<std::string> labels;
  for (const ReportCol& c : r->main->cols) labels.push_back(c.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Gruppo/Group", "Overdue", "Week 1", "Week 2",
                                              "Week 3-4", "Later", "Totale/Total"}));
  EXPECT_EQ(r->main->rows,
            (std::vector<json>{
                row("Bank balance (11001000)", 50, 0, 0, 0, 0, 50),
                row("Outgoing in transit (11001010)", -30, 0, 0, 0, 0, -30),
                row("Unassigned incoming (11001020)", 30, 0, 0, 0, 0, 30),
                row("Expected customer receipts", 200, 100, 300, 400, 500, 1500),
                row("Expected supplier payments", 0, 0, -1000, 0, 0, -1000),
                // 50 - 30 + 30 + 200, then each bucket's receipts and payments on top.
                row("Projected liquidity (cumulative)", 250, 350, -350, 50, 550, 550),
            }));
  ASSERT_EQ(r->calc.size(), 1u);
  EXPECT_TRUE(r->docs.empty());
  EXPECT_TRUE(r->data.is_null());
}

TEST(CashPosition, AnUnreadableDueDateCountsAsOverdue) {
  State s = fi_client::with_partners();
  invoice(s, "FB70", 100, due_in("2025-03-15", 40));
  // No transaction writes such a date; an imported or hand-edited client file can hold one.
  s.journal.mut_back().lines.front().due = "31.12.2024";
  TxResult r = *run(s, "FF7A", json::object());
  EXPECT_EQ(r.main->rows[3], row("Incassi attesi clienti", 100, 0, 0, 0, 0, 100));
}

TEST(CashPosition, AnUnknownCompanyOrAClientWithoutPostingsGivesZeros) {
  LangScope en(Lang::en);
  struct Case {
    State client;
    const char* company;
    const char* title;
  };
  const Case cases[] = {
      {cash_client(), "9999", "Cash position and liquidity forecast 9999 as of 2025-03-15"},
      {fi_client::with_partners(), "",
       "Cash position and liquidity forecast 1010 as of 2025-03-15"},
  };
  for (Case c : cases) {
    TxResult r = *run(c.client, "FF7A", {{"company", c.company}});
    EXPECT_EQ(r.message, "6 rows selected");
    EXPECT_EQ(r.main->title, c.title);
    for (const json& row : r.main->rows) {
      for (const char* k : {"b0", "b1", "b2", "b3", "b4", "tot"}) EXPECT_EQ(row[k], 0) << row;
    }
  }
}

TEST(CashPosition, BucketLabelsFollowTheLanguage) {
  LangScope it(Lang::it);
  State s = fi_client::with_partners();
  TxResult r = *run(s, "FF7A", json::object());
  EXPECT_EQ(r.message, "6 righe selezionate");
  EXPECT_EQ(r.main->cols[1].label, "Scaduto");
  EXPECT_EQ(r.main->cols[5].label, "Oltre");
  EXPECT_EQ(r.main->rows[5]["grp"], "Liquidità prevista (cumulata)");
}

}  // namespace
