// PFCG asks the authorization rule itself for each role and code, so the listing can never
// disagree with what the runner lets a user do. SM20 shows each entry's message in the language
// of whoever looks, which every entry written since the log kept both holds.
#include "admin/reports.h"

#include "model/state.h"
#include "tx/catalog.h"
#include "tx/report_common.h"
#include "tx/roles.h"
#include "tx/runner.h"
#include "util/lang.h"

// Builds each role's row from two scans, the catalog for the codes it grants and the users for its
// holders; a role nobody holds still gets a row, with an empty user list.
Result<TxResult> tx_pfcg(const ReportCtx& ctx, const nlohmann::json&, std::string_view) {
  const State& state = ctx.state;
  ReportTable t = new_report_table(lang_text("Ruoli business", "Business roles"),
                                   {{"role", both_langs("Ruolo/Role"), 's'},
                                    {"desc", both_langs("Descrizione/Description"), 's'},
                                    {"tx", both_langs("Transazioni/Transactions"), 's'},
                                    {"users", both_langs("Utenti/Users"), 's'}});
  for (const RoleDef& role : role_table()) {
    std::string codes;
    // This role's row shows the interfaces as fixed text instead of testing the catalog.
    if (role.extra == "@api") {
      codes = same_text("OData / SOAP");
    } else {
      // tx_allowed takes a list of roles, so a list holding just this one yields what the role
      // grants on its own, apart from whatever else its holders have.
      const std::vector<std::string> one{std::string(role.id)};
      for (const TxDef& d : ctx.catalog) {
        if (!tx_allowed(one, d)) continue;
        if (!codes.empty()) codes += ' ';
        codes += d.code;
      }
    }
    std::string users;
    for (const User& u : state.users) {
      for (const std::string& r : u.roles) {
        if (r != role.id) continue;
        if (!users.empty()) users += ", ";
        users += u.id;
        // Stops at the first match, so a user whose list names the role twice appears once.
        break;
      }
    }
    t.rows.push_back({{"desc", lang_text(role.title_it, role.title_en)},
                      {"role", std::string(role.id)},
                      {"tx", codes},
                      {"users", users}});
  }
  return report_result(std::move(t), {});
}

// Lists the whole log without filter or limit, one row per entry.
Result<TxResult> tx_sm20(const ReportCtx& ctx, const nlohmann::json&, std::string_view) {
  const State& state = ctx.state;
  ReportTable t = new_report_table(lang_text("Registro attività (SM20)", "Activity log (SM20)"),
                                   {{"ts", both_langs("Ora/Time"), 's'},
                                    {"user", both_langs("Utente/User"), 's'},
                                    {"tx", both_langs("Transazione/Transaction"), 's'},
                                    {"msg", both_langs("Messaggio/Message"), 's'}});
  // Walks the log from its end, so the last entries come first without reordering what is stored.
  for (auto it = state.log.rbegin(); it != state.log.rend(); ++it) {
    t.rows.push_back(
        {{"msg", log_message(*it)}, {"ts", it->ts}, {"tx", it->tx}, {"user", it->user}});
  }
  return report_result(std::move(t), {});
}
