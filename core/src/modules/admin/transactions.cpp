// The rows of the transaction catalog whose handlers are in this module, in the order the catalog
// lists them (registry/transactions.cpp joins them). A row is the code, its catalog module, kind,
// titles and field list, its handler by kind and the variant the handler is told.
#include "admin/transactions.h"

#include "admin/reports.h"
#include "admin/users.h"

namespace {

constexpr TxDef kAdminRows[] = {
    {"SU01", "ADMIN", "master", "Gestione utenti", "User maintenance",
     "id:text!|name:text|pwd:text|roles:roles", tx_su01},
    {"PFCG", "ADMIN", "report", "Ruoli e autorizzazioni", "Roles and authorizations", "", nullptr,
     tx_pfcg},
    {"SM20", "ADMIN", "report", "Registro attività", "Activity log", "", nullptr, tx_sm20},
};

}  // namespace

TxTable admin_transactions() { return kAdminRows; }
