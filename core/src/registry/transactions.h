// The transaction catalog, joined from the lists of the modules that hold the handlers. This is
// the one place that knows every module; the kernel's runner and dispatcher take the table as an
// argument.
#pragma once

#include "tx/catalog.h"

TxTable transaction_table();
