/*
 * Describes each OData entity set as a table of columns and turns the client's records into JSON
 * entities through it. A set's source lists positions in the State, makes a view of one position
 * with the lookups it needs, and reads each member from that view through its columns. table_row
 * turns a source into a row of one common type, so that the view's type no longer shows, and
 * kTable gathers the rows for the lookup functions at the end. The sources must stand before
 * kTable, which copies their names and columns at program start.
 */
#include "odata/entity_sets.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

#include "aa/assets.h"
#include "model/state.h"
#include "model/valuation.h"
#include "util/format.h"

namespace {

using nlohmann::json;

// The five EDM types, as the metadata documents write them.
constexpr std::string_view kString = "Edm.String";
constexpr std::string_view kBoolean = "Edm.Boolean";
constexpr std::string_view kInt32 = "Edm.Int32";
constexpr std::string_view kDecimal = "Edm.Decimal";
constexpr std::string_view kDateTime = "Edm.DateTime";

// A set's entities are read from a `View`: the record itself (`const Bp&`), or a small struct of
// the record and what it refers to, looked up once for all the properties of one entity.
template <class View>
struct Column {
  std::string_view name;
  std::string_view edm_type;
  // A plain function pointer, so a reader captures nothing: whatever it needs must come in through
  // the view. A property that needs a further record calls for a new member in the view struct.
  json (*value)(View);
  // Empty for a property that no payload member fills, such as the fixed BusinessPartnerCategory.
  WriteFields fields = {};
};

// A navigation's items, held in the entity as an array of entities of the target set.
template <class View>
struct Link {
  std::string_view name;
  // Written by hand beside the reader that builds the items, so the two must agree: "to_Item"
  // names A_SalesOrderItem and builds from kSalesOrderItems.
  std::string_view target;
  json (*items)(View);
  WriteFields fields = {};
};

// Which transaction fields a property's payload member fills.
constexpr WriteFields on_create(std::string_view field) { return {field, {}}; }
// The pair holds the create field first and the update field second, so on_update("blocked")
// leaves the create side empty.
constexpr WriteFields on_update(std::string_view field) { return {{}, field}; }
constexpr WriteFields on_create_and_update(std::string_view field) { return {field, field}; }

// Everything about one set. `refs` lists its entities cheaply; `view` makes one entity's view.
template <class View>
struct SetSource {
  std::string_view service;
  std::string_view entity_set;
  std::string_view entity_type;
  // table_row reads this many columns without a bounds check, so the count must not exceed the
  // columns. With 3, the stock set's key is Material, Plant and StorageLocation.
  size_t keys;  // the first `keys` columns are the key, in key order
  // Both transactions stay empty for a set that names none. The item sets name none although their
  // columns carry create fields: their items arrive nested in the order.
  std::string_view create_tx = {};
  std::string_view update_tx = {};
  std::string_view text_it;
  std::string_view text_en;
  // Appends positions only and builds no JSON, so counting a set or picking a page does not cost a
  // projection of every entity.
  void (*refs)(const State&, EntityRefs&);
  // A view refers into the State instead of copying records, so it must be used up before the
  // State changes or goes away.
  View (*view)(const State&, EntityRef);
  // The order matters: the key columns lead, and table_row lists the properties in this same
  // order.
  std::vector<Column<View>> columns;
  std::vector<Link<View>> links = {};
};

// Numbers that are not finite cannot be written as JSON numbers: the entity holds null instead.
json number(double v) { return std::isfinite(v) ? json(v) : json(nullptr); }

// A linear search that returns the first record whose key equals the id, or nullptr. The pointer
// leads into the list and holds only as long as the list is unchanged.
template <class T>
const T* first_where(const RecordList<T>& list, std::string T::*key, std::string_view id) {
  for (const T& r : list)
    if (r.*key == id) return &r;
  return nullptr;
}

// Pads with zeros on the left and never cuts: 7 at width 6 gives "000007", while 1234567 keeps its
// seven digits.
std::string padded(size_t n, size_t width) {
  std::string digits = std::to_string(n);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

// A null list means every member, but an empty list means none, so the two must not be exchanged.
// Names are compared exactly, case included.
bool wanted(const MemberNames* only, std::string_view name) {
  if (only == nullptr) return true;
  for (const std::string& n : *only)
    if (n == name) return true;
  return false;
}

// The view parameter takes no part in template deduction, so its type comes from the set alone.
// That lets a record be passed where the set's view is a reference, without the two deductions
// clashing.
template <class View>
json entity(const SetSource<View>& set, std::type_identity_t<View> v,
            const MemberNames* only = nullptr) {
  // Starting from an object keeps the result "{}" when no name is wanted; a default JSON value
  // would be null.
  json e = json::object();
  for (const Column<View>& c : set.columns)
    if (wanted(only, c.name)) e[std::string(c.name)] = c.value(v);
  // Building the items is the costly part of an order, so the name is tested before the reader
  // runs: a filter on the order number makes no item entities.
  for (const Link<View>& l : set.links)
    if (wanted(only, l.name)) e[std::string(l.name)] = l.items(v);
  return e;
}

// Lists the positions of the records that pass `keep`, or of all when it is null. The position is
// the index in the full list, not the count of records kept: if only the second and fourth records
// pass, the result is {1, 0} and {3, 0}.
template <class T>
void each_record(const RecordList<T>& list, EntityRefs& out,
                 std::type_identity_t<bool (*)(const T&)> keep = nullptr) {
  out.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i)
    if (keep == nullptr || keep(list[i])) out.push_back({i, 0});
}

// Lists each item of each record as a pair of record index and item index. Records holding 2, 0
// and 1 items give {0, 0}, {0, 1} and {2, 0}; a record without items adds nothing.
template <class T, class Item>
void each_item(const RecordList<T>& list, std::vector<Item> T::*items, EntityRefs& out) {
  // The items are counted first so that the list is allocated once, which matters for a journal
  // with many lines.
  size_t total = 0;
  for (const T& r : list) total += (r.*items).size();
  out.reserve(total);
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t k = 0; k < (list[i].*items).size(); ++k) out.push_back({i, k});
}

