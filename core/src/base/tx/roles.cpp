// The role table and `tx_allowed`. The lists are scanned in place, item by item, so a check
// allocates nothing; items are compared whole and exactly, with no blanks trimmed.
#include "tx/roles.h"

#include "tx/catalog.h"

namespace {

// Lookups return pointers into this constant array, which stay valid for the whole run. A wildcard
// must be the entire last string: tx_allowed compares it as a whole, so one mixed with codes in a
// list would match nothing. An empty module list grants no module, and the role then rests on its
// last string alone.
constexpr RoleDef kRoles[] = {
    {"SAP_BR_GL_ACCOUNTANT", "Contabile generale", "General ledger accountant",
     "FI-GL,FI-CLOSE,FI-BL,GR", "FBL1N,FBL5N,AR02"},
    {"SAP_BR_AP_ACCOUNTANT", "Contabile fornitori", "Accounts payable accountant", "FI-AP",
     "MIRO,MRBR,ME2N,FB03,FBL3N,FF7A"},
    {"SAP_BR_AR_ACCOUNTANT", "Contabile clienti", "Accounts receivable accountant", "FI-AR",
     "BP,BPCH,VKM1,VA05,FB03,FF67,FF7A"},
    {"SAP_BR_ASSET_ACCOUNTANT", "Contabile cespiti", "Asset accountant", "FI-AA", "FB03,FBL3N"},
    {"SAP_BR_OVERHEAD_ACCOUNTANT", "Controller (costi generali)", "Overhead accountant",
     "CO-CCA,CO-OM,CO-PA", "FB03,F.01"},
    {"SAP_BR_PRODUCT_COST_CTRL", "Controller costi di prodotto", "Product cost controller", "CO-PC",
     "KO88,KOB1,COOIS,KE30,MMBE,CS01,CA01,KP26"},
    {"SAP_BR_PURCHASER", "Buyer (acquisti)", "Purchaser", "",
     "BP,BPCH,MM01,ME51N,ME21N,ME2N,MMBE,MB51"},
    {"SAP_BR_WAREHOUSE_CLERK", "Magazziniere", "Warehouse clerk", "",
     "MIGO,MBST,MMBE,MB51,ME2N,VL02N"},
    {"SAP_BR_INTERNAL_SALES_REP", "Addetto vendite", "Internal sales representative", "SD",
     "BP,BPCH,MMBE,UKM_BP"},
    {"SAP_BR_PRODN_PLANNER", "Pianificatore produzione", "Production planner", "PP",
     "MM01,MMBE,MB51,CK11N"},
    {"SAP_BR_BUDGET_MANAGER", "Responsabile budget (PSM)", "Budget manager (PSM)", "PSM-FM",
     "FB60,FBL1N,FB03"},
    {"SAP_BR_HR_ADMIN", "Amministrazione del personale", "HR administrator", "HCM", "FB03"},
    {"SAP_BR_CFO", "CFO / analista (sola lettura)", "CFO / analyst (display only)", "", "@reports"},
    {"SAP_ALL", "Amministratore (tutte le autorizzazioni)", "Administrator (all authorizations)",
     "", "@all"},
    {"SAP_COM_API", "Utente di comunicazione API", "API communication user", "", "@api"},
};

// Whether `item` is one whole comma-separated item of `list`. An empty list has one empty item,
// which no catalog code or module equals.
bool list_has(std::string_view list, std::string_view item) {
  // For "F.01" in "FB03,F.01" the first comma is at 4, so "FB03" is compared and start becomes 5.
  // No comma follows, so the rest, "F.01", is compared and matches. "FB0" would match neither
  // part.
  size_t start = 0;
  while (true) {
    size_t comma = list.find(',', start);
    std::string_view part =
        list.substr(start, comma == std::string_view::npos ? list.npos : comma - start);
    if (part == item) return true;
    // Tested after the comparison, so the last item is compared before the scan gives up.
    if (comma == std::string_view::npos) return false;
    start = comma + 1;
  }
}

}  // namespace

std::span<const RoleDef> role_table() { return kRoles; }

const RoleDef* find_role_def(std::string_view id) {
  for (const RoleDef& r : kRoles) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

// Compares the id alone and never looks at the role table, so another role given the "@all"
// wildcard would not count here.
bool roles_contain_sap_all(const std::vector<std::string>& roles) {
  for (const std::string& r : roles) {
    if (r == "SAP_ALL") return true;
  }
  return false;
}

// Grants add up: the first role that allows the row decides, and no role can take away what
// another gives. A user without roles is refused everything.
bool tx_allowed(const std::vector<std::string>& roles, const TxDef& def) {
  for (const std::string& id : roles) {
    const RoleDef* role = find_role_def(id);
    // An id missing from the table grants nothing, but the user's later roles still count.
    if (role == nullptr) continue;
    if (role->extra == "@all") return true;
    // For a row of another kind "@reports" falls through to the list checks, where it equals no
    // code. "@api" has no branch of its own and grants nothing in the same way.
    if (role->extra == "@reports" && def.kind == "report") return true;
    if (def.module != "ADMIN" && list_has(role->modules, def.module)) return true;
    if (list_has(role->extra, def.code)) return true;
  }
  return false;
}
