// The clients the store's benchmarks run on, as users have them: a fresh client, client 100 as the
// first start creates it (six simulated months at volume M) and the largest history the wizard
// makes (24 months at volume L). Each is created once per run, dated today so that its postings
// fall in open periods, and kept as its client file's text; a benchmark puts a copy in a data
// folder of its own, so that what one benchmark appends never reaches another's client.
//
// The data folders sit below the system's temporary folder, on the disk the flushes are measured
// on, and go when the program ends.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/funds.h"
#include "engine/numbers.h"
#include "model/lookups.h"
#include "model/reader.h"
#include "model/writer.h"
#include "registry/run.h"
#include "seed/client.h"
#include "server/context.h"
#include "server/store.h"
#include "util/lang.h"

namespace sim_clients {

// The kinds of client, by the name the figures use.
inline nlohmann::json params_of(const std::string& kind) {
  if (kind == "fresh") return {{"client", "100"}, {"mode", "empty"}};
  if (kind == "100") return {{"client", "100"}, {"mode", "sim"}, {"months", 6}, {"volume", "M"}};
  if (kind == "L") return {{"client", "100"}, {"mode", "sim"}, {"months", 24}, {"volume", "L"}};
  std::abort();
}

// The client file of that kind of client.
inline const std::string& file_text(const std::string& kind) {
  static std::mutex mu;
  static std::map<std::string, std::string> made;
  std::lock_guard<std::mutex> lock(mu);
  std::string& text = made[kind];
  if (text.empty()) {
    set_lang(Lang::it);
    auto created = create_client(params_of(kind), now_stamp().today);
    if (!created) std::abort();
    seal_passwords(*created);
    text = write_state_json(*created);
  }
  return text;
}

// That kind of client as a start reads it from its file: with its counters raised and the
// indexes kept with it built, as the store loads it.
inline State started_from(const std::string& text) {
  Result<State> read = read_state(text);
  if (!read) std::abort();
  raise_counters(*read);
  index_state(*read);
  index_funds_actuals(*read);
  return std::move(*read);
}
inline State read_started(const std::string& kind) { return started_from(file_text(kind)); }

// A new empty folder for one benchmark, below one folder of this run's.
inline std::string folder(const std::string& name) {
  static const std::filesystem::path root = [] {
    auto p = std::filesystem::temp_directory_path() /
             ("zelbo-bench-clients-" + std::to_string(getpid()));
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                      ("zelbo-bench-clients-" + std::to_string(getpid())),
                                  ignored);
    });
    return p;
  }();
  auto dir = root / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

// A data folder holding that kind of client as client `number`.
inline std::string folder_with(const std::string& name, const std::string& kind,
                               const std::string& number = "100") {
  std::string dir = folder(name);
  std::ofstream(dir + "/client-" + number + ".json", std::ios::binary) << file_text(kind);
  return dir;
}

// A posting of two lines on the bank and the petty cash, dated today.
inline std::string fb50_body() {
  return R"({"company":"1010","pdate":")" + now_stamp().today +
         R"(","lines":[{"gl":"11000000","dc":"S","amt":"10"},)"
         R"({"gl":"11001000","dc":"H","amt":"10"}]})";
}

// The volume-L client with `postings` more entries, made as its users make them and never read
// from a file: FB50 and FB70 in turn through the users' runner, each on the state the one before
// left, as the store makes every change on the snapshot before it. What a program holds that made
// a large client itself.
inline State grown_client(const std::string& number, int postings) {
  set_lang(Lang::it);
  const std::string today = now_stamp().today;
  nlohmann::json params = params_of("L");
  params["client"] = number;
  auto created = create_client(params, today);
  if (!created) std::abort();
  State s = std::move(*created);
  const User* admin = find<User>(std::as_const(s), "ADMIN");
  if (admin == nullptr) std::abort();
  const User user = *admin;
  const nlohmann::json fb50 = nlohmann::json::parse(fb50_body());
  const nlohmann::json fb70 = {
      {"company", "1010"},
      {"bp", "10200001"},
      {"tax", "A0"},
      {"pdate", today},
      {"lines", nlohmann::json::array({{{"gl", "41000000"}, {"amt", 12.5}}})}};
  for (int i = 0; i < postings; ++i) {
    ClientSession session{s, std::nullopt};
    const bool invoice = i % 2 == 1;
    Result<TxRun> r = run_transaction(session, user, invoice ? "FB70" : "FB50",
                                      invoice ? fb70 : fb50, today, now_stamp().now);
    if (!r || !r->committed) std::abort();
    s = std::move(*session.next);
  }
  return s;
}

}  // namespace sim_clients