// Terms keys read N030 for 30 days; a negative count keeps its sign after the N.
std::string terms_key(int64_t days) {
  std::string terms = std::to_string(days);
  // Only the digits are padded, before the N goes in front: 5 gives N005, 120 gives N120 and -5
  // gives N-5.
  if (days >= 0 && terms.size() < 3) terms.insert(0, 3 - terms.size(), '0');
  return "N" + terms;
}

// One letter of the order's overall status, from the same five states the sales-order list
// shows: credit blocked and open read "A", delivered and partly delivered "B", completed "C".
std::string sales_order_status(const So& so) {
  // The quantities are summed over the whole order, so the status compares totals and does not
  // look at whether each item is complete.
  double ordered = 0, delivered = 0, billed = 0;
  for (const SoItem& it : so.items) {
    ordered += it.qty;
    delivered += it.dlv_qty;
    billed += it.bill_qty;
  }
  // Tested first, so a blocked order reads "A" whatever has been delivered or billed.
  if (so.credit_block) return "A";
  // Billing is tested before delivery, because a fully billed order would otherwise stop at "B".
  // With 10 ordered, 10 delivered and 4 billed the order reads "B"; with 10 billed it reads "C".
  // The test for more than 0 keeps an order without quantity from counting as completed.
  if (ordered > 0 && billed >= ordered) return "C";
  if (delivered >= ordered || delivered > 0) return "B";
  return "A";
}

double sales_order_net(const So& so) {
  double net = 0;
  for (const SoItem& it : so.items) net += it.net;
  // Rounding is applied once to the sum, so the items' own fractions are added up before any of
  // them is lost.
  return round_cents(net);
}

// The accounting document is held as company code, "/" and number: the number is what counts.
std::string billing_accounting_document(const Bill& b) {
  std::string doc;
  // Without a slash there is no number to take, and the result stays empty instead of showing the
  // raw text.
  size_t slash = b.fi_doc.find('/');
  if (slash != std::string::npos) {
    // A second slash ends the number. For "1000/1900000012/2024" the slashes are at 4 and 15, so
    // 10 characters from position 5 give "1900000012".
    size_t next = b.fi_doc.find('/', slash + 1);
    // When there is no second slash, npos goes in as the length and the rest of the text is taken.
    doc = b.fi_doc.substr(slash + 1, next == std::string::npos ? next : next - slash - 1);
  }
  return doc;
}

// A material names no company: it shows the moving price of the first, as every road that names
// none does.
struct ProductLine {
  // A reference into the State, so the struct is cheap to pass by value to each column reader.
  const Material& material;
  double moving_price = 0;
};

struct StockLine {
  const Stock& stock;
  // The stock record stays listed in that case, and its base unit reads as an empty text.
  const Material* material;  // null when the material does not exist
  double value = 0;          // the record's share of its company's stock value
};

// An order's item with its order's number, the same whether read from its own set or from its
// order's navigation.
template <class Item>
struct ItemLine {
  // A view of the order's own id, not a copy; it is turned into a JSON string while the order
  // still exists.
  std::string_view order;
  const Item& item;
};
using PoItemLine = ItemLine<PoItem>;
using SoItemLine = ItemLine<SoItem>;

// Item has to be named by the caller, as in item_line<PoItem>, because it appears only in the
// return type; Order follows from the list.
template <class Item, class Order>
ItemLine<Item> item_line(const RecordList<Order>& orders, EntityRef r) {
  // Neither index is checked here, so the position must come from each_item on the same list,
  // unchanged since.
  const Order& o = orders[r.record];
  return {o.id, o.items[r.item]};
}

// What an order holds under its navigation: its items, each made as its item set makes it.
template <class Order, class Item>
json item_entities(const SetSource<ItemLine<Item>>& item_set, const Order& order) {
  // An order without items gives an empty array, not null.
  json items = json::array();
  for (const Item& it : order.items)
    items.push_back(entity(item_set, ItemLine<Item>{order.id, it}));
  return items;
}

// One line with its document and the two records it names, looked up once so that several columns
// can share them. The account supplies both the name and the kind that decides between customer
// and supplier.
struct JournalLine {
  const JDoc& doc;
  const Line& line;
  // Counted from 0 within the document; the line number shown is one higher.
  size_t index;
  const GlAccount* account;  // null when the account does not exist
  const Company* company;    // null when the company does not exist
};

// A line on an unknown account gets an empty kind, so it matches neither "AR" nor "AP" and no
// reader has to test for null.
std::string_view account_recon(const JournalLine& l) {
  return l.account == nullptr ? std::string_view() : std::string_view(l.account->recon);
}

// Two properties, the full name and the organisation name, read and fill the same field, so their
// order decides which one counts. The roles use different fields on each side: "cust" when
// creating and "add_cust" when changing. The category is fixed at "2" and takes nothing from a
// payload, as do the trading partner and the creation date.
const SetSource<const Bp&> kBusinessPartners = {
    .service = "API_BUSINESS_PARTNER",
    .entity_set = "A_BusinessPartner",
    .entity_type = "A_BusinessPartnerType",
    .keys = 1,
    .create_tx = "BP",
    .update_tx = "BPCH",
    .text_it = "Business Partner (clienti e fornitori)",
    .text_en = "Business partners (customers and suppliers)",
    .refs = [](const State& s, EntityRefs& o) { each_record(s.bps, o); },
    .view = [](const State& s, EntityRef r) -> const Bp& { return s.bps[r.record]; },
    .columns =
        {
            // Without an id the partner takes the next number of its range.
            {"BusinessPartner", kString, [](const Bp& b) -> json { return b.id; }, on_create("id")},
            // The full name comes first: the organisation name stands in for it when it is empty.
            {"BusinessPartnerFullName", kString, [](const Bp& b) -> json { return b.name; },
             on_create_and_update("name")},
            {"BusinessPartnerCategory", kString, [](const Bp&) -> json { return "2"; }},
            {"OrganizationBPName1", kString, [](const Bp& b) -> json { return b.name; },
             on_create_and_update("name")},
            {"Country", kString, [](const Bp& b) -> json { return b.country; },
             on_create("country")},
            {"CityName", kString, [](const Bp& b) -> json { return b.city; },
             on_create_and_update("city")},
            {"StreetName", kString, [](const Bp& b) -> json { return b.street; },
             on_create("street")},
            {"TaxNumber1", kString, [](const Bp& b) -> json { return b.vat; }, on_create("vat")},
            {"EmailAddress", kString, [](const Bp& b) -> json { return b.email; },
             on_create("email")},
            {"IBAN", kString, [](const Bp& b) -> json { return b.iban; }, on_create("iban")},
            // A change adds a role; none is taken away.
            {"IsCustomer",
             kBoolean,
             [](const Bp& b) -> json { return b.cust; },
             {"cust", "add_cust"}},
            {"IsSupplier",
             kBoolean,
             [](const Bp& b) -> json { return b.supp; },
             {"supp", "add_supp"}},
            {"BusinessPartnerIsBlocked", kBoolean, [](const Bp& b) -> json { return b.blocked; },
             on_update("blocked")},
            {"PaymentTermsDays", kInt32, [](const Bp& b) -> json { return b.terms; },
             on_create_and_update("terms")},
            {"CreditLimitAmount", kDecimal,
             [](const Bp& b) -> json { return number(b.credit_limit); },
             on_create_and_update("credit_limit")},
            {"TradingPartner", kString, [](const Bp& b) -> json { return b.partner; }},
            {"CreationDate", kDateTime, [](const Bp& b) -> json { return b.created; }},
        }};

