// The rows of the transaction catalog that this module's handlers serve (transactions.cpp), in
// the runs in which the catalog lists them between the rows of other modules.
#pragma once

#include "tx/catalog.h"

// FF7A: the cash position.
TxTable reports_cash_transactions();
// AW01N to AR02: the asset reports.
TxTable reports_asset_transactions();
// KSB1: the cost centers' line items.
TxTable reports_cost_center_transactions();
// KOB1: the orders' line items.
TxTable reports_order_transactions();
// KE30 to KE5Z: profitability.
TxTable reports_profitability_transactions();
// ME2N: the purchase order list.
TxTable reports_purchasing_transactions();
