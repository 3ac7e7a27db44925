// Every position and total belongs to one company, one date and one currency: the cash position
// and the dashboard's bank stand at the key date with later lines in the bucket of their date,
// and the dashboard's stock is the company's own, as its inventory accounts hold it.
#include <gtest/gtest.h>

#include "reports/kpis.h"
#include "support/lang_scope.h"
#include "support/mm_client.h"
#include "support/runner_client.h"
#include "util/format.h"

namespace company_figures {

using nlohmann::json;
using runner_client::against_bank;
using runner_client::must;

// The balance of an account of the company in the leading ledger, on lines dated up to `day`.
double balance_at(const State& s, std::string_view company, std::string_view gl,
                  std::string_view day) {
  double sum = 0.0;
  for (const JDoc& d : s.journal) {
    if (d.company != company || d.pdate > day || !(d.ledger.empty() || d.ledger == "0L")) continue;
    for (const Line& l : d.lines) {
      if (l.gl == gl) sum += l.amt;
    }
  }
  return round_cents(sum);
}

// 100 paid from the bank today and 100 more dated 12-31: today's position holds the first, the
// later payment stands in the bucket of its date.
TEST(CompanyFigures, TheBankPositionIsThatOfTheKeyDate) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  must(s, "FB50", {{"lines", against_bank("63000000", 100, {{"cc", "10101101"}})}});
  must(s, "FB50",
       {{"pdate", "2025-12-31"}, {"lines", against_bank("63000000", 100, {{"cc", "10101101"}})}});
  const TxResult r = must(s, "FF7A", {{"company", "1010"}});
  const json& bank = r.main->rows.at(0);
  ASSERT_EQ(bank["grp"], "Bank balance (11001000)");
  EXPECT_EQ(bank["b0"], balance_at(s, "1010", "11001000", fi_client::kToday));
  EXPECT_EQ(bank["b0"], -100.0);
  EXPECT_EQ(bank["b4"], -100.0);
  EXPECT_EQ(bank["tot"], -200.0);
  const json& projected = r.main->rows.back();
  EXPECT_EQ(projected["b0"], -100.0);
  EXPECT_EQ(projected["b4"], -200.0);

  for (const char* day : {"2025-03-15", "2025-12-30", "2025-12-31"}) {
    EXPECT_EQ(build_kpis(s, day)["bank"], balance_at(s, "1010", "11001000", day)) << day;
  }
}

// Stock in both companies' plants: the dashboard of 1010 values its own plant's stock, which its
// inventory accounts hold, in euros.
TEST(CompanyFigures, TheDashboardsStockIsTheCompanysOwn) {
  State s = mm_test::client();
  must(s, "MIGO", {{"mvt", "561"}, {"material", "FG101"}, {"qty", 10}, {"plant", "1010"}});
  must(s, "MIGO", {{"mvt", "561"}, {"material", "FG101"}, {"qty", 5}, {"plant", "1710"}});
  const double inventory = balance_at(s, "1010", "13200000", "9999-12-31");
  EXPECT_EQ(inventory, 100.0);
  EXPECT_EQ(build_kpis(s, fi_client::kToday)["stock_value"], inventory);
}

}  // namespace company_figures
