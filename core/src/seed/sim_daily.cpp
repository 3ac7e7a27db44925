// The daily flow of goods and money: buying, receiving, invoicing, selling, delivering, billing,
// collecting and producing. Each step looks at the State as the steps before left it, draws what
// happens today, and moves documents on to their follow-up a few days later.
//
// Steps that act on existing documents collect their candidates first and then run one
// transaction each, so a document the step itself creates waits for another day. Every draw a
// step names is taken whether or not its transaction then succeeds.
#include <algorithm>

#include "mm/stock.h"
#include "model/lookups.h"
#include "seed/sim_run.h"
#include "util/dates.h"
#include "util/format.h"

namespace {

struct PurchaseRow {
  std::string_view mat, supplier;
  double reorder_level, order_qty;
};
constexpr PurchaseRow kPurchasing[] = {
    {"RM101", "10100001", 800, 1500}, {"RM102", "10100002", 160, 250},
    {"RM103", "10100003", 260, 400},  {"RM104", "10100004", 200, 400},
    {"TG301", "10100009", 250, 400},  {"TG302", "10100009", 100, 200},
};
constexpr std::string_view kSalesMaterials[] = {"FG201", "FG202", "TG301", "TG302"};
constexpr std::string_view kProducedGoods[] = {"FG201", "FG202"};
constexpr double kProductionLevel = 40;

double stock_of(const State& s, std::string_view mat) {
  double q = 0;
  for (const Stock& st : s.stock) {
    if (st.mat == mat) q += st.qty;
  }
  return q;
}

double open_purchases(const State& s, std::string_view mat) {
  double q = 0;
  for (const Po& po : s.pos) {
    for (const PoItem& it : po.items) {
      if (it.mat == mat && it.qty > it.gr_qty) q += it.qty - it.gr_qty;
    }
  }
  return q;
}

double open_production(const State& s, std::string_view mat) {
  double q = 0;
  for (const Order& o : s.orders) {
    if (o.material == mat && o.status != "CLSD" && o.qty > o.gr_qty) q += o.qty - o.gr_qty;
  }
  return q;
}

bool not_received(const PoItem& it) { return it.qty > it.gr_qty; }
bool not_invoiced(const PoItem& it) { return it.gr_qty > it.ir_qty; }

// The purchase orders with at least one item of that kind, in list order.
std::vector<std::string> purchase_orders_with(const State& s, bool (*open)(const PoItem&)) {
  std::vector<std::string> ids;
  for (const Po& po : s.pos) {
    if (std::any_of(po.items.begin(), po.items.end(), open)) ids.push_back(po.id);
  }
  return ids;
}

// Whether every open item of the order is covered by the stock of the company's plant in
// storage location 0001. Without any stock record at all nothing can be delivered.
bool order_available(const SimRun& run, const So& so) {
  const State& s = run.state;
  for (const SoItem& it : so.items) {
    const double open = it.qty - it.dlv_qty;
    double avail = 0;
    for (const Stock& st : s.stock) {
      if (st.mat == it.mat && st.plant == run.plant && st.sloc == "0001") avail += st.qty;
    }
    if (open > avail) return false;
  }
  return true;
}

}  // namespace

void step_purchase_orders(SimRun& run, const SimDay& d) {
  for (const PurchaseRow& r : kPurchasing) {
    const double coverage = open_purchases(run.state, r.mat) + stock_of(run.state, r.mat);
    if (!(r.reorder_level > coverage)) continue;
    const double f = fraction_draw(run.rng);
    const Material* m = find<Material>(run.state, r.mat);
    const double base = m != nullptr ? valuation_price(*m, run.company) : 1.0;
    const double price = round_cents(base * (0.96 + f * 0.1));
    nlohmann::json item = {
        {"mat", r.mat}, {"qty", r.order_qty}, {"price", price}, {"plant", run.plant}};
    (void)sim_tx(run, "BUYER", d.date, "ME21N",
                 {{"supp", r.supplier},
                  {"company", run.company},
                  {"items", nlohmann::json::array({std::move(item)})}});
  }
}

