// When the program gives its free memory back: three seconds after the last connection or the last
// work of the store, whichever came later, once each time; and the store's work that frees what it
// read is counted, with no connection at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/writer.h"
#include "server/client_scan.h"
#include "server/connection_thread.h"
#include "server/context.h"
#include "server/store.h"
#include "support/temp_dir.h"

namespace {

TEST(IdleRelease, ComesThreeSecondsAfterTheLastActivityOnceEachTime) {
  struct Step {
    int64_t ms;
    uint64_t activity;
    bool released;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"a start with nothing to do releases once",
       {{500, 0, false}, {2500, 0, false}, {3000, 0, true}, {3500, 0, false}, {60000, 0, false}}},
      // The demo client read by start-up alone, no connection ever: its file's text is freed when
      // the read ends, after the first three seconds, and is given back three seconds later.
      {"a client read past the first three seconds",
       {{3000, 0, true}, {4500, 1, false}, {7000, 1, false}, {7500, 1, true}, {30000, 1, false}}},
      {"activity that goes on holds the release off",
       {{2000, 1, false}, {4000, 2, false}, {6000, 3, false}, {8500, 3, false}, {9000, 3, true}}},
      {"a connection after a release owes another",
       {{3000, 0, true}, {10000, 1, false}, {13000, 1, true}, {16000, 1, false}}},
  };
  for (const Case& c : cases) {
    IdleWatch w{0, 0, true};
    for (const Step& s : c.steps)
      EXPECT_EQ(release_due(w, s.activity, s.ms), s.released) << c.what << " at " << s.ms;
  }
}

TEST(IdleRelease, ReadingAClientCountsAsTheStoresWork) {
  TempDir dir;
  State s;
  s.client = "200";
  s.client_name = "Client 200";
  spill(dir.file("client-200.json"), write_state_json(s));
  auto ctx = make_app_ctx(dir.str(), "");
  uint64_t before = ctx->store->work_done();
  ASSERT_TRUE(listed_client(*ctx, "200"));
  EXPECT_GT(ctx->store->work_done(), before) << "a listing's read";
  before = ctx->store->work_done();
  ASSERT_TRUE(get_client(*ctx, "200", "2025-03-01", "it"));
  EXPECT_GT(ctx->store->work_done(), before) << "a load";
  // Served from memory: nothing read, nothing freed.
  before = ctx->store->work_done();
  ASSERT_TRUE(get_client(*ctx, "200", "2025-03-01", "it"));
  EXPECT_EQ(ctx->store->work_done(), before);
}

}  // namespace
