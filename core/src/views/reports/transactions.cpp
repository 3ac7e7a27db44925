// The rows of the transaction catalog whose handlers are in this module, in the order the catalog
// lists them (registry/transactions.cpp joins them). A row is the code, its catalog module, kind,
// titles and field list, its handler by kind and the variant the handler is told.
#include "reports/transactions.h"

#include "reports/asset_reports.h"
#include "reports/cash_position.h"
#include "reports/cost_line_items.h"
#include "reports/margins.h"
#include "reports/purchase_orders.h"

namespace {

constexpr TxDef kReportsCashRows[] = {
    {"FF7A", "FI-BL", "report", "Posizione di cassa / liquidità",
     "Cash position / liquidity forecast", "company:co", nullptr, tx_ff7a},
};

constexpr TxDef kReportsAssetRows[] = {
    {"AW01N", "FI-AA", "report", "Asset Explorer", "Asset Explorer", "asset:asset!|company:co",
     nullptr, tx_aw01n},
    {"AR02", "FI-AA", "report", "Libro cespiti", "Asset history sheet", "company:co|year:num",
     nullptr, tx_ar02},
};

constexpr TxDef kReportsCostCenterRows[] = {
    {"KSB1", "CO-CCA", "report", "Partite singole centri di costo", "Cost center line items",
     "obj:cc", nullptr, tx_ksb1, "CC"},
};

constexpr TxDef kReportsOrderRows[] = {
    {"KOB1", "CO-OM", "report", "Partite singole ordini", "Order line items", "obj:ord", nullptr,
     tx_ksb1, "ORD"},
};

constexpr TxDef kReportsProfitabilityRows[] = {
    {"KE30", "CO-PA", "report", "Analisi margini", "Margin analysis", "company:co|year:num|by:paby",
     nullptr, tx_ke30},
    {"KE5Z", "CO-PA", "report", "Conto economico profit center", "Profit center P&L", "year:num",
     nullptr, tx_ke5z},
};

constexpr TxDef kReportsPurchasingRows[] = {
    {"ME2N", "MM", "report", "Elenco ordini d'acquisto", "Purchase order list", "", nullptr,
     tx_me2n},
};

}  // namespace

TxTable reports_cash_transactions() { return kReportsCashRows; }
TxTable reports_asset_transactions() { return kReportsAssetRows; }
TxTable reports_cost_center_transactions() { return kReportsCostCenterRows; }
TxTable reports_order_transactions() { return kReportsOrderRows; }
TxTable reports_profitability_transactions() { return kReportsProfitabilityRows; }
TxTable reports_purchasing_transactions() { return kReportsPurchasingRows; }
