// Three open cases left for the student on the last simulated day: a sales order held by the
// credit check (with the stock to deliver it), a supplier invoice with a payment block, and an
// earmark of funds. They draw nothing, so every simulated client has them, dated today.
#include <cmath>
#include <cstdint>

#include "mm/stock.h"
#include "model/indexes.h"
#include "seed/sim_run.h"

namespace {

constexpr int64_t kBlockedOrderQty = 60;

// The blocked order is the course's credit exercise: once released it must be deliverable, and
// so must a second order of the same size that the student enters, without either being short
// in the availability check. The day loop keeps only a small stock of finished goods, so what
// the open orders and these two would lack is produced today.
void stock_for_blocked_orders(SimRun& run) {
  double promised = 0;
  for (size_t i : undelivered_orders(run.state, run.company)) {
    for (const SoItem& it : run.state.sos[i].items) {
      if (it.mat == "FG202" && it.qty > it.dlv_qty) promised += it.qty - it.dlv_qty;
    }
  }
  const double missing =
      promised + 2.0 * kBlockedOrderQty - stock_qty(run.state, "FG202", run.plant, "");
  if (!(missing > 0)) return;
  Result<TxResult> made = sim_tx(run, "PLANNER", run.today, "CO01",
                                 {{"mat", "FG202"},
                                  {"qty", static_cast<int64_t>(std::ceil(missing))},
                                  {"plant", run.plant},
                                  {"release", true}});
  const std::string id = first_link(made, "ORD");
  if (id.empty()) return;
  (void)sim_tx(run, "PLANNER", run.today, "CO11N",
               {{"order", id}, {"pdate", run.today}, {"backflush", true}, {"gr", true}});
}

}  // namespace

void run_closing_scenarios(SimRun& run) {
  const std::string& today = run.today;
  stock_for_blocked_orders(run);
  nlohmann::json item = {{"mat", "FG202"}, {"qty", kBlockedOrderQty}};
  (void)sim_tx(run, "SALES", today, "VA01",
               {{"cust", "10200005"},
                {"company", run.company},
                {"cref", "DEMO-CREDIT"},
                {"items", nlohmann::json::array({std::move(item)})}});

  nlohmann::json line = {{"gl", "62000000"}, {"amt", 7800}, {"cc", run.company + "1102"}};
  (void)sim_tx(
      run, "AP_ACC", today, "FB60",
      {{"company", run.company},
       {"bp", "10100006"},
       {"pdate", today},
       {"text", run.text("Consulenza progetto S/4 (bloccata)", "S/4 project consulting (blocked)")},
       {"tax", "V1"},
       {"pay_block", true},
       {"lines", nlohmann::json::array({std::move(line)})}});

  (void)sim_tx(run, "BUDGET", today, "FMX1",
               {{"fc", "FC-IT"},
                {"ci", "SERVIZI"},
                {"amount", 12000},
                {"text", run.text("Rinnovo licenze software", "Software license renewal")}});
}