// A filtered reading of the same partner records, with no data of its own: a partner holding both
// roles appears here and among the suppliers under the same id. None of the columns has a write
// field, so changes go through A_BusinessPartner.
const SetSource<const Bp&> kCustomers = {
    .service = "API_BUSINESS_PARTNER",
    .entity_set = "A_Customer",
    .entity_type = "A_CustomerType",
    .keys = 1,
    .text_it = "Clienti (ruolo FLCU01)",
    .text_en = "Customers (role FLCU01)",
    .refs =
        [](const State& s, EntityRefs& o) {
          // The positions still index the full partner list, which is why the view below can read
          // s.bps directly.
          each_record(
              s.bps, o, +[](const Bp& b) { return b.cust; });
        },
    .view = [](const State& s, EntityRef r) -> const Bp& { return s.bps[r.record]; },
    .columns =
        {
            {"Customer", kString, [](const Bp& b) -> json { return b.id; }},
            {"CustomerName", kString, [](const Bp& b) -> json { return b.name; }},
            {"Country", kString, [](const Bp& b) -> json { return b.country; }},
            {"ReconciliationAccount", kString, [](const Bp& b) -> json { return b.recon_ar; }},
            {"PaymentTerms", kString, [](const Bp& b) -> json { return terms_key(b.terms); }},
            {"DunningLevel", kInt32, [](const Bp& b) -> json { return b.dun_level; }},
            {"CreditLimitAmount", kDecimal,
             [](const Bp& b) -> json { return number(b.credit_limit); }},
        }};

// The counterpart of the customer set for partners in the supplier role, showing the payables
// account where that one shows the receivables account. Payment block and posting block are
// separate fields of the partner and may differ.
const SetSource<const Bp&> kSuppliers = {
    .service = "API_BUSINESS_PARTNER",
    .entity_set = "A_Supplier",
    .entity_type = "A_SupplierType",
    .keys = 1,
    .text_it = "Fornitori (ruolo FLVN01)",
    .text_en = "Suppliers (role FLVN01)",
    .refs =
        [](const State& s, EntityRefs& o) {
          // The leading plus turns the lambda into a plain function pointer, the type each_record
          // takes for its filter.
          each_record(
              s.bps, o, +[](const Bp& b) { return b.supp; });
        },
    .view = [](const State& s, EntityRef r) -> const Bp& { return s.bps[r.record]; },
    .columns =
        {
            {"Supplier", kString, [](const Bp& b) -> json { return b.id; }},
            {"SupplierName", kString, [](const Bp& b) -> json { return b.name; }},
            {"Country", kString, [](const Bp& b) -> json { return b.country; }},
            {"ReconciliationAccount", kString, [](const Bp& b) -> json { return b.recon_ap; }},
            {"PaymentIsBlockedForSupplier", kBoolean,
             [](const Bp& b) -> json { return b.pay_block; }},
            {"PostingIsBlocked", kBoolean, [](const Bp& b) -> json { return b.blocked; }},
        }};

// Both price properties fill the one transaction field "price", so a payload need give only one of
// them. When reading they differ: the standard price stands in the material, the moving price is
// worked out from the State. The valuation class can be read but not set here.
const SetSource<ProductLine> kProducts = {
    .service = "API_PRODUCT_SRV",
    .entity_set = "A_Product",
    .entity_type = "A_ProductType",
    .keys = 1,
    .create_tx = "MM01",
    .text_it = "Prodotti / materiali",
    .text_en = "Products / materials",
    .refs = [](const State& s, EntityRefs& o) { each_record(s.materials, o); },
    .view =
        [](const State& s, EntityRef r) {
          const Material& m = s.materials[r.record];
          // Worked out for each entity before its columns are chosen, so it is computed even when
          // the caller asks only for the product number.
          return ProductLine{m, moving_price(s, m)};
        },
    .columns =
        {
            {"Product", kString, [](ProductLine l) -> json { return l.material.id; },
             on_create("id")},
            {"ProductType", kString, [](ProductLine l) -> json { return l.material.mtype; },
             on_create("mtype")},
            {"ProductDescription", kString, [](ProductLine l) -> json { return l.material.desc; },
             on_create("desc")},
            {"BaseUnit", kString, [](ProductLine l) -> json { return l.material.uom; },
             on_create("uom")},
            {"PriceControl", kString, [](ProductLine l) -> json { return l.material.price_ctrl; },
             on_create("price_ctrl")},
            // The standard price comes first: the moving price stands in for it when it is empty.
            {"StandardPrice", kDecimal,
             [](ProductLine l) -> json { return number(l.material.std); }, on_create("price")},
            {"MovingAveragePrice", kDecimal,
             [](ProductLine l) -> json { return number(l.moving_price); }, on_create("price")},
            {"SalesPrice", kDecimal, [](ProductLine l) -> json { return number(l.material.sales); },
             on_create("sales")},
            {"ValuationClass", kString, [](ProductLine l) -> json { return l.material.vclass; }},
            {"ProfitCenter", kString, [](ProductLine l) -> json { return l.material.pc; },
             on_create("pc")},
        }};

