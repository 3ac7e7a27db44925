// What the whole server shares: the one `AppCtx` that main builds and every thread holds a
// reference to, and `now_stamp`, the program's only clock.
//
// Locks: `update_mu` guards the update status and is held only to copy or replace it; `listed_mu`
// guards the listing's names and is held only to look one up or put one in. The clients, their
// cache and its locks are the store's own (server/store.h).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/client_problem.h"
#include "server/http_io.h"

class Store;

struct AppCtx {
  std::string data_dir;
  std::string update_url;
  // The request bodies held at once by every connection together, the connections open at once,
  // and the time within which a request must arrive whole.
  BodyBudget bodies;
  ConnectionTable connections;
  unsigned request_seconds = kRequestSeconds;
  // What start-up found wrong with the data folder; nothing when it is usable.
  std::optional<TextPair> data_problem;

  // Every client's State, in memory and in its files.
  std::shared_ptr<Store> store;

  std::mutex update_mu;
  nlohmann::json update_status;

  // What the listing tells of each client that is not loaded, read once per version of its files
  // (their sizes and times, `stamp`), by client number.
  struct Listed {
    std::string stamp;
    ClientCheck check;
  };
  std::mutex listed_mu;
  std::map<std::string, Listed> listed;
};

// A context with an empty cache and the update status of a fresh start.
std::shared_ptr<AppCtx> make_app_ctx(std::string data_dir, std::string update_url);

struct Stamp {
  std::string today;  // YYYY-MM-DD
  std::string now;    // YYYY-MM-DDTHH:MM:SS
};

// The system clock in UTC plus one hour, without daylight saving, whatever the machine's zone.
Stamp now_stamp();
// The same for a given reading of the clock (seconds since 1970 UTC; earlier readings count as 0).
Stamp stamp_of(int64_t unix_seconds);

// The folder of the running executable ("." when it cannot be told); the data folder is below it.
std::string exe_dir();
std::string data_dir_of(const std::string& exe_dir);
