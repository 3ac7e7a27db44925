// Users are found by their id exactly as stored; the id is upper-cased when read, so a user typed
// in lower case changes the user of that id in upper case.
#include "admin/users.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "model/lookups.h"
#include "tx/roles.h"
#include "util/lang.h"
#include "util/params.h"
#include "util/password.h"
#include "util/text.h"

Result<TxResult> tx_su01(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  Result<std::string> id_text = required_param(params, "id", lang_text("Utente", "User"));
  if (!id_text) return Err(id_text.error());
  std::string id = utf8_upper(*id_text);
  // Basic authentication ends the user id at the first ":", so such a user could never log on.
  if (id.find(':') != std::string::npos) {
    return Err(fill(
        lang_text("L'ID utente {} non può contenere \":\"", "User ID {} must not contain \":\""),
        id));
  }

  // Roles may be typed separated by blanks, commas or semicolons, in any case.
  std::vector<std::string> roles;
  for (const std::string& item : utf8_split_list(json_text(params, "roles"))) {
    std::string role = utf8_upper(item);
    if (find_role_def(role) == nullptr) {
      return Err(fill(lang_text("Ruolo {} non esiste", "Role {} does not exist"), role));
    }
    roles.push_back(std::move(role));
  }
  std::string pwd = json_text(params, "pwd");
  if (pwd.find('\0') != std::string::npos) {
    return Err(lang_text("La password non può contenere il carattere NUL",
                         "The password must not contain the character NUL"));
  }
  std::string name = json_text(params, "name");

  const auto admins = std::count_if(ctx.state.users.begin(), ctx.state.users.end(),
                                    [](const User& u) { return roles_contain_sap_all(u.roles); });
  if (User* u = find_mut<User>(ctx.state, id)) {
    // Only a user holding SAP_ALL maintains users and exports the client, so the last one keeps
    // it: without one, nobody could ever give it back.
    if (!roles.empty() && admins == 1 && roles_contain_sap_all(u->roles) &&
        !roles_contain_sap_all(roles)) {
      return Err(fill(lang_text("{} è l'ultimo utente con SAP_ALL: il client resterebbe senza "
                                "amministratore. Assegnare SAP_ALL a un altro utente prima",
                                "{} is the last user holding SAP_ALL: the client would be left "
                                "without an administrator. Give SAP_ALL to another user first"),
                      id));
    }
    if (!roles.empty()) u->roles = std::move(roles);
    if (!pwd.empty()) u->pwd = std::move(pwd);
    if (!name.empty()) u->name = std::move(name);
    return new_tx_result(fill(lang_text("Utente {} modificato", "User {} changed"), id));
  }
  User u;
  u.id = id;
  u.name = std::move(name);
  u.pwd = pwd.empty() ? std::string(kInitialPassword) : std::move(pwd);
  u.roles = std::move(roles);
  ctx.state.users.push_back(std::move(u));
  return new_tx_result(fill(lang_text("Utente {} creato", "User {} created"), id));
}