// One entity per stock record, keyed by material, plant and storage location. The stock type is
// the constant "01" and no part of the key. The set names no transaction and its columns no write
// fields: quantities are only read here.
const SetSource<StockLine> kStock = {
    .service = "API_MATERIAL_STOCK_SRV",
    .entity_set = "A_MatlStkInAcctMod",
    .entity_type = "A_MatlStkInAcctModType",
    .keys = 3,
    .text_it = "Stock di magazzino",
    .text_en = "Material stock",
    .refs = [](const State& s, EntityRefs& o) { each_record(s.stock, o); },
    .view =
        [](const State& s, EntityRef r) {
          const Stock& st = s.stock[r.record];
          // The search runs through the materials once per stock entity, so reading the whole set
          // costs stock records times materials in the worst case.
          const Material* m = first_where(s.materials, &Material::id, st.mat);
          // The value is asked for by the record's index and not by the record, because it depends
          // on the other stock of the company as well.
          return StockLine{st, m, stock_record_value(s, r.record)};
        },
    .columns =
        {
            {"Material", kString, [](StockLine l) -> json { return l.stock.mat; }},
            {"Plant", kString, [](StockLine l) -> json { return l.stock.plant; }},
            {"StorageLocation", kString, [](StockLine l) -> json { return l.stock.sloc; }},
            {"InventoryStockType", kString, [](StockLine) -> json { return "01"; }},
            {"MatlWrhsStkQtyInMatlBaseUnit", kDecimal,
             [](StockLine l) -> json { return number(l.stock.qty); }},
            {"MaterialBaseUnit", kString,
             [](StockLine l) -> json {
               // The empty text is a std::string so that both branches have the same type.
               return l.material == nullptr ? std::string() : l.material->uom;
             }},
            {"StockValue", kDecimal, [](StockLine l) -> json { return number(l.value); }},
        }};

// Keyed by order number and item number, since item numbers repeat from order to order. This
// source must be complete in itself: it serves the set's own address and also the items nested in
// an order. The received and invoiced quantities come from later steps and have no write field.
const SetSource<PoItemLine> kPurchaseOrderItems = {
    .service = "API_PURCHASEORDER_PROCESS_SRV",
    .entity_set = "A_PurchaseOrderItem",
    .entity_type = "A_PurchaseOrderItemType",
    .keys = 2,
    .text_it = "Posizioni ordine d'acquisto",
    .text_en = "Purchase order items",
    .refs = [](const State& s, EntityRefs& o) { each_item(s.pos, &Po::items, o); },
    .view = [](const State& s, EntityRef r) { return item_line<PoItem>(s.pos, r); },
    .columns =
        {
            {"PurchaseOrder", kString, [](PoItemLine l) -> json { return l.order; }},
            {"PurchaseOrderItem", kString, [](PoItemLine l) -> json { return l.item.item; }},
            {"Material", kString, [](PoItemLine l) -> json { return l.item.mat; },
             on_create("mat")},
            {"PurchaseOrderItemText", kString, [](PoItemLine l) -> json { return l.item.text; },
             on_create("text")},
            {"OrderQuantity", kDecimal, [](PoItemLine l) -> json { return number(l.item.qty); },
             on_create("qty")},
            {"NetPriceAmount", kDecimal, [](PoItemLine l) -> json { return number(l.item.price); },
             on_create("price")},
            {"Plant", kString, [](PoItemLine l) -> json { return l.item.plant; },
             on_create("plant")},
            {"StorageLocation", kString, [](PoItemLine l) -> json { return l.item.sloc; },
             on_create("sloc")},
            {"AccountAssignmentCategory", kString,
             [](PoItemLine l) -> json { return l.item.acct; }},
            {"CostCenter", kString, [](PoItemLine l) -> json { return l.item.cc; },
             on_create("cc")},
            {"GLAccount", kString, [](PoItemLine l) -> json { return l.item.gl; }, on_create("gl")},
            {"GoodsReceiptQuantity", kDecimal,
             [](PoItemLine l) -> json { return number(l.item.gr_qty); }},
            {"InvoicedQuantity", kDecimal,
             [](PoItemLine l) -> json { return number(l.item.ir_qty); }},
        }};

// Creating an order takes the header fields and, through the navigation, the list of items in one
// payload. The order number, date, currency and user have no write field, so a payload cannot
// choose them through this table. The order type is the constant "NB".
const SetSource<const Po&> kPurchaseOrders = {
    .service = "API_PURCHASEORDER_PROCESS_SRV",
    .entity_set = "A_PurchaseOrder",
    .entity_type = "A_PurchaseOrderType",
    .keys = 1,
    .create_tx = "ME21N",
    .text_it = "Ordini d'acquisto (deep insert con posizioni)",
    .text_en = "Purchase orders (deep insert with items)",
    .refs = [](const State& s, EntityRefs& o) { each_record(s.pos, o); },
    .view = [](const State& s, EntityRef r) -> const Po& { return s.pos[r.record]; },
    .columns =
        {
            {"PurchaseOrder", kString, [](const Po& p) -> json { return p.id; }},
            {"CompanyCode", kString, [](const Po& p) -> json { return p.company; },
             on_create("company")},
            {"PurchaseOrderType", kString, [](const Po&) -> json { return "NB"; }},
            // The organisation names its company, for a caller that gives no company code.
            {"PurchasingOrganization", kString, [](const Po& p) -> json { return p.porg; },
             on_create("porg")},
            {"Supplier", kString, [](const Po& p) -> json { return p.supp; }, on_create("supp")},
            {"PurchaseOrderDate", kDateTime, [](const Po& p) -> json { return p.date; }},
            {"DocumentCurrency", kString, [](const Po& p) -> json { return p.curr; }},
            {"CreatedByUser", kString, [](const Po& p) -> json { return p.user; }},
        },
    .links =
        {
            {"to_PurchaseOrderItem", "A_PurchaseOrderItem",
             [](const Po& p) { return item_entities(kPurchaseOrderItems, p); }, on_create("items")},
        }};

