// Three open cases left for the student on the last simulated day: a sales order held by the
// credit check, a supplier invoice with a payment block, and an earmark of funds. They draw
// nothing, so every simulated client has them, dated today.
#include "seed/sim_run.h"

void run_closing_scenarios(SimRun& run) {
  const std::string& today = run.today;
  nlohmann::json item = {{"mat", "FG202"}, {"qty", 60}};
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
