// The rows of the transaction catalog that this module's handlers serve (transactions.cpp).
#pragma once

#include "tx/catalog.h"

// FMBB to FMRP.
TxTable fm_transactions();