// The same arrangement as the purchase order items, over the sales orders. Only material, quantity
// and price can be given on creation; net amount, tax and the delivered and billed quantities are
// read from the record.
const SetSource<SoItemLine> kSalesOrderItems = {
    .service = "API_SALES_ORDER_SRV",
    .entity_set = "A_SalesOrderItem",
    .entity_type = "A_SalesOrderItemType",
    .keys = 2,
    .text_it = "Posizioni ordine cliente",
    .text_en = "Sales order items",
    .refs = [](const State& s, EntityRefs& o) { each_item(s.sos, &So::items, o); },
    .view = [](const State& s, EntityRef r) { return item_line<SoItem>(s.sos, r); },
    .columns =
        {
            {"SalesOrder", kString, [](SoItemLine l) -> json { return l.order; }},
            {"SalesOrderItem", kString, [](SoItemLine l) -> json { return l.item.item; }},
            {"Material", kString, [](SoItemLine l) -> json { return l.item.mat; },
             on_create("mat")},
            {"RequestedQuantity", kDecimal, [](SoItemLine l) -> json { return number(l.item.qty); },
             on_create("qty")},
            {"NetPriceAmount", kDecimal, [](SoItemLine l) -> json { return number(l.item.price); },
             on_create("price")},
            {"NetAmount", kDecimal, [](SoItemLine l) -> json { return number(l.item.net); }},
            {"TaxAmount", kDecimal, [](SoItemLine l) -> json { return number(l.item.tax); }},
            {"DeliveredQuantity", kDecimal,
             [](SoItemLine l) -> json { return number(l.item.dlv_qty); }},
            {"BilledQuantity", kDecimal,
             [](SoItemLine l) -> json { return number(l.item.bill_qty); }},
        }};

// The total and the overall status are not stored but worked out from the items at each read, so
// they follow every delivery and billing. The credit status reads "B" while the order is blocked
// and "A" otherwise; the same block also holds the overall status at "A".
const SetSource<const So&> kSalesOrders = {
    .service = "API_SALES_ORDER_SRV",
    .entity_set = "A_SalesOrder",
    .entity_type = "A_SalesOrderType",
    .keys = 1,
    .create_tx = "VA01",
    .text_it = "Ordini cliente (deep insert con posizioni)",
    .text_en = "Sales orders (deep insert with items)",
    .refs = [](const State& s, EntityRefs& o) { each_record(s.sos, o); },
    .view = [](const State& s, EntityRef r) -> const So& { return s.sos[r.record]; },
    .columns =
        {
            {"SalesOrder", kString, [](const So& so) -> json { return so.id; }},
            {"SalesOrderType", kString, [](const So&) -> json { return "OR"; }},
            // The organisation names the company, and so the order's currency.
            {"SalesOrganization", kString, [](const So& so) -> json { return so.sorg; },
             on_create("sorg")},
            {"SoldToParty", kString, [](const So& so) -> json { return so.cust; },
             on_create("cust")},
            {"PurchaseOrderByCustomer", kString, [](const So& so) -> json { return so.cref; },
             on_create("cref")},
            {"CreationDate", kDateTime, [](const So& so) -> json { return so.date; }},
            {"TotalNetAmount", kDecimal,
             [](const So& so) -> json { return number(sales_order_net(so)); }},
            {"TransactionCurrency", kString, [](const So& so) -> json { return so.curr; }},
            {"OverallSDProcessStatus", kString,
             [](const So& so) -> json { return sales_order_status(so); }},
            {"TotalCreditCheckStatus", kString,
             [](const So& so) -> json { return so.credit_block ? "B" : "A"; }},
        },
    .links =
        {
            {"to_Item", "A_SalesOrderItem",
             [](const So& so) { return item_entities(kSalesOrderItems, so); }, on_create("items")},
        }};

// Both statuses are read from whether a follow-on document is recorded: with a goods issue
// document but no bill, the goods movement reads "C" and billing still "A". Creation needs only
// the sales order's number, the one property with a write field.
const SetSource<const Dlv&> kDeliveries = {
    .service = "API_OUTBOUND_DELIVERY_SRV",
    .entity_set = "A_OutbDeliveryHeader",
    .entity_type = "A_OutbDeliveryHeaderType",
    .keys = 1,
    .create_tx = "VL01N",
    .text_it = "Consegne in uscita (POST crea; funzione PostGoodsIssue)",
    .text_en = "Outbound deliveries (POST creates; function PostGoodsIssue)",
    .refs = [](const State& s, EntityRefs& o) { each_record(s.dlvs, o); },
    .view = [](const State& s, EntityRef r) -> const Dlv& { return s.dlvs[r.record]; },
    .columns =
        {
            {"DeliveryDocument", kString, [](const Dlv& d) -> json { return d.id; }},
            {"ReferenceSDDocument", kString, [](const Dlv& d) -> json { return d.so; },
             on_create("so")},
            {"CreationDate", kDateTime, [](const Dlv& d) -> json { return d.date; }},
            {"OverallGoodsMovementStatus", kString,
             [](const Dlv& d) -> json { return d.pgi_doc.empty() ? "A" : "C"; }},
            {"OverallBillingStatus", kString,
             [](const Dlv& d) -> json { return d.bill.empty() ? "A" : "C"; }},
            {"MaterialDocument", kString, [](const Dlv& d) -> json { return d.pgi_doc; }},
        }};

// Cancelled documents stay in the list and are told apart by their flag, so a caller adding up
// amounts has to look at it. The set is read-only here, with neither transactions nor write
// fields.
const SetSource<const Bill&> kBillingDocuments = {
    .service = "API_BILLING_DOCUMENT_SRV",
    .entity_set = "A_BillingDocument",
    .entity_type = "A_BillingDocumentType",
    .keys = 1,
    .text_it = "Fatture di vendita",
    .text_en = "Billing documents",
    .refs = [](const State& s, EntityRefs& o) { each_record(s.bills, o); },
    .view = [](const State& s, EntityRef r) -> const Bill& { return s.bills[r.record]; },
    .columns =
        {
            {"BillingDocument", kString, [](const Bill& b) -> json { return b.id; }},
            {"SoldToParty", kString, [](const Bill& b) -> json { return b.cust; }},
            {"CompanyCode", kString, [](const Bill& b) -> json { return b.company; }},
            {"BillingDocumentDate", kDateTime, [](const Bill& b) -> json { return b.date; }},
            {"TotalNetAmount", kDecimal, [](const Bill& b) -> json { return number(b.net); }},
            {"TotalTaxAmount", kDecimal, [](const Bill& b) -> json { return number(b.tax); }},
            {"AccountingDocument", kString,
             [](const Bill& b) -> json { return billing_accounting_document(b); }},
            {"BillingDocumentIsCancelled", kBoolean,
             [](const Bill& b) -> json { return b.cancelled; }},
            {"ReferenceDelivery", kString, [](const Bill& b) -> json { return b.dlv; }},
        }};

