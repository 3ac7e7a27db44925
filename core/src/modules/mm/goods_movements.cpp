#include "mm/goods_movements.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/numbers.h"
#include "engine/posting.h"
#include "mm/grir.h"
#include "mm/purchasing.h"
#include "mm/stock.h"
#include "model/accounts.h"
#include "model/lookups.h"
#include "model/references.h"
#include "model/state.h"
#include "model/valuation.h"
#include "tx/client_params.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

namespace {

using nlohmann::json;

// A receipt may bring an item up to 110 % of its ordered quantity. The small extra keeps binary
// rounding (100 x 1.1 is 110.00000000000001, received quantities add up in thousandths) from
// deciding a receipt of exactly the limit.
constexpr double kOverReceipt = 1.1;

// What a movement posts and changes, worked out before anything is changed.
struct Movement {
  std::string mvt;       // as stored: an inventory shortage is stored as 702
  std::string company;   // of the journal entry
  std::string doc_type;  // of the journal entry
  std::vector<MdItem> items;
  std::vector<Line> lines;  // empty: the movement posts no journal entry
  // Makes the movement's changes to stock, prices and orders once its entry is posted, in the
  // order the movement makes them, and returns the calculation lines in the order they are read
  // (a new moving average price comes out only as the stock is raised).
  std::function<std::vector<std::string>(State&)> apply;
};

Line line(std::string_view gl, double amt) {
  Line l = empty_line();
  l.gl = gl;
  l.amt = amt;
  return l;
}

// Whether two amounts in cents differ by a cent or more. Their difference is rounded first:
// 10.01 - 10.00 is 0.00999... in binary, and a difference line left out for that reason would
// leave the entry a cent out of balance.
bool differ(double a, double b) { return round_cents(a - b) != 0; }

// Why a movement is not worth its quantity at the price: a standard price's product is rounded
// over the company's whole stock, and the last of a stock takes the value left of it (no issue
// more than its share of a value below what the price gives).
std::string held_value_text(double value) {
  return fill(lang_text("Valore secondo lo stock della società (prezzo × quantità arrotondato "
                        "sull'intero stock, l'ultima uscita prende il valore rimasto): {}",
                        "Value by the company's stock (price × quantity rounded over the whole "
                        "stock, the last of it takes the value left): {}"),
              format_amount(value));
}

// The production order's finished product into stock at its valuation price, credited to the
// order; the moving average price is left alone, as the receipt is valued at it. The order's
// company is its plant's (pp/orders.cpp), so its stock is valued there.
Result<Movement> plan_order_receipt(const State& state, const json& params,
                                    const std::string& order_id) {
  Result<const Order*> found = require<Order>(state, order_id);
  if (!found) return Err(found.error());
  const Order& order = **found;
  if (order.otype != "PP") {
    return Err(lang_text("Il 101 su ordine vale solo per ordini di produzione",
                         "101 against order only for production orders"));
  }
  if (Result<void> released = check_released(order); !released) return Err(released.error());
  Result<double> entered = number_param(params, "qty");
  if (!entered) return Err(entered.error());
  // Nothing typed receives what is open; a quantity below the precision of stock is none.
  const double q = *entered > 0 ? round_qty(*entered) : round_qty(order.qty - order.gr_qty);
  if (*entered > 0 && !(q > 0)) return Err(lang_text("Quantità mancante", "Quantity missing"));
  // With nothing left open the open quantity is 0 or negative; a receipt of it would post an
  // empty or reversed document that no one asked for.
  if (!(q > 0)) {
    return Err(fill(lang_text("Ordine {}: nessuna quantità da ricevere ({} già ricevuti di {})",
                              "Order {}: no quantity left to receive ({} received of {})"),
                    order.id, plain_number(order.gr_qty), plain_number(order.qty)));
  }
  Result<const Material*> mat = require<Material>(state, order.material);
  if (!mat) return Err(mat.error());
  const Material& m = **mat;
  const std::string sloc = text_param(params, "sloc", kDefaultSloc);
  const double price = valuation_price(m, order.company);
  const double priced = round_cents(q * price);
  StockValues values;
  const double value = values.change(state, m, order.company, q, priced);

  Movement mv{"101", order.company, "WE", {}, {}, {}};
  Line stock = line(inventory_account(m.vclass), value);
  stock.qty = q;
  stock.material = m.id;
  stock.plant = order.plant;
  Line credit = line(kProductionOrderCredit, -value);
  credit.order = order.id;
  credit.material = m.id;
  mv.lines = {std::move(stock), std::move(credit)};
  MdItem it;
  it.mat = m.id;
  it.plant = order.plant;
  it.sloc = sloc;
  it.order = order.id;
  it.qty = q;
  it.amt = value;
  mv.items.push_back(it);
  std::vector<std::string> calc{
      fill(lang_text("Carico prodotto finito a costo standard: {} × {} = {}; l'ordine viene "
                     "accreditato (52000000)",
                     "Finished goods receipt at standard cost: {} × {} = {}; the order is "
                     "credited (52000000)"),
           plain_number(q), format_amount(price), format_amount(priced))};
  if (differ(value, priced)) calc.push_back(held_value_text(value));
  mv.apply = [it, company = order.company, calc](State& s) {
    book_stock_value(s, it.mat, company, it.qty, it.amt, false);
    add_stock(s, it.mat, it.plant, it.sloc, it.qty);
    if (Order* o = find_mut<Order>(s, it.order)) {
      o->gr_qty = round_qty(o->gr_qty + it.qty);
      follow_receipts(*o);
    }
    return calc;
  };
  return mv;
}

// One purchase order item as it will be received.
struct Receipt {
  MdItem item;
  bool to_stock = false;
  double value = 0;               // at the order price, what GR/IR is credited with
  double stock_value = 0;         // what inventory is debited with
  std::vector<std::string> calc;  // shown after a new moving average price, if any
};

// The open items of a purchase order, or those the request names, at the order price: stock
// items into stock (a standard-price material at its standard price, the difference to price
// differences), account-assigned items to their expense account, both against GR/IR.
Result<Movement> plan_po_receipt(const State& state, const json& params) {
  Result<std::string> po_id =
      required_param(params, "po", lang_text("Ordine d'acquisto", "Purchase order"));
  if (!po_id) return Err(po_id.error());
  Result<const Po*> found = require<Po>(state, *po_id);
  if (!found) return Err(found.error());
  const Po& po = **found;
  const auto wanted = items_param(lines_param(params, "items"));
  if (!wanted) return Err(wanted.error());

  Movement mv{"101", po.company, "WE", {}, {}, {}};
  std::vector<Receipt> receipts;
  StockValues values;
  for (const PoItem& pos : po.items) {
    double q = 0;
    if (wanted->empty()) {
      q = round_qty(pos.qty - pos.gr_qty);
    } else {
      auto w = std::find_if(wanted->begin(), wanted->end(),
                            [&](const auto& p) { return p.first == pos.item; });
      if (w == wanted->end()) continue;
      q = w->second;
    }
    if (!(q > 0)) continue;
    if (Result<void> within = check_over_receipt(pos, q); !within) return Err(within.error());
    if (Result<void> plant = check_item_plant(state, po.company, pos); !plant)
      return Err(plant.error());
    Receipt rc;
    rc.value = value_of_next(pos.gr_qty, q, pos.price);
    const std::string grir_ref = grir_reference(po.id, pos.item);
    if (pos.acct == "K") {
      Line expense = line(pos.gl, rc.value);
      expense.cc = pos.cc;
      expense.text = pos.text;
      expense.refdoc = po.id;
      Line grir = line(kGrIrClearing, -rc.value);
      grir.refdoc = grir_ref;
      mv.lines.push_back(std::move(expense));
      mv.lines.push_back(std::move(grir));
      rc.calc.push_back(fill(lang_text("Pos. {} imputata a CdC {}: costo {} al ricevimento",
                                       "Item {} assigned to cost center {}: expense {} at receipt"),
                             pos.item, pos.cc, format_amount(rc.value)));
    } else {
      Result<const Material*> mat = require<Material>(state, pos.mat);
      if (!mat) return Err(mat.error());
      const Material& m = **mat;
      rc.to_stock = true;
      const double stock_value = values.change(state, m, po.company, q, rc.value);
      rc.stock_value = stock_value;
      const std::string account = inventory_account(m.vclass);
      Line stock = line(account, stock_value);
      stock.qty = q;
      stock.material = m.id;
      stock.plant = pos.plant;
      stock.refdoc = po.id;
      Line grir = line(kGrIrClearing, -rc.value);
      grir.material = m.id;
      grir.refdoc = grir_ref;
      mv.lines.push_back(std::move(stock));
      mv.lines.push_back(std::move(grir));
      if (differ(rc.value, stock_value)) {
        Line diff = line(kPriceDifferences, round_cents(rc.value - stock_value));
        diff.material = m.id;
        diff.plant = pos.plant;
        mv.lines.push_back(std::move(diff));
        rc.calc.push_back(fill(lang_text("Prezzo standard {} ≠ prezzo OdA {}: differenza {} su {}",
                                         "Standard price {} ≠ PO price {}: difference {} to {}"),
                               format_amount(m.std), format_amount(pos.price),
                               format_amount(rc.value - stock_value), kPriceDifferences));
      }
      rc.calc.push_back(fill(lang_text("Pos. {}: Dare magazzino {} {} / Avere EM/FR {} (qtà {} × "
                                       "prezzo OdA {})",
                                       "Item {}: debit inventory {} {} / credit GR/IR {} (qty {} × "
                                       "PO price {})"),
                             pos.item, account, format_amount(stock_value), format_amount(rc.value),
                             plain_number(q), format_amount(pos.price)));
    }
    rc.item.mat = pos.mat;
    rc.item.plant = pos.plant;
    rc.item.sloc = pos.sloc;
    rc.item.cc = pos.cc;
    rc.item.po = po.id;
    rc.item.po_item = pos.item;
    rc.item.qty = q;
    rc.item.amt = rc.value;
    mv.items.push_back(rc.item);
    receipts.push_back(std::move(rc));
  }
  if (receipts.empty()) {
    return Err(lang_text("Nessuna quantità da ricevere: OdA già completamente ricevuto",
                         "No quantity to receive: PO already fully received"));
  }
  mv.apply = [receipts = std::move(receipts), company = po.company](State& s) {
    std::vector<std::string> calc;
    for (const Receipt& rc : receipts) {
      const MdItem& it = rc.item;
      if (rc.to_stock) {
        // Before the stock is raised: the average weighs the stock held before this receipt.
        const std::vector<std::string> price =
            update_moving_price(s, it.mat, company, it.qty, rc.stock_value);
        calc.insert(calc.end(), price.begin(), price.end());
        add_stock(s, it.mat, it.plant, it.sloc, it.qty);
      }
      calc.insert(calc.end(), rc.calc.begin(), rc.calc.end());
      if (Po* po = find_mut<Po>(s, it.po)) {
        for (PoItem& pos : po->items) {
          if (pos.item == it.po_item) {
            pos.gr_qty = round_qty(pos.gr_qty + it.qty);
            break;
          }
        }
      }
    }
    return calc;
  };
  return mv;
}

// What every movement but the receipt starts from: the material, its valuation price, the plant
// with the company it belongs to, and the storage location. A transfer does not look the
// material up: stock can be moved whatever the material master holds.
struct Place {
  const Material* material = nullptr;  // null for a transfer
  std::string mat, plant, sloc, company;
  double price = 0;
  double qty = 0;  // of the movements that take a quantity
};

// `plant` is the plant of a movement that names none, the first company's when empty.
Result<Place> movement_place(const State& state, const json& params, bool transfer,
                             std::string_view plant = {}) {
  Result<std::string> mat = required_param(params, "material", lang_text("Materiale", "Material"));
  if (!mat) return Err(mat.error());
  Place p;
  p.mat = std::move(*mat);
  if (!transfer) {
    Result<const Material*> m = require<Material>(state, p.mat);
    if (!m) return Err(m.error());
    p.material = *m;
  }
  if (plant.empty() || !json_text(params, "plant").empty()) {
    Result<std::string> given = plant_param(state, params);
    if (!given) return Err(given.error());
    p.plant = std::move(*given);
  } else {
    p.plant = plant;
  }
  Result<std::string> company = company_of_plant(state, p.plant);
  if (!company) return Err(company.error());
  p.company = std::move(*company);
  if (p.material != nullptr) p.price = valuation_price(*p.material, p.company);
  p.sloc = text_param(params, "sloc", kDefaultSloc);
  return p;
}

MdItem place_item(const Place& p, double qty, double amt) {
  MdItem it;
  it.mat = p.mat;
  it.plant = p.plant;
  it.sloc = p.sloc;
  it.qty = qty;
  it.amt = amt;
  return it;
}

// The inventory line of a movement: its value and signed quantity in the plant.
Line stock_line(const Place& p, double value, double qty) {
  Line l = line(inventory_account(p.material->vclass), value);
  l.qty = qty;
  l.material = p.mat;
  l.plant = p.plant;
  return l;
}

// The place of a movement of the quantity "qty", which must be positive.
Result<Place> place_and_quantity(const State& state, const json& params,
                                 std::string_view plant = {}) {
  Result<Place> place = movement_place(state, params, false, plant);
  if (!place) return place;
  Result<double> qty = qty_param(params, "qty");
  if (!qty) return Err(qty.error());
  place->qty = *qty;
  if (!(place->qty > 0)) return Err(lang_text("Quantità mancante", "Quantity missing"));
  return place;
}

// Goods out of unrestricted stock at the valuation price: to a cost center's consumption (201),
// to scrapping (551), or to a production order's consumption (261), which also counts the
// quantity as issued for the order's components of that material. The last of a company's stock
// takes the value left of it, and no issue takes more than its share of that value.
Result<Movement> plan_issue(const State& state, const json& params, const std::string& mvt) {
  // An issue to an order is from the order's plant unless another is given.
  std::string order_plant;
  if (mvt == "261") {
    if (const Order* o = find<Order>(state, json_text(params, "order"))) {
      order_plant = o->plant;
      const Company* c = o->plant.empty() ? find<Company>(state, o->company) : nullptr;
      if (c != nullptr) order_plant = c->plant;
    }
  }
  Result<Place> place = place_and_quantity(state, params, order_plant);
  if (!place) return Err(place.error());
  const Place& p = *place;
  const double q = p.qty;
  const double available = stock_qty(state, p.mat, p.plant, p.sloc);
  if (q > available + kQtyEpsilon) {
    return Err(fill(lang_text("Deficit di stock libero: {} disponibili in {}/{}, richiesti {}",
                              "Deficit of unrestricted-use stock: {} available in {}/{}, "
                              "requested {}"),
                    plain_number(available), p.plant, p.sloc, plain_number(q)));
  }
  const double priced = round_cents(q * p.price);
  StockValues values;
  const double value = -values.change(state, *p.material, p.company, -q, -priced);

  Line offset = line(mvt == "551" ? kScrapping : kConsumption, value);
  offset.qty = q;
  offset.material = p.mat;
  MdItem it = place_item(p, -q, -value);
  if (mvt == "261") {
    Result<std::string> order = required_param(params, "order", lang_text("Ordine", "Order"));
    if (!order) return Err(order.error());
    Result<const Order*> o = require<Order>(state, *order);
    if (!o) return Err(o.error());
    if (Result<void> released = check_released(**o); !released) return Err(released.error());
    // Its postings are the order's company's, as the stock it takes must be.
    const std::string& owner = (*o)->company;
    if (!owner.empty() && owner != p.company) {
      return Err(fill(lang_text("Ordine {}: la divisione {} appartiene alla società {}, non alla "
                                "società {} dell'ordine",
                                "Order {}: plant {} belongs to company code {}, not to the "
                                "order's company code {}"),
                      (*o)->id, p.plant, p.company, owner));
    }
    offset.order = it.order = std::move(*order);
  } else {
    Result<std::string> cc =
        required_param(params, "cc", lang_text("Centro di costo", "Cost center"));
    if (!cc) return Err(cc.error());
    offset.cc = it.cc = std::move(*cc);
  }

  Movement mv{mvt, p.company, "WA", {it}, {}, {}};
  mv.lines = {std::move(offset), stock_line(p, -value, -q)};
  std::vector<std::string> calc{
      fill(lang_text("Valore uscita = {} × prezzo di valorizzazione {} ({}) = {}",
                     "Issue value = {} × valuation price {} ({}) = {}"),
           plain_number(q), format_amount(p.price), p.material->price_ctrl, format_amount(priced))};
  if (differ(value, priced)) calc.push_back(held_value_text(value));
  mv.apply = [it, company = p.company, calc](State& s) {
    book_stock_value(s, it.mat, company, it.qty, it.amt, false);
    add_stock(s, it.mat, it.plant, it.sloc, it.qty);
    if (!it.order.empty()) {
      if (Order* o = find_mut<Order>(s, it.order)) issue_to_components(*o, it.mat, -it.qty);
    }
    return calc;
  };
  return mv;
}

// Stock from one storage location of a plant to another: one valuation area, so nothing is
// posted in accounting.
Result<Movement> plan_transfer(const State& state, const json& params) {
  Result<Place> place = movement_place(state, params, true);
  if (!place) return Err(place.error());
  Place& p = *place;
  Result<std::string> sloc =
      required_param(params, "sloc", lang_text("Magazzino", "Storage location"));
  if (!sloc) return Err(sloc.error());
  p.sloc = std::move(*sloc);
  Result<std::string> to_sloc = required_param(
      params, "to_sloc", lang_text("Magazzino destinazione", "Receiving storage location"));
  if (!to_sloc) return Err(to_sloc.error());
  Result<double> qty = qty_param(params, "qty");
  if (!qty) return Err(qty.error());
  const double q = *qty;
  if (!(q > 0) || q > stock_qty(state, p.mat, p.plant, p.sloc) + kQtyEpsilon) {
    return Err(lang_text("Quantità non disponibile nel magazzino di partenza",
                         "Quantity not available in issuing storage location"));
  }
  MdItem it = place_item(p, q, 0);
  it.to_sloc = std::move(*to_sloc);
  Movement mv{"311", p.company, "", {it}, {}, {}};
  std::vector<std::string> calc{
      lang_text("Trasferimento tra magazzini della stessa divisione: nessun documento contabile "
                "(stessa area di valorizzazione)",
                "Transfer between storage locations of the same plant: no accounting document "
                "(same valuation area)")};
  mv.apply = [it, calc](State& s) {
    add_stock(s, it.mat, it.plant, it.sloc, -it.qty);
    add_stock(s, it.mat, it.plant, it.to_sloc, it.qty);
    return calc;
  };
  return mv;
}

// Stock taken over from an earlier system: the value entered (else the quantity at the
// valuation price) is credited to the migration clearing account, which the opening balances
// of the general ledger clear; a standard-price material goes to stock at its standard price,
// the rest to price differences.
Result<Movement> plan_initial_entry(const State& state, const json& params) {
  Result<Place> place = place_and_quantity(state, params);
  if (!place) return Err(place.error());
  const Place& p = *place;
  const double q = p.qty;
  Result<double> value = number_param(params, "value");
  if (!value) return Err(value.error());
  const double entered = round_cents(*value > 0 ? *value : p.price * q);
  StockValues values;
  const double stock_value = values.change(state, *p.material, p.company, q, entered);

  Movement mv{"561", p.company, "WA", {place_item(p, q, entered)}, {}, {}};
  mv.lines = {stock_line(p, stock_value, q), line(kMigrationClearing, -entered)};
  if (differ(entered, stock_value)) {
    Line diff = line(kPriceDifferences, round_cents(entered - stock_value));
    diff.material = p.mat;
    mv.lines.push_back(std::move(diff));
  }
  const std::string closing =
      fill(lang_text("Caricamento stock iniziale: Dare magazzino / Avere conto transitorio "
                     "migrazione {} (va azzerato dai saldi iniziali FI)",
                     "Initial stock entry: debit inventory / credit migration clearing {} "
                     "(cleared by FI opening balances)"),
           kMigrationClearing);
  mv.apply = [it = mv.items.front(), company = p.company, stock_value, closing](State& s) {
    std::vector<std::string> calc = update_moving_price(s, it.mat, company, it.qty, stock_value);
    add_stock(s, it.mat, it.plant, it.sloc, it.qty);
    calc.push_back(closing);
    return calc;
  };
  return mv;
}

// The counted quantity against the book quantity of one storage location: the difference at
// the valuation price to inventory differences, as 701 for a surplus and 702 for a shortage.
// No difference gives a movement without items: nothing is posted.
Result<Movement> plan_inventory_difference(const State& state, const json& params) {
  Result<Place> place = movement_place(state, params, false);
  if (!place) return Err(place.error());
  const Place& p = *place;
  Result<double> count = qty_param(params, "counted");
  if (!count) return Err(count.error());
  const double counted = *count;
  // Stock is never below zero, so neither is a count of it.
  if (counted < 0) {
    return Err(fill(lang_text("Quantità contata {} negativa: lo stock non può essere sotto zero",
                              "Counted quantity {} is negative: stock cannot be below zero"),
                    plain_number(counted)));
  }
  const double book = stock_qty(state, p.mat, p.plant, p.sloc);
  const double d = round_qty(counted - book);
  Movement mv{d > 0 ? "701" : "702", p.company, "WI", {}, {}, {}};
  if (std::fabs(d) < kQtyEpsilon) return mv;
  const double priced = round_cents(p.price * d);
  StockValues values;
  const double value = values.change(state, *p.material, p.company, d, priced);
  Line offset = line(kInventoryDifferences, -value);
  offset.cc = json_text(params, "cc");
  offset.material = p.mat;
  mv.lines = {stock_line(p, value, d), std::move(offset)};
  mv.items.push_back(place_item(p, d, value));
  std::vector<std::string> calc{
      fill(lang_text("Differenza = contato {} − contabile {} = {} → valore {} su 53000000",
                     "Difference = counted {} − book {} = {} → value {} to 53000000"),
           plain_number(counted), plain_number(book), plain_number(d), format_amount(priced))};
  if (differ(value, priced)) calc.push_back(held_value_text(value));
  mv.apply = [it = mv.items.front(), company = p.company, calc](State& s) {
    book_stock_value(s, it.mat, company, it.qty, it.amt, false);
    add_stock(s, it.mat, it.plant, it.sloc, it.qty);
    return calc;
  };
  return mv;
}

Result<Movement> plan_movement(const State& state, const json& params, const std::string& mvt) {
  if (mvt == "101") {
    const std::string order = json_text(params, "order");
    return order.empty() ? plan_po_receipt(state, params)
                         : plan_order_receipt(state, params, order);
  }
  if (mvt == "201" || mvt == "261" || mvt == "551") return plan_issue(state, params, mvt);
  if (mvt == "311") return plan_transfer(state, params);
  if (mvt == "561") return plan_initial_entry(state, params);
  if (mvt == "701") return plan_inventory_difference(state, params);
  return Err(lang_text("Movimenti supportati: 101, 201, 261, 311, 551, 561, 701",
                       "Supported movements: 101, 201, 261, 311, 551, 561, 701"));
}

}  // namespace

