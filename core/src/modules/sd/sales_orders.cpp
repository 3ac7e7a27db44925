/*
 * Enters sales orders, lists them and releases those blocked for credit. VA01 builds all items in
 * local lists, pricing each one and comparing it with what is still available, then checks the
 * credit limit and stores the order as the last step. Neither a lack of stock nor an exceeded
 * limit refuses the order: the first adds a note to the explanation, the second sets credit_block,
 * which stops delivery until VKM1 clears it. The status shown in lists is not stored but worked
 * out from the ordered, delivered and billed quantities.
 */
#include "sd/sales_orders.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <utility>

#include "engine/calculations.h"
#include "engine/fx.h"
#include "engine/numbers.h"
#include "mm/stock.h"
#include "model/indexes.h"
#include "model/lookups.h"
#include "tx/client_params.h"
#include "tx/report_common.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

using nlohmann::json;

// Summed in list order over the orders, then over the deliveries, that the indexes give for the
// material.
double confirmed_quantity(const State& state, const Company& company, std::string_view material) {
  // Adds two parts that do not overlap: what orders have not yet delivered and what deliveries
  // have not yet issued. An order of 10 with an unissued delivery of 4 counts 6 + 4 = 10. Once the
  // goods are issued it counts 6, and the stock has fallen by the other 4.
  double out = 0;
  for (size_t i : undelivered_orders(state, company.code, material)) {
    for (const SoItem& it : state.sos[i].items) {
      const double open = it.qty - it.dlv_qty;
      // Looked at item by item, so an item delivered beyond its quantity does not reduce what
      // another one holds open.
      if (it.mat == material && open > 0) out += open;
    }
  }
  for (size_t i : unissued_deliveries(state, material, company.plant)) {
    const Dlv& dlv = state.dlvs[i];
    const So* so = find<So>(state, dlv.so);
    // The index goes by material and plant, so the company is checked through the order. A
    // delivery without its order, or already issued, adds nothing.
    if (so == nullptr || so->company != company.code || !dlv.pgi_doc.empty()) continue;
    for (const DlvItem& it : dlv.items) {
      if (it.mat == material && it.plant == company.plant) out += it.qty;
    }
  }
  return out;
}

namespace {

// After discount and before tax.
double order_net(const So& so) {
  double net = 0;
  for (const SoItem& it : so.items) net += it.net;
  return round_cents(net);
}

}  // namespace

// The tests run from the strongest state down and the first match wins. Quantities are added over
// all items: 10 ordered, 10 delivered and 4 billed is Consegnato, while 10 ordered and 3 delivered
// is Consegnato parz.
std::string so_status(const So& so) {
  // A block hides any progress the order has made.
  if (so.credit_block) return "Bloccato credito";
  if (so.items.empty()) return "Consegnato";
  double q = 0, d = 0, b = 0;
  for (const SoItem& it : so.items) {
    q += it.qty;
    d += it.dlv_qty;
    b += it.bill_qty;
  }
  // Without the test for q, an order whose quantities are all zero would count as billed; it falls
  // through to Consegnato instead.
  if (q > 0 && q <= b) return "Completato";
  if (q <= d) return "Consegnato";
  if (d > 0) return "Consegnato parz.";
  return "Aperto";
}