// One entity per line of each journal document, not per document. The key is company, year,
// document number and line number, because a line has no identity outside its document. Header
// members repeat on every line. The amounts keep their sign, and the debit/credit code is taken
// from it: 100 reads "S", -100 reads "H" and 0 reads "S".
const SetSource<JournalLine> kJournalItems = {
    .service = "API_JOURNALENTRYITEMBASIC_SRV",
    .entity_set = "A_JournalEntryItemBasic",
    .entity_type = "A_JournalEntryItemBasicType",
    .keys = 4,
    .text_it = "Righe del giornale universale (ACDOCA)",
    .text_en = "Universal journal line items (ACDOCA)",
    .refs = [](const State& s, EntityRefs& o) { each_item(s.journal, &JDoc::lines, o); },
    .view =
        [](const State& s, EntityRef r) {
          const JDoc& d = s.journal[r.record];
          const Line& l = d.lines[r.item];
          // Two linear searches for each line; a missing account or company leaves a null pointer,
          // which the columns below turn into empty texts.
          return JournalLine{d, l, r.item, first_where(s.gl, &GlAccount::id, l.gl),
                             first_where(s.companies, &Company::code, d.company)};
        },
    .columns =
        {
            {"CompanyCode", kString, [](JournalLine l) -> json { return l.doc.company; }},
            {"FiscalYear", kString,
             [](JournalLine l) -> json { return std::to_string(l.doc.year); }},
            {"AccountingDocument", kString, [](JournalLine l) -> json { return l.doc.doc; }},
            {"LedgerGLLineItem", kString,
             [](JournalLine l) -> json { return padded(l.index + 1, 6); }},
            {"Ledger", kString,
             [](JournalLine l) -> json {
               // A document that names no ledger is shown under "0L", so the member is never
               // empty.
               return l.doc.ledger.empty() ? std::string("0L") : l.doc.ledger;
             }},
            {"AccountingDocumentType", kString, [](JournalLine l) -> json { return l.doc.typ; }},
            {"PostingDate", kDateTime, [](JournalLine l) -> json { return l.doc.pdate; }},
            {"DocumentDate", kDateTime, [](JournalLine l) -> json { return l.doc.ddate; }},
            {"GLAccount", kString, [](JournalLine l) -> json { return l.line.gl; }},
            {"GLAccountName", kString,
             [](JournalLine l) -> json {
               // The line itself is still shown with its account number, so a missing master
               // record does not hide a posting.
               return l.account == nullptr ? std::string() : l.account->text;
             }},
            {"DebitCreditCode", kString,
             [](JournalLine l) -> json { return l.line.amt >= 0 ? "S" : "H"; }},
            {"AmountInCompanyCodeCurrency", kDecimal,
             [](JournalLine l) -> json { return number(l.line.amt); }},
            {"CompanyCodeCurrency", kString,
             [](JournalLine l) -> json {
               // Empty when the company is unknown, while the amount beside it is still given.
               return l.company == nullptr ? std::string() : l.company->curr;
             }},
            {"AmountInTransactionCurrency", kDecimal,
             [](JournalLine l) -> json { return number(l.line.amt_dc); }},
            {"TransactionCurrency", kString, [](JournalLine l) -> json { return l.doc.curr; }},
            {"CostCenter", kString, [](JournalLine l) -> json { return l.line.cc; }},
            {"ProfitCenter", kString, [](JournalLine l) -> json { return l.line.pc; }},
            {"OrderID", kString, [](JournalLine l) -> json { return l.line.order; }},
            // A receivables or payables line names its partner by the account's kind.
            {"Customer", kString,
             [](JournalLine l) -> json {
               // On a receivables account the partner of the line is the customer. On any other
               // account the line's own customer field is used, so a revenue line, for example,
               // can still name the customer it belongs to.
               return account_recon(l) == "AR" ? l.line.bp : l.line.customer;
             }},
            {"Supplier", kString,
             [](JournalLine l) -> json {
               // Unlike the customer, there is no second field to fall back on: outside a payables
               // account the supplier is empty.
               return account_recon(l) == "AP" ? l.line.bp : std::string();
             }},
            {"Material", kString, [](JournalLine l) -> json { return l.line.material; }},
            {"FixedAsset", kString, [](JournalLine l) -> json { return l.line.asset; }},
            {"PartnerCompany", kString, [](JournalLine l) -> json { return l.line.partner; }},
            {"ClearingAccountingDocument", kString,
             [](JournalLine l) -> json { return l.line.clr; }},
            {"ClearingDate", kDateTime, [](JournalLine l) -> json { return l.line.clr_date; }},
            {"NetDueDate", kDateTime, [](JournalLine l) -> json { return l.line.due; }},
            {"DocumentItemText", kString, [](JournalLine l) -> json { return l.line.text; }},
            {"AccountingDocumentHeaderText", kString,
             [](JournalLine l) -> json { return l.doc.text; }},
            {"ReferenceDocument", kString, [](JournalLine l) -> json { return l.doc.refr; }},
        }};

