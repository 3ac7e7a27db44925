// Lock order: a client's `change` lock, then the cache lock, then a client's `save` lock. A save
// takes the save lock and the cache lock one after the other, never together; every caller of
// save_client holds the client's change lock, which keeps the cache in the order of the files.
#include "server/store.h"

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "model/reader.h"
#include "model/writer.h"
#include "platform/platform.h"
#include "seed/client.h"
#include "util/lang.h"
#include "util/password.h"

namespace {

std::string tmp_path_of(const std::string& json_path) {
  return json_path.substr(0, json_path.size() - 4) + "tmp";
}

// Writes the client's file; a failure is told on the console, since the change then lives only
// in memory until the program ends.
void write_client_file(AppCtx& ctx, const State& s) {
  auto path = client_path(ctx.data_dir, s.client);
  if (!path) return;
  std::string error;
  if (platform::write_file_durable(*path, tmp_path_of(*path), write_state_json(s), &error) !=
      platform::DurableWrite::done)
    std::fprintf(stderr, "  Salvataggio del client %s non riuscito: %s\n", s.client.c_str(),
                 error.c_str());
}

enum class Load { ok, missing, unusable };

Load load_file(const std::string& path, const std::string& number, State& out) {
  std::string content, error;
  auto status = platform::read_file(path, &content, &error);
  if (status == platform::ReadStatus::not_found) return Load::missing;
  if (status != platform::ReadStatus::ok) return Load::unusable;
  auto parsed = read_state(content);
  if (!parsed) return Load::unusable;
  out = std::move(*parsed);
  // A file copied under another name belongs to the name it has now, so that saving it can never
  // replace the file of the client it was copied from.
  out.client = number;
  seal_passwords(out);
  return Load::ok;
}

// Creates client 100, under the cache lock. Should a save of client 100 have put a file in place
// while the simulation ran, that file wins, so the cache and the disk agree.
std::optional<State> create_default_client(AppCtx& ctx, const std::string& path,
                                           const std::string& today, const std::string& lang) {
  std::printf("  Creo il client 100 con dati simulati (solo al primo avvio)...\n");
  std::fflush(stdout);
  set_lang(lang_of_tag(lang));
  // Client 100 starts from the base seed until every step of the simulated history runs; the
  // wizard's mode "sim" already gives the history as far as it goes.
  nlohmann::json params = {{"client", "100"},
                           {"client_name", "Zelbo DEMO"},
                           {"mode", "empty"},
                           {"months", 6},
                           {"volume", "M"}};
  auto created = create_client(params, today);
  if (!created) {
    std::fprintf(stderr, "  Creazione del client 100 non riuscita: %s\n", created.error().c_str());
    return std::nullopt;
  }
  State s = std::move(*created);
  s.client = "100";
  seal_passwords(s);
  auto locks = client_locks(ctx, "100");
  std::lock_guard<std::mutex> save(locks->save);
  if (platform::path_exists(path)) {
    State loaded;
    if (load_file(path, "100", loaded) != Load::ok) return std::nullopt;
    s = std::move(loaded);
  } else {
    write_client_file(ctx, s);
  }
  return s;
}

}  // namespace

bool is_client_number(std::string_view s) {
  return s.size() == 3 && s[0] >= '0' && s[0] <= '9' && s[1] >= '0' && s[1] <= '9' && s[2] >= '0' &&
         s[2] <= '9';
}

std::optional<std::string> client_path(const std::string& data_dir, std::string_view number) {
  if (!is_client_number(number)) return std::nullopt;
  return data_dir + "/client-" + std::string(number) + ".json";
}

std::optional<State> get_client(AppCtx& ctx, const std::string& number, const std::string& today,
                                const std::string& lang) {
  auto path = client_path(ctx.data_dir, number);
  if (!path) return std::nullopt;
  std::lock_guard<std::mutex> lock(ctx.clients_mu);
  if (auto it = ctx.clients.find(number); it != ctx.clients.end()) return clone_state(it->second);
  State s;
  switch (load_file(*path, number, s)) {
    case Load::ok:
      break;
    case Load::missing:
      if (number != "100") return std::nullopt;
      if (auto created = create_default_client(ctx, *path, today, lang)) {
        s = std::move(*created);
        break;
      }
      return std::nullopt;
    case Load::unusable:
      return std::nullopt;
  }
  ctx.clients[number] = clone_state(s);
  return s;
}

std::optional<std::vector<User>> client_users(AppCtx& ctx, const std::string& number,
                                              const std::string& today, const std::string& lang) {
  {
    std::lock_guard<std::mutex> lock(ctx.clients_mu);
    if (auto it = ctx.clients.find(number); it != ctx.clients.end()) return it->second.users;
  }
  // Not cached yet: the lookup reads (or creates) the client and caches it.
  auto s = get_client(ctx, number, today, lang);
  if (!s) return std::nullopt;
  return std::move(s->users);
}

void save_client(AppCtx& ctx, State& s) {
  seal_passwords(s);
  if (is_client_number(s.client)) {
    auto locks = client_locks(ctx, s.client);
    std::lock_guard<std::mutex> save(locks->save);
    write_client_file(ctx, s);
  }
  State copy = clone_state(s);
  std::lock_guard<std::mutex> lock(ctx.clients_mu);
  ctx.clients[s.client] = std::move(copy);
}

std::optional<std::string> data_folder_problem(const std::string& data_dir) {
  std::vector<std::string> names;
  std::string error;
  if (!platform::list_dir(data_dir, &names, &error)) {
    return fill(
        "la cartella dei dati {} non si può aprire ({}) / the data folder {} cannot be "
        "opened ({})",
        data_dir, error, data_dir, error);
  }
  // A folder can be listed and still refuse new files (read-only, full, another owner's).
  std::string probe = data_dir + "/.zelbo-probe";
  if (platform::write_file_durable(probe, probe + ".tmp", "ok", &error) ==
      platform::DurableWrite::failed) {
    platform::remove_file(probe + ".tmp", nullptr);
    return fill(
        "nella cartella dei dati {} non si può scrivere ({}) / the data folder {} cannot "
        "be written ({})",
        data_dir, error, data_dir, error);
  }
  platform::remove_file(probe, nullptr);
  return std::nullopt;
}

void remove_interrupted_saves(const std::string& data_dir) {
  std::vector<std::string> names;
  if (!platform::list_dir(data_dir, &names, nullptr)) return;
  for (const std::string& name : names) {
    if (name.size() < 11 || name.rfind("client-", 0) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
      continue;
    platform::remove_file(data_dir + "/" + name, nullptr);
  }
}

void seal_passwords(State& s) {
  // Users holding the same clear password in one sealing share one salt and one derivation: the
  // seeded users all start with the public initial password, and a derivation is deliberately
  // slow.
  std::map<std::string, std::string> sealed;
  for (auto& u : s.users) {
    if (is_sealed_password(u.pwd)) continue;
    auto [it, fresh] = sealed.try_emplace(u.pwd);
    if (fresh) it->second = seal_password(u.pwd);
    if (!it->second.empty()) u.pwd = it->second;
  }
}
