// The rows of the transaction catalog that this module's handlers serve (transactions.cpp), in
// the runs in which the catalog lists them between the rows of other modules.
#pragma once

#include "tx/catalog.h"

// MM01 to ME21N: materials and purchasing.
TxTable mm_purchasing_transactions();
// MIGO to MB51: goods movements, invoice verification and stock.
TxTable mm_inventory_transactions();