// The chart is the constant "YCOA" in every entity, so of the two key columns only the account
// number tells accounts apart.
const SetSource<const GlAccount&> kGlAccounts = {
    .service = "API_GLACCOUNTINCHARTOFACCOUNTS_SRV",
    .entity_set = "A_GLAccountInChartOfAccounts",
    .entity_type = "A_GLAccountInChartOfAccountsType",
    .keys = 2,
    .text_it = "Piano dei conti YCOA",
    .text_en = "Chart of accounts YCOA",
    .refs = [](const State& s, EntityRefs& o) { each_record(s.gl, o); },
    .view = [](const State& s, EntityRef r) -> const GlAccount& { return s.gl[r.record]; },
    .columns =
        {
            {"ChartOfAccounts", kString, [](const GlAccount&) -> json { return "YCOA"; }},
            {"GLAccount", kString, [](const GlAccount& a) -> json { return a.id; }},
            {"GLAccountName", kString, [](const GlAccount& a) -> json { return a.text; }},
            {"GLAccountType", kString,
             [](const GlAccount& a) -> json {
               // Three outcomes from one field: "BS" gives "X", "PL" gives "P", and any other
               // type, an empty one included, gives "S".
               return a.typ == "BS" ? "X" : (a.typ == "PL" ? "P" : "S");
             }},
            {"IsBalanceSheetAccount", kBoolean,
             [](const GlAccount& a) -> json { return a.typ == "BS"; }},
            {"CostElementCategory", kString, [](const GlAccount& a) -> json { return a.cat; }},
            {"ReconciliationAccountType", kString,
             [](const GlAccount& a) -> json { return a.recon; }},
            {"IsBlockedForPosting", kBoolean, [](const GlAccount& a) -> json { return a.blocked; }},
        }};

// Two of the three key parts are constants, the controlling area and the end date 9999-12-31, so
// the id alone tells the entities apart. They must still be listed as keys in this order, as the
// key is taken from the leading columns.
const SetSource<const CostCenter&> kCostCenters = {
    .service = "API_COSTCENTER_SRV",
    .entity_set = "A_CostCenter",
    .entity_type = "A_CostCenterType",
    .keys = 3,
    .create_tx = "KS01",
    .text_it = "Centri di costo",
    .text_en = "Cost centers",
    .refs = [](const State& s, EntityRefs& o) { each_record(s.ccs, o); },
    .view = [](const State& s, EntityRef r) -> const CostCenter& { return s.ccs[r.record]; },
    .columns =
        {
            {"ControllingArea", kString, [](const CostCenter&) -> json { return "A000"; }},
            {"CostCenter", kString, [](const CostCenter& c) -> json { return c.id; },
             on_create("id")},
            {"ValidityEndDate", kDateTime, [](const CostCenter&) -> json { return "9999-12-31"; }},
            {"CostCenterName", kString, [](const CostCenter& c) -> json { return c.name; },
             on_create("name")},
            {"CompanyCode", kString, [](const CostCenter& c) -> json { return c.company; },
             on_create("company")},
            {"ProfitCenter", kString, [](const CostCenter& c) -> json { return c.pc; },
             on_create("pc")},
            {"CostCenterCategory", kString, [](const CostCenter& c) -> json { return c.cat; },
             on_create("cat")},
            {"FundsCenter", kString, [](const CostCenter& c) -> json { return c.fc; },
             on_create("fc")},
        }};

// The third key part is always "0", so company and asset id identify the asset. The three values
// are each worked out by a call of their own when asked for, and a filter on the id alone computes
// none. Depreciation of 1200 held in the books is shown as -1200.
const SetSource<const Asset&> kFixedAssets = {
    .service = "API_FIXEDASSET_SRV",
    .entity_set = "A_FixedAsset",
    .entity_type = "A_FixedAssetType",
    .keys = 3,
    .text_it = "Cespiti",
    .text_en = "Fixed assets",
    .refs = [](const State& s, EntityRefs& o) { each_record(s.assets, o); },
    .view = [](const State& s, EntityRef r) -> const Asset& { return s.assets[r.record]; },
    .columns =
        {
            {"CompanyCode", kString, [](const Asset& a) -> json { return a.company; }},
            {"MasterFixedAsset", kString, [](const Asset& a) -> json { return a.id; }},
            {"FixedAsset", kString, [](const Asset&) -> json { return "0"; }},
            {"AssetClass", kString, [](const Asset& a) -> json { return a.cls; }},
            {"FixedAssetDescription", kString, [](const Asset& a) -> json { return a.desc; }},
            {"CostCenter", kString, [](const Asset& a) -> json { return a.cc; }},
            {"AssetCapitalizationDate", kDateTime,
             [](const Asset& a) -> json { return a.cap_date; }},
            // The values the asset's accounts hold, 0 once it is retired.
            {"AcquisitionValue", kDecimal,
             [](const Asset& a) -> json { return number(asset_book_values(a).acq); }},
            // Held positive in the record, shown as the reduction it is (and 0 never as -0).
            {"AccumulatedDepreciation", kDecimal,
             [](const Asset& a) -> json { return number(0.0 - asset_book_values(a).accum); }},
            {"NetBookValue", kDecimal,
             [](const Asset& a) -> json { return number(asset_book_values(a).nbv); }},
            {"IsRetired", kBoolean, [](const Asset& a) -> json { return a.retired; }},
        }};

// The State keeps orders of several types in one list; only the production orders are shown.
// Ordered, confirmed and received quantities are separate fields of the record, and the status is
// passed on as stored, without a translation like that of the sales orders.
const SetSource<const Order&> kProductionOrders = {
    .service = "API_PRODUCTION_ORDER_2_SRV",
    .entity_set = "A_ProductionOrder_2",
    .entity_type = "A_ProductionOrder_2Type",
    .keys = 1,
    .text_it = "Ordini di produzione",
    .text_en = "Production orders",
    .refs =
        [](const State& s, EntityRefs& o) {
          // Orders of another type are left out here, and nowhere later: the view reads whatever
          // position it is given.
          each_record(
              s.orders, o, +[](const Order& x) { return x.otype == "PP"; });
        },
    .view = [](const State& s, EntityRef r) -> const Order& { return s.orders[r.record]; },
    .columns =
        {
            {"ManufacturingOrder", kString, [](const Order& o) -> json { return o.id; }},
            {"Material", kString, [](const Order& o) -> json { return o.material; }},
            {"ProductionPlant", kString, [](const Order& o) -> json { return o.plant; }},
            {"TotalQuantity", kDecimal, [](const Order& o) -> json { return number(o.qty); }},
            {"MfgOrderConfirmedYieldQty", kDecimal,
             [](const Order& o) -> json { return number(o.conf_qty); }},
            {"ActualDeliveredQuantity", kDecimal,
             [](const Order& o) -> json { return number(o.gr_qty); }},
            {"OrderStatus", kString, [](const Order& o) -> json { return o.status; }},
            {"MfgOrderCreationDate", kDateTime, [](const Order& o) -> json { return o.created; }},
        }};

