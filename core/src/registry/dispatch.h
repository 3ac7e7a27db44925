// The dispatch table: every catalog code with its handler, in catalog order. This is the one
// place that knows every module; the kernel's runner and dispatcher take the table as an argument.
#pragma once

#include "tx/dispatch.h"

DispatchTable dispatch_table();
