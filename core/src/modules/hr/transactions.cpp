// The rows of the transaction catalog whose handlers are in this module, in the order the catalog
// lists them (registry/transactions.cpp joins them). A row is the code, its catalog module, kind,
// titles and field list, its handler by kind and the variant the handler is told.
#include "hr/transactions.h"

#include "hr/employees.h"
#include "hr/payroll.h"

namespace {

constexpr TxDef kHrRows[] = {
    {"PA30", "HCM", "master", "Gestione anagrafica personale", "Maintain HR master data",
     "pernr:emp|name:text?pernr!|orgunit:text|position:text|cc:cc?pernr!|gross:num|start:date|"
     "leave:bool",
     tx_pa30},
    {"PC00", "HCM", "action", "Payroll e registrazione in FI", "Payroll run and FI posting",
     "company:co|year:num|period:num", tx_pc00},
    {"PA20", "HCM", "report", "Elenco dipendenti", "Employee list", "", nullptr, tx_pa20},
};

}  // namespace

TxTable hr_transactions() { return kHrRows; }