Result<void> check_over_receipt(const PoItem& item, double qty) {
  if (!(item.gr_qty + qty > item.qty * kOverReceipt + kQtyEpsilon)) return {};
  return Err(fill(lang_text("Pos. {}: quantità {} supera l'ordinato ({} già ricevuti di {}) "
                            "oltre la tolleranza 10%",
                            "Item {}: quantity {} exceeds ordered ({} received of {}) beyond "
                            "10% tolerance"),
                  item.item, plain_number(qty), plain_number(item.gr_qty), plain_number(item.qty)));
}

Result<void> check_released(const Order& order) {
  if (order.status != "CRTD") return {};
  return Err(lang_text("Ordine non rilasciato (stato CRTD)", "Order not released (status CRTD)"));
}

void issue_to_components(Order& order, std::string_view mat, double qty) {
  std::vector<OrdComp*> lines;
  for (OrdComp& c : order.comps) {
    if (c.mat == mat) lines.push_back(&c);
  }
  if (lines.empty()) return;
  double left = qty;
  if (left > 0) {
    for (OrdComp* c : lines) {
      const double room = std::min(left, round_qty(c->qty_per * order.qty - c->issued));
      if (room <= 0) continue;
      c->issued = round_qty(c->issued + room);
      left = round_qty(left - room);
    }
  } else {
    for (auto c = lines.rbegin(); c != lines.rend() && left < 0; ++c) {
      const double back = std::min(-left, (*c)->issued);
      if (back <= 0) continue;
      (*c)->issued = round_qty((*c)->issued - back);
      left = round_qty(left + back);
    }
  }
  if (left != 0) lines.back()->issued = round_qty(lines.back()->issued + left);
}

