// The rows of the transaction catalog that this module's handlers serve (transactions.cpp), in
// the runs in which the catalog lists them between the rows of other modules.
#pragma once

#include "tx/catalog.h"

// FS00 to FF67: the general ledger, payables, receivables and the bank.
TxTable fi_ledger_transactions();
// OB52 to FAGLGVTR: the period closing.
TxTable fi_closing_transactions();
// CXE: consolidation.
TxTable fi_group_transactions();
