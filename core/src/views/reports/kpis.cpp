// The dashboard is computed anew on every request in one pass over each list it reads; the
// journal pass looks each line's account up once in what it gathered of the chart, so the cost
// is linear in the client.
//
// The profit and loss reads the documents of all ledgers (ledger "") of the year only, so that a
// local-ledger adjustment does not count twice; open items, overdue items and the bank read every
// document of the company, whatever its year, as they are balances to date; the bank reads the
// leading ledger's view up to the day.
#include "reports/kpis.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <unordered_map>

#include "model/accounts.h"
#include "model/valuation.h"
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

// What the figures need to know of an account, gathered from the chart once so that each line
// costs one lookup. The profit-and-loss type is the first entry's of an id, as everywhere; a
// receivable or payable is an id that any entry of the chart gives that reconciliation kind.
struct AccountUse {
  bool pnl = false;
  bool ar = false;
  bool ap = false;
};

std::unordered_map<std::string_view, AccountUse> account_uses(const RecordList<GlAccount>& chart) {
  std::unordered_map<std::string_view, AccountUse> uses;
  uses.reserve(chart.size());
  for (const GlAccount& a : chart) {
    auto [it, first] = uses.try_emplace(a.id);
    if (first) it->second.pnl = a.typ == "PL";
    it->second.ar = it->second.ar || a.recon == "AR";
    it->second.ap = it->second.ap || a.recon == "AP";
  }
  return uses;
}

// The stock of the company's own plants, in its currency, as its inventory accounts hold it: a
// plant is the first company's that names it, as everywhere (model/valuation.h).
double stock_value(const State& s, std::string_view company) {
  std::set<std::string_view> materials;
  double value = 0.0;
  for (const Material& m : s.materials) {
    if (materials.insert(m.id).second) value += ::stock_value(s, m, company);  // the first of an id
  }
  return value;
}

// The blocked invoices are counted in the pass over the journal, which reads every line anyway.
json worklists(const State& s, int64_t blocked) {
  int64_t credit_blocked = 0, open_receipts = 0, to_bill = 0, to_deliver = 0;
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
  const std::unordered_map<std::string_view, AccountUse> uses = account_uses(state.gl);

  double revenue = 0.0, expenses = 0.0, ar_open = 0.0, ar_overdue = 0.0, ap_open = 0.0;
  double bank = 0.0;
  int64_t blocked = 0;  // of every company
  std::map<int32_t, MonthSums> months;
  for (const JDoc& d : state.journal) {
    const bool mine = d.company == company;
    const bool pnl = mine && d.year == year && d.ledger.empty();
    MonthSums* month = nullptr;  // made on the document's first P&L line
    for (const Line& l : d.lines) {
      blocked += l.block == "R" && l.clr.empty();
      if (!mine) continue;
      // The bank as the leading ledger sees it on the day: a parallel ledger's adjustment is not
      // money, and a payment dated tomorrow is not in the bank yet.
      if (l.gl == kBankAccount && (d.ledger.empty() || d.ledger == "0L") && d.pdate <= date) {
        bank += l.amt;
      }
      auto use = uses.find(l.gl);
      if (use == uses.end()) continue;
      if (l.clr.empty()) {
        if (use->second.ar) {
          ar_open += l.amt;
          if (!l.due.empty() && l.due < date) ar_overdue += l.amt;
        }
        if (use->second.ap) ap_open += l.amt;
      }
      if (!pnl || !use->second.pnl) continue;
      if (!month) month = &months[date_month(d.pdate)];
      if (is_revenue_account(l.gl)) {
        month->rev -= l.amt;
        revenue -= l.amt;
      } else {
        month->cost += l.amt;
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
      {"stock_value", cents(stock_value(state, company))},
      {"todos", worklists(state, blocked)},
      {"year", year},
  };
}
