// The dashboard is computed anew on every request in one pass over each list it reads; the
// journal pass looks accounts up through one index of the chart, so the cost is linear in the
// client.
//
// The profit and loss reads the documents of all ledgers (ledger "") of the year only, so that a
// local-ledger adjustment does not count twice; open items, overdue items and the bank read every
// document of the company, whatever its year or ledger, as they are balances to date.
#include "reports/kpis.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "mm/stock.h"
#include "model/accounts.h"
#include "model/lookups.h"
#include "util/dates.h"
#include "util/format.h"

namespace {

using nlohmann::json;

struct MonthSums {
  double rev = 0.0;
  double cost = 0.0;
};

// Rounded to cents, and a zero without its sign: a sum that comes back to nothing, or a tiny
// credit, is 0.0 in the reply rather than -0.0.
double cents(double x) { return round_cents(x) + 0.0; }

bool is_revenue_account(std::string_view gl) {
  return gl.substr(0, 1) == "4" || gl.substr(0, 2) == "72";
}

// Every id that some entry of the chart gives the reconciliation kind: should the chart hold an
// id twice, either entry makes its lines open items of that kind.
std::set<std::string_view> accounts_with_recon(const std::vector<GlAccount>& chart,
                                               std::string_view recon) {
  std::set<std::string_view> ids;
  for (const GlAccount& a : chart) {
    if (a.recon == recon) ids.insert(a.id);
  }
  return ids;
}

double stock_value(const State& s) {
  std::map<std::string_view, const Material*> materials;
  for (const Material& m : s.materials) materials.emplace(m.id, &m);  // the first of an id wins
  double value = 0.0;
  for (const Stock& st : s.stock) {
    auto m = materials.find(st.mat);
    if (m != materials.end()) value += st.qty * valuation_price(*m->second);
  }
  return value;
}

json worklists(const State& s) {
  int64_t blocked = 0, credit_blocked = 0, open_receipts = 0, to_bill = 0, to_deliver = 0;
  for (const JDoc& d : s.journal) {
    for (const Line& l : d.lines) blocked += l.block == "R" && l.clr.empty();
  }
  for (const So& so : s.sos) {
    if (so.credit_block) {
      ++credit_blocked;
      continue;
    }
    for (const SoItem& it : so.items) {
      if (it.dlv_qty < it.qty) {
        ++to_deliver;
        break;
      }
    }
  }
  for (const Po& po : s.pos) {
    for (const PoItem& it : po.items) open_receipts += it.gr_qty < it.qty;
  }
  for (const Dlv& d : s.dlvs) to_bill += !d.pgi_doc.empty() && d.bill.empty();
  return {{"blocked_invoices", blocked},
          {"credit_blocked_orders", credit_blocked},
          {"deliveries_to_bill", to_bill},
          {"open_goods_receipts", open_receipts},
          {"orders_to_deliver", to_deliver}};
}

json counts(const State& s) {
  auto n = [](const auto& list) { return static_cast<int64_t>(list.size()); };
  return {{"assets", n(s.assets)},       {"bp", n(s.bps)}, {"docs", n(s.journal)},
          {"materials", n(s.materials)}, {"po", n(s.pos)}, {"so", n(s.sos)}};
}

}  // namespace

json build_kpis(const State& state, std::string_view date) {
  const std::string company = state.companies.empty() ? std::string() : state.companies[0].code;
  const int32_t year = year_of_date(date);
  const ChartIndex chart = index_chart(state.gl);
  const std::set<std::string_view> ar = accounts_with_recon(state.gl, "AR");
  const std::set<std::string_view> ap = accounts_with_recon(state.gl, "AP");

  double revenue = 0.0, expenses = 0.0, ar_open = 0.0, ar_overdue = 0.0, ap_open = 0.0;
  double bank = 0.0;
  std::map<int32_t, MonthSums> months;
  for (const JDoc& d : state.journal) {
    if (d.company != company) continue;
    const bool pnl = d.year == year && d.ledger.empty();
    for (const Line& l : d.lines) {
      if (l.gl == kBankAccount) bank += l.amt;
      if (l.clr.empty()) {
        if (ar.count(l.gl)) {
          ar_open += l.amt;
          if (!l.due.empty() && l.due < date) ar_overdue += l.amt;
        }
        if (ap.count(l.gl)) ap_open += l.amt;
      }
      if (!pnl) continue;
      const GlAccount* account = find_account(chart, l.gl);
      if (!account || account->typ != "PL") continue;
      MonthSums& m = months[date_month(d.pdate)];
      if (is_revenue_account(l.gl)) {
        m.rev -= l.amt;
        revenue -= l.amt;
      } else {
        m.cost += l.amt;
        expenses += l.amt;
      }
    }
  }

  json series = json::array();
  for (const auto& [month, sums] : months)
    series.push_back({{"cost", cents(sums.cost)}, {"m", month}, {"rev", cents(sums.rev)}});
  return {
      {"ap_open", cents(-ap_open)},
      {"ar_open", cents(ar_open)},
      {"ar_overdue", cents(ar_overdue)},
      {"bank", cents(bank)},
      {"company", company},
      {"counts", counts(state)},
      {"expenses", cents(expenses)},
      {"months", std::move(series)},
      {"profit", cents(revenue - expenses)},
      {"revenue", cents(revenue)},
      {"stock_value", cents(stock_value(state))},
      {"todos", worklists(state)},
      {"year", year},
  };
}
