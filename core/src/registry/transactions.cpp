// Each module lists the rows of its own handlers (<module>/transactions.cpp); this file only
// joins the lists in the catalog's order, which users see and which interleaves the modules: a
// report module's rows stand among the rows of the module they report on. A new transaction's
// row goes at its place in its module's list; only a list of its own, new run needs a line here.
#include "registry/transactions.h"

#include <vector>

#include "aa/transactions.h"
#include "admin/transactions.h"
#include "co/transactions.h"
#include "fi/transactions.h"
#include "fm/transactions.h"
#include "hr/transactions.h"
#include "mm/transactions.h"
#include "pp/transactions.h"
#include "reports/transactions.h"
#include "sd/transactions.h"

TxTable transaction_table() {
  static const std::vector<TxDef> table = [] {
    std::vector<TxDef> rows;
    for (TxTable list : {
             fi_ledger_transactions(),
             reports_cash_transactions(),
             aa_transactions(),
             reports_asset_transactions(),
             fi_closing_transactions(),
             co_cost_center_transactions(),
             reports_cost_center_transactions(),
             co_order_transactions(),
             reports_order_transactions(),
             co_product_cost_transactions(),
             reports_profitability_transactions(),
             mm_purchasing_transactions(),
             reports_purchasing_transactions(),
             mm_inventory_transactions(),
             sd_transactions(),
             pp_transactions(),
             fm_transactions(),
             hr_transactions(),
             fi_group_transactions(),
             admin_transactions(),
         }) {
      rows.insert(rows.end(), list.begin(), list.end());
    }
    return rows;
  }();
  return table;
}
