#include "odata/entities.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

#include "model/state.h"
#include "util/format.h"

namespace {

using nlohmann::json;

json number(double v) { return std::isfinite(v) ? json(v) : json(nullptr); }

template <class T>
const T* first_where(const RecordList<T>& list, std::string T::*key, std::string_view id) {
  for (const T& r : list)
    if (r.*key == id) return &r;
  return nullptr;
}

std::string padded(size_t n, size_t width) {
  std::string digits = std::to_string(n);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

json business_partner(const Bp& b) {
  return {{"BusinessPartner", b.id},
          {"BusinessPartnerFullName", b.name},
          {"BusinessPartnerCategory", "2"},
          {"OrganizationBPName1", b.name},
          {"Country", b.country},
          {"CityName", b.city},
          {"StreetName", b.street},
          {"TaxNumber1", b.vat},
          {"EmailAddress", b.email},
          {"IBAN", b.iban},
          {"IsCustomer", b.cust},
          {"IsSupplier", b.supp},
          {"BusinessPartnerIsBlocked", b.blocked},
          {"PaymentTermsDays", b.terms},
          {"CreditLimitAmount", number(b.credit_limit)},
          {"TradingPartner", b.partner},
          {"CreationDate", b.created}};
}

json customer(const Bp& b) {
  // Terms keys read N030 for 30 days; a negative count keeps its sign after the N.
  std::string terms = std::to_string(b.terms);
  if (b.terms >= 0 && terms.size() < 3) terms.insert(0, 3 - terms.size(), '0');
  return {{"Customer", b.id},
          {"CustomerName", b.name},
          {"Country", b.country},
          {"ReconciliationAccount", b.recon_ar},
          {"PaymentTerms", "N" + terms},
          {"DunningLevel", b.dun_level},
          {"CreditLimitAmount", number(b.credit_limit)}};
}

json supplier(const Bp& b) {
  return {{"Supplier", b.id},
          {"SupplierName", b.name},
          {"Country", b.country},
          {"ReconciliationAccount", b.recon_ap},
          {"PaymentIsBlockedForSupplier", b.pay_block},
          {"PostingIsBlocked", b.blocked}};
}

json product(const Material& m) {
  return {{"Product", m.id},
          {"ProductType", m.mtype},
          {"ProductDescription", m.desc},
          {"BaseUnit", m.uom},
          {"PriceControl", m.price_ctrl},
          {"StandardPrice", number(m.std)},
          {"MovingAveragePrice", number(m.map)},
          {"SalesPrice", number(m.sales)},
          {"ValuationClass", m.vclass},
          {"ProfitCenter", m.pc}};
}

json stock(const State& s, const Stock& st) {
  const Material* m = first_where(s.materials, &Material::id, st.mat);
  double price = m == nullptr ? 0.0 : (m->price_ctrl == "S" ? m->std : m->map);
  return {{"Material", st.mat},
          {"Plant", st.plant},
          {"StorageLocation", st.sloc},
          {"InventoryStockType", "01"},
          {"MatlWrhsStkQtyInMatlBaseUnit", number(st.qty)},
          {"MaterialBaseUnit", m == nullptr ? std::string() : m->uom},
          {"StockValue", number(round_cents(st.qty * price))}};
}

json purchase_order(const Po& p) {
  json items = json::array();
  for (const PoItem& it : p.items) items.push_back(purchase_order_item_entity(p.id, it));
  return {{"PurchaseOrder", p.id},
          {"CompanyCode", p.company},
          {"PurchaseOrderType", "NB"},
          {"PurchasingOrganization", p.porg},
          {"Supplier", p.supp},
          {"PurchaseOrderDate", p.date},
          {"DocumentCurrency", p.curr},
          {"CreatedByUser", p.user},
          {"to_PurchaseOrderItem", std::move(items)}};
}

// One letter of the order's overall status, from the same five states the sales-order list
// shows: credit blocked and open read "A", delivered and partly delivered "B", completed "C".
std::string sales_order_status(const So& so) {
  double ordered = 0, delivered = 0, billed = 0;
  for (const SoItem& it : so.items) {
    ordered += it.qty;
    delivered += it.dlv_qty;
    billed += it.bill_qty;
  }
  if (so.credit_block) return "A";
  if (ordered > 0 && billed >= ordered) return "C";
  if (delivered >= ordered || delivered > 0) return "B";
  return "A";
}

json sales_order(const So& so) {
  json items = json::array();
  double net = 0;
  for (const SoItem& it : so.items) {
    items.push_back(sales_order_item_entity(so.id, it));
    net += it.net;
  }
  return {{"SalesOrder", so.id},
          {"SalesOrderType", "OR"},
          {"SalesOrganization", so.sorg},
          {"SoldToParty", so.cust},
          {"PurchaseOrderByCustomer", so.cref},
          {"CreationDate", so.date},
          {"TotalNetAmount", number(round_cents(net))},
          {"TransactionCurrency", so.curr},
          {"OverallSDProcessStatus", sales_order_status(so)},
          {"TotalCreditCheckStatus", so.credit_block ? "B" : "A"},
          {"to_Item", std::move(items)}};
}

json delivery(const Dlv& d) {
  return {{"DeliveryDocument", d.id},
          {"ReferenceSDDocument", d.so},
          {"CreationDate", d.date},
          {"OverallGoodsMovementStatus", d.pgi_doc.empty() ? "A" : "C"},
          {"OverallBillingStatus", d.bill.empty() ? "A" : "C"},
          {"MaterialDocument", d.pgi_doc}};
}

json billing_document(const Bill& b) {
  // The accounting document is held as company code, "/" and number: the number is what counts.
  std::string doc;
  size_t slash = b.fi_doc.find('/');
  if (slash != std::string::npos) {
    size_t next = b.fi_doc.find('/', slash + 1);
    doc = b.fi_doc.substr(slash + 1, next == std::string::npos ? next : next - slash - 1);
  }
  return {{"BillingDocument", b.id},         {"SoldToParty", b.cust},
          {"CompanyCode", b.company},        {"BillingDocumentDate", b.date},
          {"TotalNetAmount", number(b.net)}, {"TotalTaxAmount", number(b.tax)},
          {"AccountingDocument", doc},       {"BillingDocumentIsCancelled", b.cancelled},
          {"ReferenceDelivery", b.dlv}};
}

json journal_item(const State& s, const JDoc& d, size_t n) {
  const Line& l = d.lines[n];
  const Company* company = first_where(s.companies, &Company::code, d.company);
  const GlAccount* account = first_where(s.gl, &GlAccount::id, l.gl);
  std::string_view recon = account == nullptr ? std::string_view() : account->recon;
  return {{"CompanyCode", d.company},
          {"FiscalYear", std::to_string(d.year)},
          {"AccountingDocument", d.doc},
          {"LedgerGLLineItem", padded(n + 1, 6)},
          {"Ledger", d.ledger.empty() ? std::string("0L") : d.ledger},
          {"AccountingDocumentType", d.typ},
          {"PostingDate", d.pdate},
          {"DocumentDate", d.ddate},
          {"GLAccount", l.gl},
          {"GLAccountName", account == nullptr ? std::string() : account->text},
          {"DebitCreditCode", l.amt >= 0 ? "S" : "H"},
          {"AmountInCompanyCodeCurrency", number(l.amt)},
          {"CompanyCodeCurrency", company == nullptr ? std::string() : company->curr},
          {"AmountInTransactionCurrency", number(l.amt_dc)},
          {"TransactionCurrency", d.curr},
          {"CostCenter", l.cc},
          {"ProfitCenter", l.pc},
          {"OrderID", l.order},
          {"Customer", recon == "AR" ? l.bp : l.customer},
          {"Supplier", recon == "AP" ? l.bp : std::string()},
          {"Material", l.material},
          {"FixedAsset", l.asset},
          {"PartnerCompany", l.partner},
          {"ClearingAccountingDocument", l.clr},
          {"ClearingDate", l.clr_date},
          {"NetDueDate", l.due},
          {"DocumentItemText", l.text},
          {"AccountingDocumentHeaderText", d.text},
          {"ReferenceDocument", d.refr}};
}

json gl_account(const GlAccount& a) {
  return {{"ChartOfAccounts", "YCOA"},
          {"GLAccount", a.id},
          {"GLAccountName", a.text},
          {"GLAccountType", a.typ == "BS" ? "X" : (a.typ == "PL" ? "P" : "S")},
          {"IsBalanceSheetAccount", a.typ == "BS"},
          {"CostElementCategory", a.cat},
          {"ReconciliationAccountType", a.recon},
          {"IsBlockedForPosting", a.blocked}};
}

json cost_center(const CostCenter& c) {
  return {{"ControllingArea", "A000"},       {"CostCenter", c.id},
          {"ValidityEndDate", "9999-12-31"}, {"CostCenterName", c.name},
          {"CompanyCode", c.company},        {"ProfitCenter", c.pc},
          {"CostCenterCategory", c.cat},     {"FundsCenter", c.fc}};
}

json fixed_asset(const Asset& a) {
  return {{"CompanyCode", a.company},
          {"MasterFixedAsset", a.id},
          {"FixedAsset", "0"},
          {"AssetClass", a.cls},
          {"FixedAssetDescription", a.desc},
          {"CostCenter", a.cc},
          {"AssetCapitalizationDate", a.cap_date},
          {"AcquisitionValue", number(a.acq)},
          // Held positive in the record, shown as the reduction it is (and 0 never as -0).
          {"AccumulatedDepreciation", number(0.0 - a.accum)},
          {"NetBookValue", number(round_cents(a.acq - a.accum))},
          {"IsRetired", a.retired}};
}

json production_order(const Order& o) {
  return {{"ManufacturingOrder", o.id},
          {"Material", o.material},
          {"ProductionPlant", o.plant},
          {"TotalQuantity", number(o.qty)},
          {"MfgOrderConfirmedYieldQty", number(o.conf_qty)},
          {"ActualDeliveredQuantity", number(o.gr_qty)},
          {"OrderStatus", o.status},
          {"MfgOrderCreationDate", o.created}};
}

json company_code(const Company& c) {
  return {{"CompanyCode", c.code},    {"CompanyCodeName", c.name}, {"CityName", c.city},
          {"Country", c.country},     {"Currency", c.curr},        {"ChartOfAccounts", "YCOA"},
          {"FiscalYearVariant", "K4"}};
}

// How each set lists its entities and makes one. The sets of one record each take every record
// that `keep` accepts; the item sets walk the items of every record.
using Refs = std::vector<EntityRef>;

struct SetSource {
  std::string_view name;
  void (*refs)(const State&, Refs&);
  json (*make)(const State&, EntityRef);
};

template <class T>
void each_record(const RecordList<T>& list, std::vector<EntityRef>& out,
                 std::type_identity_t<bool (*)(const T&)> keep = nullptr) {
  out.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i)
    if (keep == nullptr || keep(list[i])) out.push_back({i, 0});
}

template <class T, class Items>
void each_item(const RecordList<T>& list, std::vector<EntityRef>& out, Items items) {
  size_t total = 0;
  for (const T& r : list) total += items(r).size();
  out.reserve(total);
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t k = 0; k < items(list[i]).size(); ++k) out.push_back({i, k});
}

