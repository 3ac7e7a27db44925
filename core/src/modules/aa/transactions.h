// The rows of the transaction catalog that this module's handlers serve (transactions.cpp).
#pragma once

#include "tx/catalog.h"

// AS01 to ABAVN.
TxTable aa_transactions();
