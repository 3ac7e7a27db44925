// The rows of the transaction catalog that this module's handlers serve (transactions.cpp).
#pragma once

#include "tx/catalog.h"

// SU01 to SM20.
TxTable admin_transactions();