void step_goods_receipts(SimRun& run, const SimDay& d) {
  for (const std::string& id : purchase_orders_with(run.state, not_received)) {
    const int64_t wait = 2 + draw_below(run.rng, 4);
    const Po* po = find<Po>(run.state, id);
    if (po == nullptr || d.day - day_number(po->date) < wait) continue;
    (void)sim_tx(run, "WAREHOUSE", d.date, "MIGO", {{"mvt", "101"}, {"po", id}, {"pdate", d.date}});
  }
}

void step_invoice_verification(SimRun& run, const SimDay& d) {
  for (const std::string& id : purchase_orders_with(run.state, not_invoiced)) {
    const int64_t wait = 6 + draw_below(run.rng, 7);
    const Po* po = find<Po>(run.state, id);
    if (po == nullptr || d.day - day_number(po->date) < wait) continue;
    if (po->items.empty()) continue;
    const PoItem& first = po->items.front();
    const std::string item = first.item;
    const double qty = first.gr_qty - first.ir_qty;
    const double price = first.price;
    double factor = 1;
    if (chance_one_in(run.rng, 10)) factor = 1 + fraction_draw(run.rng) * 0.15;
    const int64_t ref = 1000 + draw_below(run.rng, 9000);
    nlohmann::json line = {
        {"item", item}, {"qty", qty}, {"amount", round_cents(factor * qty * price)}};
    (void)sim_tx(run, "AP_ACC", d.date, "MIRO",
                 {{"po", id},
                  {"pdate", d.date},
                  {"ref", fill("FT{}", std::to_string(ref))},
                  {"items", nlohmann::json::array({std::move(line)})}});
  }
}

void step_sales_orders(SimRun& run, const SimDay& d) {
  const int64_t n = draw_below(run.rng, run.volume + 2);
  for (int64_t k = 0; k < n; ++k) {
    if (run.customers.empty()) return;
    const std::string& cust = run.customers[static_cast<size_t>(
        draw_below(run.rng, static_cast<int64_t>(run.customers.size())))];
    nlohmann::json items = nlohmann::json::array();
    for (std::string_view mat : kSalesMaterials) {
      if (!chance_one_in(run.rng, 3)) continue;
      const bool trading = mat.substr(0, 2) == "TG";
      const int64_t qty = trading ? draw_below(run.rng, 39) + 2 : draw_below(run.rng, 9) + 2;
      items.push_back({{"mat", mat}, {"qty", qty}});
    }
    if (items.empty()) continue;
    const int64_t cref = 100 + draw_below(run.rng, 900);
    (void)sim_tx(run, "SALES", d.date, "VA01",
                 {{"cust", cust},
                  {"company", run.company},
                  {"cref", fill("ORD-{}", std::to_string(cref))},
                  {"items", std::move(items)}});
  }
}

void step_credit_release(SimRun& run, const SimDay& d) {
  for (const std::string& id : collect_blocked_orders(run.state, d.day)) {
    if (draw_below(run.rng, 10) < 7) (void)sim_tx(run, "AR_ACC", d.date, "VKM1", {{"so", id}});
  }
}

