// The rows of the transaction catalog that this module's handlers serve (transactions.cpp).
#pragma once

#include "tx/catalog.h"

// CS01 to COOIS.
TxTable pp_transactions();