// Every refusal comes before the number is drawn, so a rejected order leaves no trace among the
// orders and no gap in their numbers.
Result<TxResult> tx_va01(TxCtx& ctx, const json& params, std::string_view) {
  State& state = ctx.state;
  const State& view = state;
  Result<std::string> cust = required_param(params, "cust", lang_text("Cliente", "Customer"));
  if (!cust) return Err(cust.error());
  Result<const Bp*> found = customer_bp(view, *cust);
  if (!found) return Err(found.error());
  const Bp& customer = **found;
  const std::string code = company_param(view, params);
  Result<const Company*> found_company = require<Company>(view, code);
  if (!found_company) return Err(found_company.error());
  const Company* company = *found_company;
  // A customer in the company's country pays its rate; any other customer is charged no tax.
  const double rate = customer.country == company->country ? company->vat_rate : 0.0;
  const std::vector<json> lines = lines_param(params, "items");
  if (lines.empty()) {
    return Err(lang_text("Inserire almeno una posizione", "Enter at least one item"));
  }

  // Availability informs only: an item beyond it is taken all the same. The order's own lines
  // before each one count as promised too, as two deliveries of one material are checked together.
  std::map<std::string, double> entered_before;
  std::vector<SoItem> items;
  std::vector<std::string> calc;
  for (const json& el : lines) {
    Result<std::string> mat_id = required_param(el, "mat", lang_text("Materiale", "Material"));
    if (!mat_id) return Err(mat_id.error());
    Result<const Material*> mat = require<Material>(view, *mat_id);
    if (!mat) return Err(mat.error());
    // Counts from 1 and serves the messages about this line; the item number is ten times as much.
    const size_t line = items.size() + 1;
    Result<double> qty_given = line_qty_param(el, "qty", line);
    if (!qty_given) return Err(qty_given.error());
    // Stored, like every quantity, to three decimals: a delivery of the order's quantity then
    // leaves nothing open.
    const double qty = round_qty(*qty_given);
    // Tested after rounding, so an entry of 0.0004 becomes 0 and is refused as missing.
    if (!(qty > 0)) return Err(lang_text("Quantità ordine mancante", "Order quantity missing"));
    Result<double> price_given = line_number_param(el, "price", line);
    if (!price_given) return Err(price_given.error());
    const double entered = *price_given;
    // A positive entered price wins and is taken to be in the company's currency, so it is not
    // translated below. Zero or nothing entered means the material's sales price.
    double price = entered > 0 ? round_cents(entered) : (*mat)->sales;
    // The material master's prices are in the first company's currency; another company's order
    // is priced at the sales price translated into its own, as the group's translation does.
    const std::string& master = view.companies.front().curr;
    if (!(entered > 0) && price > 0 && master != company->curr) {
      // Within this block rate is the exchange rate and hides the tax rate of the same name, which
      // the item's tax uses further down.
      const std::optional<double> rate = known_fx_rate(view, master, company->curr, ctx.today);
      // Written as a negated comparison so that a rate that is not a number is refused along with
      // zero and negative ones.
      if (!rate || !(*rate > 0) || !std::isfinite(*rate)) {
        return Err(
            fill(lang_text("Cambio non valido da {} a {} al {}: verificare i tassi di cambio",
                           "Invalid exchange rate from {} to {} on {}: check the exchange "
                           "rates"),
                 master, company->curr, ctx.today));
      }
      const double sales = price;
      // A sales price of 80.00 at a rate of 1.25 becomes 100.00. Rounding here means the stored
      // price is the one the item's value is calculated from.
      price = round_cents(sales * *rate);
      calc.push_back(fill(lang_text("Pos. {} {}: prezzo di vendita {} {} al cambio {} = {} {}",
                                    "Item {} {}: sales price {} {} at rate {} = {} {}"),
                          std::to_string(line * 10), *mat_id, format_amount(sales), master,
                          plain_number(*rate), format_amount(price), company->curr));
    }
    // Catches a material without a sales price, and also a translated price that rounds to
    // nothing: 0.01 at a rate of 0.1 gives 0.00.
    if (!(price > 0)) {
      return Err(fill(lang_text("Nessun prezzo PR00 per il materiale {} (prezzo di vendita "
                                "mancante)",
                                "No PR00 price for material {} (sales price missing)"),
                      *mat_id));
    }
    SoItem it;
    it.item = std::to_string((items.size() + 1) * 10);
    it.mat = *mat_id;
    it.qty = qty;
    it.price = price;
    // Each step starts from the rounded result of the one before, so the figures shown add up. For
    // 3 at 19.99 with 5% discount and 22% tax: value 59.97, discount 3.00, net 56.97, tax 12.53.
    const double value = round_cents(qty * price);
    it.disc = round_cents(customer.discount * value / 100);
    it.net = round_cents(value - it.disc);
    it.tax = round_cents(rate * it.net);
    // A quantity and a price that are each finite can still multiply beyond any amount; such a
    // value stored in the order would make the client file unreadable.
    if (!std::isfinite(value) || !std::isfinite(it.net + it.tax)) {
      return Err(
          fill(lang_text("Pos. {}: importo troppo grande", "Item {}: amount too large"), it.item));
    }
    calc.push_back(fill(lang_text("Pos. {} {}: PR00 {} × {} = {}; sconto cliente K007 {}% = −{}; "
                                  "netto {}; IVA MWST {}% = {}",
                                  "Item {} {}: PR00 {} × {} = {}; customer discount K007 {}% = "
                                  "−{}; net {}; tax MWST {}% = {}"),
                        it.item, it.mat, plain_number(qty), format_amount(price),
                        format_amount(value), plain_number(customer.discount),
                        format_amount(it.disc), format_amount(it.net), percent_text(rate),
                        format_amount(it.tax)));
    const double stock = stock_qty(view, it.mat, company->plant, "");
    // With 12 promised elsewhere and 5 on an earlier line of this order, 17 are taken; a stock of
    // 20 then leaves 3, and a request for 4 gets the note.
    const double already =
        round_qty(confirmed_quantity(view, *company, it.mat) + entered_before[it.mat]);
    // Added after the sum above, so that a line does not count against itself.
    entered_before[it.mat] += qty;
    // Can be negative when more is promised than is in stock.
    const double available = round_qty(stock - already);
    if (qty > available) {
      calc.push_back(fill(lang_text("Verifica disponibilità (ATP): disponibili {} (stock {} − "
                                    "già promessi {}) < richiesti {}",
                                    "Availability check (ATP): available {} (stock {} − "
                                    "already confirmed {}) < requested {}"),
                          plain_number(available), plain_number(stock), plain_number(already),
                          plain_number(qty)));
    }
    items.push_back(std::move(it));
  }

  bool credit_block = false;
  // A limit of zero or below means the customer is not checked at all.
  if (customer.credit_limit > 0) {
    // A client read from its file has its journal indexed at its first posting; the first order
    // before that indexes it itself.
    index_journal(state);
    // Covers what is already in the state. The order being entered is not stored yet, so its value
    // with tax is added separately.
    const CreditExposure exposure = credit_exposure(view, customer.id, company->code);
    double this_order = 0;
    for (const SoItem& it : items) this_order += it.net + it.tax;
    const double total = round_cents(exposure.open_items + exposure.open_orders + this_order);
    calc.push_back(fill(lang_text("Controllo credito nella società {}: partite aperte {} + ordini "
                                  "aperti {} + questo ordine {} = {} vs limite {}",
                                  "Credit check in company code {}: open items {} + open orders "
                                  "{} + this order {} = {} vs limit {}"),
                        company->code, format_amount(exposure.open_items),
                        format_amount(exposure.open_orders), format_amount(this_order),
                        format_amount(total), format_amount(customer.credit_limit)));
    // Reaching the limit exactly is allowed: 4,000 open items, 3,500 open orders and 2,500 for
    // this order pass a limit of 10,000, and one cent more blocks.
    credit_block = total > customer.credit_limit;
  }

  So so;
  // Nothing after this point can refuse the order.
  so.id = next_number(state, "SO", 1);
  so.cust = customer.id;
  so.sorg = company->sorg;
  so.company = company->code;
  so.date = ctx.today;
  so.curr = company->curr;
  so.cref = json_text(params, "cref");
  so.user = ctx.user;
  so.credit_block = credit_block;
  so.items = std::move(items);
  // Kept for the message and the link, because the order itself is moved into the state.
  const std::string id = so.id;
  index_sales(state);
  state.sos.push_back(std::move(so));

  TxResult r = new_tx_result(
      credit_block
          ? fill(lang_text("Ordine {} salvato ma BLOCCATO per controllo credito "
                           "(sbloccare con VKM1)",
                           "Order {} saved but BLOCKED by credit check (release with "
                           "VKM1)"),
                 id)
          : fill(lang_text("Ordine standard {} salvato", "Standard order {} has been saved"), id));
  // The order is saved, so the block is reported as a warning and not as an error.
  if (credit_block) r.type = 'W';
  r = with_doc_link(std::move(r), "SO", id);
  return with_calc(std::move(r), std::move(calc));
}

