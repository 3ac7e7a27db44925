// The rows of the transaction catalog whose handlers are in this module, in the order the catalog
// lists them (registry/transactions.cpp joins them). A row is the code, its catalog module, kind,
// titles and field list, its handler by kind and the variant the handler is told.
#include "aa/transactions.h"

#include "aa/assets.h"
#include "aa/depreciation.h"

namespace {

constexpr TxDef kAaRows[] = {
    {"AS01", "FI-AA", "master", "Crea cespite", "Create asset",
     "cls:acls!|desc:text!|company:co|cc:cc!|life_m:num|serial:text", tx_as01},
    {"F-90", "FI-AA", "post", "Acquisizione con fornitore", "Asset acquisition with supplier",
     "asset:asset!|company:co|bp:supp!|pdate:date|amount:num!|tax:taxin", tx_f_90, nullptr,
     "SUPPLIER"},
    {"ABZON", "FI-AA", "post", "Acquisizione con contropartita automatica",
     "Acquisition with automatic offset", "asset:asset!|company:co|pdate:date|amount:num!",
     tx_f_90},
    {"AFAB", "FI-AA", "action", "Esecuzione ammortamenti", "Depreciation run",
     "company:co|year:num|period:num|test:bool", tx_afab},
    {"ABAON", "FI-AA", "post", "Vendita cespite con ricavo", "Asset sale with revenue",
     "asset:asset!|company:co|bp:cust!|revenue:num!|pdate:date", tx_abaon, nullptr, "SALE"},
    {"ABAVN", "FI-AA", "post", "Rottamazione cespite", "Asset scrapping",
     "asset:asset!|company:co|pdate:date", tx_abaon, nullptr, "SCRAP"},
};

}  // namespace

TxTable aa_transactions() { return kAaRows; }
