// The rows of the transaction catalog that this module's handlers serve (transactions.cpp), in
// the runs in which the catalog lists them between the rows of other modules.
#pragma once

#include "tx/catalog.h"

// KS01 to KSU5: cost centers.
TxTable co_cost_center_transactions();
// S_ALR_87013611 to KO88: the cost centers' plan/actual report and internal orders.
TxTable co_order_transactions();
// CK11N: product costing.
TxTable co_product_cost_transactions();
