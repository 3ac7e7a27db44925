// The rows of the transaction catalog whose handlers are in this module, in the order the catalog
// lists them (registry/transactions.cpp joins them). A row is the code, its catalog module, kind,
// titles and field list, its handler by kind and the variant the handler is told.
#include "sd/transactions.h"

#include "sd/billing.h"
#include "sd/deliveries.h"
#include "sd/sales_orders.h"

namespace {

constexpr TxDef kSdRows[] = {
    {"VA01", "SD", "post", "Crea ordine cliente", "Create sales order",
     "cust:cust!|company:co|cref:text|items:lines(mat:salesmat!,qty:num!,price:num)", tx_va01},
    {"VA05", "SD", "report", "Elenco ordini cliente", "List of sales orders", "", nullptr, tx_va05},
    {"VKM1", "SD", "action", "Sblocca ordini bloccati credito", "Release credit-blocked orders",
     "so:so", tx_vkm1},
    {"VL01N", "SD", "post", "Crea consegna in uscita", "Create outbound delivery",
     "so:so!|sloc:sloc|pgi:bool|pdate:date", tx_vl01n},
    {"VL02N", "SD", "post", "Registra uscita merci", "Post goods issue", "dlv:dlv!|pdate:date",
     tx_vl02n},
    {"VF01", "SD", "post", "Crea fattura", "Create billing document", "dlv:dlv!|pdate:date",
     tx_vf01},
    {"VF11", "SD", "post", "Annulla fattura", "Cancel billing document", "bill:bill!", tx_vf11},
};

}  // namespace

TxTable sd_transactions() { return kSdRows; }
