// The rows of the transaction catalog whose handlers are in this module, in the order the catalog
// lists them (registry/transactions.cpp joins them). A row is the code, its catalog module, kind,
// titles and field list, its handler by kind and the variant the handler is told.
#include "mm/transactions.h"

#include "mm/cancellation.h"
#include "mm/goods_movements.h"
#include "mm/invoice_verification.h"
#include "mm/materials.h"
#include "mm/purchasing.h"
#include "mm/stock_reports.h"

namespace {

constexpr TxDef kMmPurchasingRows[] = {
    {"MM01", "MM", "master", "Crea materiale", "Create material",
     "mtype:mtype!|id:text|desc:text!|uom:text|price_ctrl:pctrl|price:num!|sales:num|pc:pc|group:"
     "text",
     tx_mm01},
    {"ME51N", "MM", "post", "Crea richiesta d'acquisto", "Create purchase requisition",
     "items:lines(mat:mat,text:text,qty:num!,plant:plant,cc:cc,gl:costgl,price:num,date:date)",
     tx_me51n},
    {"ME21N", "MM", "post", "Crea ordine d'acquisto", "Create purchase order",
     "supp:supp!|company:co|pr:pr|items:lines(mat:mat,text:text,qty:num!,price:num,plant:plant,"
     "sloc:sloc,cc:cc,gl:costgl)",
     tx_me21n},
};

constexpr TxDef kMmInventoryRows[] = {
    {"MIGO", "MM", "post", "Movimento merci", "Goods movement",
     "mvt:mvt!|po:po|order:ord|material:mat|plant:plant|sloc:sloc|to_sloc:sloc|qty:num|value:num|"
     "counted:num|cc:cc|pdate:date|text:text",
     tx_migo},
    {"MBST", "MM", "post", "Storna documento materiale", "Cancel material document",
     "matdoc:md!|year:num", tx_mbst},
    {"MIRO", "MM", "post", "Registra fattura logistica", "Enter incoming invoice",
     "po:po!|pdate:date|ref:text|gross:num|tax:taxin|items:lines(item:text!,qty:num!,amount:num)",
     tx_miro},
    {"MRBR", "MM", "action", "Sblocca fatture bloccate", "Release blocked invoices",
     "company:co|doc:text|year:num", tx_mrbr},
    {"MMBE", "MM", "report", "Panoramica stock", "Stock overview", "material:mat", nullptr,
     tx_mmbe},
    {"MB51", "MM", "report", "Elenco documenti materiale", "Material document list", "material:mat",
     nullptr, tx_mb51},
};

}  // namespace

TxTable mm_purchasing_transactions() { return kMmPurchasingRows; }
TxTable mm_inventory_transactions() { return kMmInventoryRows; }