Result<TxResult> tx_va05(const ReportCtx& ctx, const json&, std::string_view) {
  const State& state = ctx.state;
  // Names by partner id, the first partner of an id winning, so that the listing reads the
  // partners once rather than once per order.
  std::map<std::string_view, std::string_view> names;
  // The map holds views of the partners' strings, which stay valid because the report does not
  // change the state.
  for (const Bp& bp : state.bps) names.emplace(bp.id, bp.name);
  ReportTable t = new_report_table(lang_text("Ordini cliente (VA05)", "Sales orders (VA05)"),
                                   {{"so", both_langs("Ordine/Order"), 's'},
                                    {"date", both_langs("Data/Date"), 'd'},
                                    {"cust", both_langs("Cliente/Customer"), 's'},
                                    {"name", both_langs("Nome/Name"), 's'},
                                    {"net", both_langs("Netto/Net"), 'a', kAdds},
                                    {"status", both_langs("Stato/Status"), 's'}});
  std::set<std::string_view> currencies;
  // Runs backwards, so the order entered last is listed first.
  for (auto so = state.sos.rbegin(); so != state.sos.rend(); ++so) {
    auto name = names.find(so->cust);
    // An order whose customer is not among the partners is still listed, with an empty name.
    t.rows.push_back({{"so", so->id},
                      {"date", so->date},
                      {"cust", so->cust},
                      {"name", name == names.end() ? "" : std::string(name->second)},
                      {"net", order_net(*so)},
                      {"status", so_status(*so)}});
    currencies.insert(so->curr);
  }
  // Amounts in different currencies have no meaningful sum, so the net column stops being totalled
  // as soon as the orders use more than one.
  if (currencies.size() > 1) take_off_adds(t, {"net"});
  return report_result(std::move(t), {});
}