const SetSource kSources[] = {
    {"A_BusinessPartner", [](const State& s, Refs& o) { each_record(s.bps, o); },
     [](const State& s, EntityRef r) { return business_partner(s.bps[r.record]); }},
    {"A_Customer",
     [](const State& s, Refs& o) {
       each_record(
           s.bps, o, +[](const Bp& b) { return b.cust; });
     },
     [](const State& s, EntityRef r) { return customer(s.bps[r.record]); }},
    {"A_Supplier",
     [](const State& s, Refs& o) {
       each_record(
           s.bps, o, +[](const Bp& b) { return b.supp; });
     },
     [](const State& s, EntityRef r) { return supplier(s.bps[r.record]); }},
    {"A_Product", [](const State& s, Refs& o) { each_record(s.materials, o); },
     [](const State& s, EntityRef r) { return product(s.materials[r.record]); }},
    {"A_MatlStkInAcctMod", [](const State& s, Refs& o) { each_record(s.stock, o); },
     [](const State& s, EntityRef r) { return stock(s, s.stock[r.record]); }},
    {"A_PurchaseOrder", [](const State& s, Refs& o) { each_record(s.pos, o); },
     [](const State& s, EntityRef r) { return purchase_order(s.pos[r.record]); }},
    {"A_PurchaseOrderItem",
     [](const State& s, Refs& o) {
       each_item(
           s.pos, o, [](const Po& p) -> const auto& { return p.items; });
     },
     [](const State& s, EntityRef r) {
       const Po& p = s.pos[r.record];
       return purchase_order_item_entity(p.id, p.items[r.item]);
     }},
    {"A_SalesOrder", [](const State& s, Refs& o) { each_record(s.sos, o); },
     [](const State& s, EntityRef r) { return sales_order(s.sos[r.record]); }},
    {"A_SalesOrderItem",
     [](const State& s, Refs& o) {
       each_item(
           s.sos, o, [](const So& so) -> const auto& { return so.items; });
     },
     [](const State& s, EntityRef r) {
       const So& so = s.sos[r.record];
       return sales_order_item_entity(so.id, so.items[r.item]);
     }},
    {"A_OutbDeliveryHeader", [](const State& s, Refs& o) { each_record(s.dlvs, o); },
     [](const State& s, EntityRef r) { return delivery(s.dlvs[r.record]); }},
    {"A_BillingDocument", [](const State& s, Refs& o) { each_record(s.bills, o); },
     [](const State& s, EntityRef r) { return billing_document(s.bills[r.record]); }},
    {"A_JournalEntryItemBasic",
     [](const State& s, Refs& o) {
       each_item(
           s.journal, o, [](const JDoc& d) -> const auto& { return d.lines; });
     },
     [](const State& s, EntityRef r) { return journal_item(s, s.journal[r.record], r.item); }},
    {"A_GLAccountInChartOfAccounts", [](const State& s, Refs& o) { each_record(s.gl, o); },
     [](const State& s, EntityRef r) { return gl_account(s.gl[r.record]); }},
    {"A_CostCenter", [](const State& s, Refs& o) { each_record(s.ccs, o); },
     [](const State& s, EntityRef r) { return cost_center(s.ccs[r.record]); }},
    {"A_FixedAsset", [](const State& s, Refs& o) { each_record(s.assets, o); },
     [](const State& s, EntityRef r) { return fixed_asset(s.assets[r.record]); }},
    {"A_ProductionOrder_2",
     [](const State& s, Refs& o) {
       each_record(
           s.orders, o, +[](const Order& x) { return x.otype == "PP"; });
     },
     [](const State& s, EntityRef r) { return production_order(s.orders[r.record]); }},
    {"A_CompanyCode", [](const State& s, Refs& o) { each_record(s.companies, o); },
     [](const State& s, EntityRef r) { return company_code(s.companies[r.record]); }},
};

