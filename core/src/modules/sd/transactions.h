// The rows of the transaction catalog that this module's handlers serve (transactions.cpp).
#pragma once

#include "tx/catalog.h"

// VA01 to VF11.
TxTable sd_transactions();