// One transaction both lists and releases. Without an order it lists the blocked ones, with an id
// it releases that order, and with * it releases them all.
Result<TxResult> tx_vkm1(TxCtx& ctx, const json& params, std::string_view) {
  const std::string wanted = json_text(params, "so");
  ReportTable t =
      new_report_table(lang_text("Ordini bloccati per credito", "Credit-blocked orders"),
                       {{"so", both_langs("Ordine/Order"), 's'},
                        {"cust", both_langs("Cliente/Customer"), 's'},
                        {"value", both_langs("Valore/Value"), 'a', kAdds},
                        {"st", both_langs("Stato/Status"), 's'}});
  size_t released = 0;
  std::set<std::string> currencies;
  for (size_t i = 0; i < ctx.state.sos.size(); ++i) {
    const So& so = ctx.state.sos[i];
    // Orders that are not blocked are passed over, so naming one neither releases nor lists it.
    if (!so.credit_block) continue;
    currencies.insert(so.curr);
    const bool release = !wanted.empty() && (wanted == "*" || wanted == so.id);
    if (release) {
      // The order stays in this table, marked as released, and is gone from the next listing.
      ctx.state.sos.mut(i).credit_block = false;
      ++released;
    }
    t.rows.push_back(
        {{"so", so.id},
         {"cust", so.cust},
         {"value", order_net(so)},
         {"st", release ? lang_text("Sbloccato", "Released") : lang_text("Bloccato", "Blocked")}});
  }
  // The currencies were gathered from the blocked orders alone, the ones whose values are in the
  // table.
  if (currencies.size() > 1) take_off_adds(t, {"value"});
  // Also reached when the order asked for is not among the blocked ones: the answer is then the
  // plain list, without a message of release.
  if (released == 0) return report_result(std::move(t), {});
  TxResult r = new_tx_result(fill(count_text(released, "{} ordine sbloccato", "{} order released",
                                             "{} ordini sbloccati", "{} orders released"),
                                  std::to_string(released)));
  // The message of release carries the same table, so the user sees which orders were released and
  // which are still blocked.
  r.main = std::move(t);
  return r;
}