// The chart of accounts and the fiscal year variant are the same constants for every company. The
// chart must match the one the account set shows, as callers join the two by it.
const SetSource<const Company&> kCompanyCodes = {
    .service = "API_COMPANYCODE_SRV",
    .entity_set = "A_CompanyCode",
    .entity_type = "A_CompanyCodeType",
    .keys = 1,
    .text_it = "Società",
    .text_en = "Company codes",
    .refs = [](const State& s, EntityRefs& o) { each_record(s.companies, o); },
    .view = [](const State& s, EntityRef r) -> const Company& { return s.companies[r.record]; },
    .columns =
        {
            {"CompanyCode", kString, [](const Company& c) -> json { return c.code; }},
            {"CompanyCodeName", kString, [](const Company& c) -> json { return c.name; }},
            {"CityName", kString, [](const Company& c) -> json { return c.city; }},
            {"Country", kString, [](const Company& c) -> json { return c.country; }},
            {"Currency", kString, [](const Company& c) -> json { return c.curr; }},
            {"ChartOfAccounts", kString, [](const Company&) -> json { return "YCOA"; }},
            {"FiscalYearVariant", kString, [](const Company&) -> json { return "K4"; }},
        }};

// The row that the rest of the services read, made from one set's source.
template <const auto& Set>
EntitySetDef table_row() {
  // Filled by position: the three empty braces are the lists completed below, and the update
  // transaction comes last, after the texts. Most members are text views, so a change in the order
  // of EntitySetDef could still compile and put a value in the wrong member.
  EntitySetDef def{Set.service, Set.entity_set, Set.entity_type, {},          {},
                   {},          Set.create_tx,  Set.text_it,     Set.text_en, Set.update_tx};
  // The key names are taken from the columns, so a key is always a property of its set as well.
  for (size_t i = 0; i < Set.keys; ++i) def.keys.push_back(Set.columns[i].name);
  for (const auto& c : Set.columns) def.properties.push_back({c.name, c.edm_type, c.fields});
  for (const auto& l : Set.links) def.navigations.push_back({l.name, l.target, l.fields});
  def.refs = Set.refs;
  // The source is a template argument and not a captured variable, so this lambda needs no state
  // and each set gets its own. It makes the view and uses it up within one call.
  def.project = [](const State& s, EntityRef r, const MemberNames* only) {
    return entity(Set, Set.view(s, r), only);
  };
  return def;
}

// Rows of one service must stand next to each other, because service_rows takes a single run and
// odata_service_names compares neighbours only. A new source does nothing until its row is added
// here. The vector is constant after start-up, so pointers and spans into it stay good for the
// life of the process.
const std::vector<EntitySetDef> kTable = {
    table_row<kBusinessPartners>(),
    table_row<kCustomers>(),
    table_row<kSuppliers>(),
    table_row<kProducts>(),
    table_row<kStock>(),
    table_row<kPurchaseOrders>(),
    table_row<kPurchaseOrderItems>(),
    table_row<kSalesOrders>(),
    table_row<kSalesOrderItems>(),
    table_row<kDeliveries>(),
    table_row<kBillingDocuments>(),
    table_row<kJournalItems>(),
    table_row<kGlAccounts>(),
    table_row<kCostCenters>(),
    table_row<kFixedAssets>(),
    table_row<kProductionOrders>(),
    table_row<kCompanyCodes>(),
};

}  // namespace

// The table is filled during program start, so another file's static initialiser must not rely on
// it being there yet.
std::span<const EntitySetDef> entity_set_table() { return kTable; }

// The service is not needed, because each set name occurs once in the table. A second set of the
// same name under another service would be hidden behind the first.
const EntitySetDef* find_entity_set(std::string_view name) {
  for (const EntitySetDef& row : kTable)
    if (row.entity_set == name) return &row;
  return nullptr;
}

// Both names must match, so a set asked for under the wrong service is not found: A_Product exists
// under API_PRODUCT_SRV but not under API_SALES_ORDER_SRV.
const EntitySetDef* find_entity_set_in_service(std::string_view service, std::string_view name) {
  for (const EntitySetDef& row : kTable)
    if (row.service == service && row.entity_set == name) return &row;
  return nullptr;
}

// The pointer leads into `def` itself, so it is good only as long as that row is. Names are
// compared with case.
const NavProperty* find_navigation(const EntitySetDef& def, std::string_view name) {
  for (const NavProperty& nav : def.navigations)
    if (nav.name == name) return &nav;
  return nullptr;
}

// Finds plain properties only; a navigation such as "to_Item" gives nullptr here and has to be
// looked up with find_navigation.
const EdmProperty* find_property(const EntitySetDef& def, std::string_view name) {
  for (const EdmProperty& p : def.properties)
    if (p.name == name) return &p;
  return nullptr;
}

std::span<const EntitySetDef> service_rows(std::string_view service) {
  std::span<const EntitySetDef> all = kTable;
  // An unknown service moves the start to the end of the table, and the result is an empty span.
  size_t begin = 0;
  while (begin < all.size() && all[begin].service != service) ++begin;
  size_t end = begin;
  while (end < all.size() && all[end].service == service) ++end;
  // For API_SALES_ORDER_SRV the run begins at 7 and ends before 9, giving the two rows of orders
  // and items.
  return all.subspan(begin, end - begin);
}

// Gives each service once, in table order. The names are views of the rows' texts, not copies.
std::vector<std::string_view> odata_service_names(std::span<const EntitySetDef> table) {
  std::vector<std::string_view> names;
  for (const EntitySetDef& row : table) {
    // Comparing with the last name is enough while a service's rows are adjacent: the 17 rows of
    // kTable give 13 names. Rows of one service set apart would list it twice.
    if (names.empty() || names.back() != row.service) names.push_back(row.service);
  }
  return names;
}
