// The client file as the program leaves it once it has folded the change log into it: the log
// then holds nothing but the entry naming that very file. A test waits for exactly that, and not
// for a time, since the program folds on its own clock and CI machines are busy. A client without
// a log has had no change since its file was written (a change is answered only once its entry is
// in the log), so its file is all there is and nothing is waited for.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "server/change_log.h"
#include "support/temp_dir.h"

// The client file once its log is folded; whatever it holds after `limit`, for the test to fail
// on.
inline std::string folded_client_file(const std::string& data_dir,
                                      const std::string& number = "100",
                                      std::chrono::seconds limit = std::chrono::seconds(60)) {
  const std::string base = data_dir + "/client-" + number;
  const auto until = std::chrono::steady_clock::now() + limit;
  while (true) {
    // The log first: a fold puts the file in place before the log that names it, so a folded log
    // read before the file can only name that file or an older one.
    if (!std::filesystem::exists(base + ".log")) return slurp(base + ".json");
    const std::string log = slurp(base + ".log");
    std::string file = slurp(base + ".json");
    if (log_is_folded(log, file) || std::chrono::steady_clock::now() > until) return file;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}
