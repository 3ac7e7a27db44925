// The rows of the transaction catalog whose handlers are in this module, in the order the catalog
// lists them (registry/transactions.cpp joins them). A row is the code, its catalog module, kind,
// titles and field list, its handler by kind and the variant the handler is told.
#include "pp/transactions.h"

#include "pp/confirmation.h"
#include "pp/master_data.h"
#include "pp/orders.h"

namespace {

constexpr TxDef kPpRows[] = {
    {"CS01", "PP", "master", "Crea distinta base", "Create BOM",
     "mat:fert!|plant:plant|comps:lines(mat:mat!,qty:num!)", tx_cs01},
    {"CA01", "PP", "master", "Crea ciclo di lavoro", "Create routing",
     "mat:fert!|plant:plant|ops:lines(op:text,text:text,cc:cc!,act:act!,hrs:num!)", tx_ca01},
    {"CO01", "PP", "post", "Crea ordine di produzione", "Create production order",
     "mat:fert!|qty:num!|plant:plant|release:bool", tx_co01},
    {"CO11N", "PP", "post", "Conferma ordine di produzione", "Confirm production order",
     "order:pord!|qty:num|pdate:date|backflush:bool|gr:bool", tx_co11n},
    {"COOIS", "PP", "report", "Sistema informativo ordini", "Order information system", "", nullptr,
     tx_coois},
};

}  // namespace

TxTable pp_transactions() { return kPpRows; }