const SetSource* source_of(std::string_view set) {
  for (const SetSource& src : kSources)
    if (src.name == set) return &src;
  return nullptr;
}

}  // namespace

json sales_order_item_entity(std::string_view sales_order, const SoItem& it) {
  return {{"SalesOrder", sales_order},
          {"SalesOrderItem", it.item},
          {"Material", it.mat},
          {"RequestedQuantity", number(it.qty)},
          {"NetPriceAmount", number(it.price)},
          {"NetAmount", number(it.net)},
          {"TaxAmount", number(it.tax)},
          {"DeliveredQuantity", number(it.dlv_qty)},
          {"BilledQuantity", number(it.bill_qty)}};
}

json purchase_order_item_entity(std::string_view purchase_order, const PoItem& it) {
  return {{"PurchaseOrder", purchase_order},
          {"PurchaseOrderItem", it.item},
          {"Material", it.mat},
          {"PurchaseOrderItemText", it.text},
          {"OrderQuantity", number(it.qty)},
          {"NetPriceAmount", number(it.price)},
          {"Plant", it.plant},
          {"StorageLocation", it.sloc},
          {"AccountAssignmentCategory", it.acct},
          {"CostCenter", it.cc},
          {"GLAccount", it.gl},
          {"GoodsReceiptQuantity", number(it.gr_qty)},
          {"InvoicedQuantity", number(it.ir_qty)}};
}

std::vector<EntityRef> entity_refs(const State& state, std::string_view set) {
  std::vector<EntityRef> refs;
  if (const SetSource* src = source_of(set)) src->refs(state, refs);
  return refs;
}

json project_entity(const State& state, std::string_view set, EntityRef ref) {
  const SetSource* src = source_of(set);
  return src == nullptr ? json::object() : src->make(state, ref);
}

std::vector<json> odata_entities(const State& state, std::string_view set) {
  const SetSource* src = source_of(set);
  if (src == nullptr) return {};
  std::vector<EntityRef> refs;
  src->refs(state, refs);
  std::vector<json> out;
  out.reserve(refs.size());
  for (EntityRef r : refs) out.push_back(src->make(state, r));
  return out;
}