void follow_receipts(Order& order) {
  if (order.gr_qty >= order.qty) {
    order.status = "DLV";
  } else if (order.status == "DLV") {
    order.status = order.conf_qty >= order.qty ? "CNF" : "REL";
  }
}

Result<std::vector<std::pair<std::string, double>>> items_param(const std::vector<json>& items) {
  std::vector<std::pair<std::string, double>> out;
  out.reserve(items.size());
  for (const json& el : items) {
    Result<double> qty = line_qty_param(el, "qty", out.size() + 1);
    if (!qty) return Err(qty.error());
    out.emplace_back(json_text(el, "item"), *qty);
  }
  return out;
}

Result<TxResult> tx_migo(TxCtx& ctx, const json& params, std::string_view) {
  State& state = ctx.state;
  Result<std::string> mvt =
      required_param(params, "mvt", lang_text("Tipo movimento", "Movement type"));
  if (!mvt) return Err(mvt.error());
  Result<std::string> pdate = date_param(params, "pdate", ctx.today);
  if (!pdate) return Err(pdate.error());
  const std::string text = json_text(params, "text");
  const int32_t year = year_of_date(*pdate);

  Result<Movement> planned = plan_movement(std::as_const(state), params, *mvt);
  if (!planned) return Err(planned.error());
  Movement& mv = *planned;
  if (mv.items.empty()) {
    return new_tx_result(lang_text("Nessuna differenza inventariale", "No inventory difference"));
  }
  // The moving price each item finds, for a cancellation that leaves no stock to go back to.
  for (MdItem& it : mv.items) {
    const Material* m = it.to_sloc.empty() ? find<Material>(std::as_const(state), it.mat) : nullptr;
    if (m != nullptr && !at_standard_price(*m))
      it.map = moving_price(*m, plant_company(state, it.plant));
  }
  // Each quantity was read as a storable number, but two of them may add up past one.
  for (size_t i = 0; i < mv.items.size(); ++i) {
    const MdItem& it = mv.items[i];
    const std::string& into = it.to_sloc.empty() ? it.sloc : it.to_sloc;
    if (it.qty > 0 && !receipt_storable(state, it.mat, it.plant, into, it.qty, it.amt))
      return Err(invalid_line_message(i + 1));
  }

  // The entry is posted with its reference, the material document's number, which is taken only
  // once the entry is posted, so that a refused entry leaves the range as it was.
  const std::string range = fill("MD/{}", std::to_string(year));
  std::string fi_doc;
  std::string entry_number;
  if (!mv.lines.empty()) {
    JDoc e;
    e.company = mv.company;
    e.typ = mv.doc_type;
    e.pdate = *pdate;
    e.text = fill("MIGO {} {}", mv.mvt, text);
    e.refr = peek_number(state, range, 4900000001);
    e.user = ctx.user;
    e.src = "MIGO";
    e.lines = std::move(mv.lines);
    Result<std::string> doc = post_document(state, std::move(e));
    if (!doc) return Err(doc.error());
    entry_number = *doc;
    fi_doc = entry_ref(mv.company, *doc);
  }
  const std::string number = next_number(state, range, 4900000001);
  std::vector<std::string> calc = mv.apply(state);
  for (const MdItem& it : mv.items) {
    if (!it.po.empty())
      clear_matched_grir(state, it.po, it.po_item, mv.company, entry_number, *pdate);
  }

  MatDoc md;
  md.id = number;
  md.year = year;
  md.date = *pdate;
  md.mvt = mv.mvt;
  md.text = text;
  md.user = ctx.user;
  md.fi_doc = fi_doc;
  md.items = std::move(mv.items);
  state.matdocs.push_back(std::move(md));

  TxResult r = new_tx_result(
      fill(lang_text("Documento materiale {} registrato", "Material document {} posted"), number));
  // The movement's entry is posted on its date, so it is of the document's year.
  r = with_doc_link(std::move(r), "MD", with_year(number, year));
  if (!fi_doc.empty()) r = with_doc_link(std::move(r), "JE", with_year(fi_doc, year));
  return with_calc(std::move(r), std::move(calc));
}
