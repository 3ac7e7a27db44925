// Balance-sheet accounts are grouped by their first two bytes. The chart numbers every asset with
// a leading 1, so one that matches no listed prefix is still an asset; any other unlisted
// balance-sheet account counts as equity.
#include "engine/fs_group.h"

FsGroup fs_group_of_account(const GlAccount& account) {
  std::string_view id = account.id;
  if (account.typ == "BS") {
    std::string_view p = id.substr(0, 2);
    if (p == "11") return {"A", "Disponibilità liquide", "Cash and banks"};
    if (p == "12") return {"A", "Crediti", "Receivables"};
    if (p == "13") return {"A", "Rimanenze", "Inventories"};
    if (p == "16") return {"A", "Immobilizzazioni", "Fixed assets"};
    if (p == "19") return {"A", "Conti transitori", "Clearing accounts"};
    if (id.starts_with('1')) return {"A", "Altre attività", "Other assets"};
    if (p == "21" || p == "22" || p == "23") return {"L", "Debiti", "Payables"};
    return {"L", "Patrimonio netto", "Equity"};
  }
  if (id.starts_with('4')) return {"R", "Ricavi", "Revenue"};
  if (id.starts_with('5'))
    return {"C", "Costo del venduto e materiali", "Cost of sales and materials"};
  if (id.starts_with("72")) return {"R", "Proventi diversi", "Other income"};
  return {"C", "Costi operativi", "Operating expenses"};
}
