// The data folder that the tests of the real program start it on: a client made by client
// creation without simulated history, so that a start need not wait for the first-start
// simulation, and what the tests post on it and look for in its file afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/reader.h"
#include "model/writer.h"
#include "seed/client.h"
#include "support/temp_dir.h"
#include "util/lang.h"

namespace data_folder {

// Client `number` in `dir`'s data folder, made in Italian on 2025-03-01 and named as the program
// names client 100 at its first start.
inline void place_client(const std::filesystem::path& dir, const std::string& number = "100") {
  std::filesystem::create_directories(dir / "data");
  set_lang(Lang::it);
  auto s = create_client({{"client", number}, {"client_name", "Zelbo DEMO"}, {"mode", "empty"}},
                         "2025-03-01");
  ASSERT_TRUE(s) << s.error();
  spill((dir / "data" / ("client-" + number + ".json")).string(), write_state_json(*s));
}

// An FB50 body that such a client takes: 10.00 from the bank to cash.
inline constexpr const char* kSmallPosting =
    R"({"company":"1010","pdate":"2025-03-14","lines":[{"gl":"11000000","dc":"S","amt":"10"},)"
    R"({"gl":"11001000","dc":"H","amt":"10"}]})";

// Whether the client file at `path`, read alone without its log, holds the journal entry of the
// link `doc` ("company/number/year").
inline ::testing::AssertionResult file_holds_entry(const std::string& path,
                                                   const std::string& doc) {
  Result<State> saved = read_state(slurp(path));
  if (!saved) return ::testing::AssertionFailure() << saved.error();
  for (const JDoc& d : saved->journal)
    if (d.company + "/" + d.doc + "/" + std::to_string(d.year) == doc)
      return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << doc << " is not in " << path;
}

}  // namespace data_folder