void step_deliveries(SimRun& run, const SimDay& d) {
  // By position rather than id: records are never removed or reordered, and a search by id for
  // every waiting order every day would grow with the square of the orders.
  std::vector<size_t> at;
  for (size_t i = next_deliverable_order(run.state, d.day, 0); i < run.state.sos.size();
       i = next_deliverable_order(run.state, d.day, i + 1)) {
    at.push_back(i);
  }
  for (size_t i : at) {
    if (!order_available(run, run.state.sos[i])) continue;
    const std::string id = run.state.sos[i].id;
    Result<TxResult> dlv =
        sim_tx(run, "SALES", d.date, "VL01N", {{"so", id}, {"pgi", true}, {"pdate", d.date}});
    const std::string dlv_id = first_link(dlv, "DLV");
    if (dlv_id.empty()) continue;
    Result<TxResult> bill =
        sim_tx(run, "SALES", d.date, "VF01", {{"dlv", dlv_id}, {"pdate", d.date}});
    // The new billing document is the last one, where a search from the front would come last.
    const std::string bill_id = first_link(bill, "BILL");
    const RecordList<Bill>& bills = run.state.bills;
    const Bill* b = !bills.empty() && bills.back().id == bill_id && !bill_id.empty()
                        ? &bills.back()
                        : find<Bill>(run.state, bill_id);
    if (b == nullptr) continue;
    const Bp* cust = find<Bp>(run.state, b->cust);
    const int64_t terms = cust != nullptr ? cust->terms : 30;
    const bool late = chance_one_in(run.rng, 6);
    const int64_t v = late ? draw_below(run.rng, 36) : draw_below(run.rng, 9);
    const int64_t delay = late ? v + 10 : v - 5;
    run.pending.push_back({entry_number(b->fi_doc), d.day + terms + delay,
                           round_cents(b->net + b->tax), run.company});
  }
}

// One bank statement a day in each company that receives a payment, the first company first.
void step_incoming_payments(SimRun& run, const SimDay& d) {
  for (const std::string& company : run.companies()) {
    nlohmann::json lines = nlohmann::json::array();
    std::vector<PendingReceipt> later;
    for (PendingReceipt& p : run.pending) {
      if (p.company != company || p.due > d.day) {
        later.push_back(std::move(p));
        continue;
      }
      // One customer of the first company in thirteen leaves the reference out, and the receipt
      // waits to be assigned. The second company's customers draw nothing, so that the group's
      // steps leave the first company's history as the generator has always made it.
      const bool no_ref = company == run.company && chance_one_in(run.rng, 13);
      lines.push_back(
          {{"amt", p.amount}, {"ref", no_ref ? std::string() : p.ref}, {"text", "SEPA"}});
    }
    run.pending = std::move(later);
    if (lines.empty()) continue;
    (void)sim_tx(run, "AR_ACC", d.date, "FF67",
                 {{"company", company}, {"date", d.date}, {"lines", std::move(lines)}});
  }
}

void step_confirmations(SimRun& run, const SimDay& d) {
  for (const std::string& id : collect_confirmable_orders(run.state, d.day)) {
    (void)sim_tx(run, "PLANNER", d.date, "CO11N",
                 {{"order", id}, {"pdate", d.date}, {"backflush", true}, {"gr", true}});
  }
}

void step_production_orders(SimRun& run, const SimDay& d) {
  for (std::string_view mat : kProducedGoods) {
    const double coverage = open_production(run.state, mat) + stock_of(run.state, mat);
    if (!(coverage < kProductionLevel)) continue;
    const int64_t qty = 50 + draw_below(run.rng, 31);
    Result<TxResult> made =
        sim_tx(run, "PLANNER", d.date, "CO01",
               {{"mat", mat}, {"qty", qty}, {"plant", run.plant}, {"release", true}});
    const std::string id = first_link(made, "ORD");
    if (id.empty()) continue;
    nlohmann::json params = {{"order", id}, {"pdate", d.date}, {"backflush", true}, {"gr", true}};
    if (chance_one_in(run.rng, 4)) params["qty"] = qty;
    (void)sim_tx(run, "PLANNER", d.date, "CO11N", params);
  }
}

void step_activity_allocation(SimRun& run, const SimDay& d) {
  const int64_t hours = 20 + draw_below(run.rng, 21);
  (void)sim_tx(run, "CONTROLLER", d.date, "KB21N",
               {{"sender", run.company + "1402"},
                {"act", "MNT"},
                {"qty", hours},
                {"rcv_cc", run.company + "PROD"},
                {"pdate", d.date}});
}
