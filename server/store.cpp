// Lock order: a client's `change` lock, its `load` lock, its `save` lock, then the cache lock.
// The cache lock is innermost and held only to look up, insert or swap a pointer: reading a
// file, creating client 100 and writing a file all happen outside it, so no request waits for
// another client's disk.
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
#include "util/text.h"

namespace {

std::string tmp_path_of(const std::string& json_path) {
  return json_path.substr(0, json_path.size() - 4) + "tmp";
}

// Writes the client's file. True when the file now holds `s`: a folder that could not be flushed
// after the rename still holds it, and is only told on the console. A failure is told on the
// console too, since the console is where a teacher looks first.
bool write_client_file(AppCtx& ctx, const State& s, std::string* error) {
  auto path = client_path(ctx.data_dir, s.client);
  if (!path) return true;
  auto done = platform::write_file_durable(*path, tmp_path_of(*path), write_state_json(s), error);
  if (done != platform::DurableWrite::done)
    std::fprintf(stderr, "  Salvataggio del client %s non riuscito: %s\n", s.client.c_str(),
                 error->c_str());
  return done != platform::DurableWrite::failed;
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

// Creates client 100. Should a save of client 100 have put a file in place while the simulation
// ran, that file wins, so the cache and the disk agree. A file that cannot be written leaves the
// new client in memory all the same: nothing a user did is lost with it, and the demo stays usable
// while the console says why its data will not survive.
std::optional<State> create_default_client(AppCtx& ctx, const std::string& path,
                                           const std::string& today, const std::string& lang) {
  std::printf("  Creo il client 100 con dati simulati (solo al primo avvio)...\n");
  std::fflush(stdout);
  set_lang(lang_of_tag(lang));
  nlohmann::json params = {{"client", "100"},
                           {"client_name", "Zelbo DEMO"},
                           {"mode", "sim"},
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
    std::string error;
    (void)write_client_file(ctx, s, &error);
  }
  return s;
}

std::shared_ptr<const State> cached(AppCtx& ctx, const std::string& number) {
  std::lock_guard<std::mutex> lock(ctx.clients_mu);
  auto it = ctx.clients.find(number);
  return it == ctx.clients.end() ? nullptr : it->second;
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

std::shared_ptr<const State> get_client(AppCtx& ctx, const std::string& number,
                                        const std::string& today, const std::string& lang) {
  auto path = client_path(ctx.data_dir, number);
  if (!path) return nullptr;
  if (auto hit = cached(ctx, number)) return hit;
  // One loader per client: the requests for it that arrive meanwhile wait here and then find
  // what it loaded.
  auto locks = client_locks(ctx, number);
  std::lock_guard<std::mutex> load(locks->load);
  if (auto hit = cached(ctx, number)) return hit;
  State s;
  switch (load_file(*path, number, s)) {
    case Load::ok:
      break;
    case Load::missing:
      if (number != "100") return nullptr;
      // In a folder that start-up found unusable, and still is, the demo client would live in
      // memory only and take every change with it: it is not made, so that every request for it
      // answers why.
      if (ctx.data_problem && data_folder_problem(ctx.data_dir)) return nullptr;
      if (auto created = create_default_client(ctx, *path, today, lang)) {
        s = std::move(*created);
        break;
      }
      return nullptr;
    case Load::unusable:
      return nullptr;
  }
  auto loaded = std::make_shared<const State>(std::move(s));
  // A save that swapped a newer snapshot in while the file was being read wins over what was read.
  std::lock_guard<std::mutex> lock(ctx.clients_mu);
  return ctx.clients.try_emplace(number, std::move(loaded)).first->second;
}

std::optional<std::vector<User>> client_users(AppCtx& ctx, const std::string& number,
                                              const std::string& today, const std::string& lang) {
  // Not cached yet: the lookup reads (or creates) the client and caches it.
  auto s = get_client(ctx, number, today, lang);
  if (!s) return std::nullopt;
  return s->users;
}

Result<std::shared_ptr<const State>> save_client(AppCtx& ctx, State s) {
  seal_passwords(s);
  std::shared_ptr<ClientLocks> locks;
  std::unique_lock<std::mutex> save;
  if (is_client_number(s.client)) {
    locks = client_locks(ctx, s.client);
    save = std::unique_lock<std::mutex>(locks->save);
    std::string error;
    if (!write_client_file(ctx, s, &error)) {
      return Err(
          fill("Salvataggio del client {} non riuscito, la modifica non è stata fatta ({}) / "
               "Client {} could not be saved, the change was not made ({})",
               s.client, error, s.client, error));
    }
  }
  auto next = std::make_shared<const State>(std::move(s));
  std::lock_guard<std::mutex> lock(ctx.clients_mu);
  ctx.clients[next->client] = next;
  return next;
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

std::optional<std::string> prepare_data_folder(const std::string& data_dir) {
  platform::create_dirs(data_dir, nullptr);
  remove_interrupted_saves(data_dir);
  return data_folder_problem(data_dir);
}

std::string data_folder_warning(const std::string& problem) {
  return fill(
      "\n  ATTENZIONE / WARNING: {}.\n"
      "  Nessun client si può leggere o salvare / No client can be read or saved.\n",
      problem);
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
