/*
 * Table-driven checks of three independent helpers: epoch seconds turned into date and time
 * strings, command-line options, and the sealing and checking of passwords. Each test calls its
 * functions directly and compares plain values, with no fixture and no state shared between tests,
 * so their order does not matter. Most tables hold the edge cases where a helper has to fall back
 * instead of failing.
 */
#include "server/context.h"

#include <gtest/gtest.h>

#include "server/options.h"
#include "util/password.h"

namespace {

TEST(NowStamp, UtcPlusOneHourWithoutDaylightSaving) {
  // A time before the epoch counts as second 0: -5 gives 01:00:00, not 00:59:55. In the last row
  // the added hour carries 9999-12-31T23:59:59Z into a year of five digits.
  struct Case {
    int64_t secs;
    const char* today;
    const char* now;
  } cases[] = {
      {1735687800, "2025-01-01", "2025-01-01T00:30:00"},  // 2024-12-31T23:30:00Z
      {-5, "1970-01-01", "1970-01-01T01:00:00"},
      {0, "1970-01-01", "1970-01-01T01:00:00"},
      {951782400, "2000-02-29", "2000-02-29T01:00:00"},   // leap day of a 400-year year
      {1719792000, "2024-07-01", "2024-07-01T01:00:00"},  // summer: still plus one hour
      {253402300799, "10000-01-01", "10000-01-01T00:59:59"},
  };
  for (const auto& c : cases) {
    Stamp s = stamp_of(c.secs);
    EXPECT_EQ(s.today, c.today) << c.secs;
    EXPECT_EQ(s.now, c.now) << c.secs;
  }
}

TEST(Options, PortAndFlags) {
  // The first "--port" decides, and a value that is no number from 0 to 65535 gives the default
  // 4300.
  struct Case {
    std::vector<std::string> args;
    uint16_t port;
  } cases[] = {
      {{}, 4300},
      {{"--port", "4500"}, 4500},
      {{"--port", "+4500"}, 4500},
      {{"--port", "-1"}, 4300},
      {{"--port", "abc"}, 4300},
      {{"--port", "70000"}, 4300},
      {{"--port", "65535"}, 65535},
      {{"--port"}, 4300},
      {{"--port", ""}, 4300},
      {{"--port", "4501", "--port", "4502"}, 4501},
      {{"--port", "0"}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_options(c.args).port, c.port);

  // The word after "--update-url" is its value even when it looks like an option, yet
  // "--no-update" still counts as a flag too.
  Options o = parse_options({"x", "--update-url", "--no-update", "--tab"});
  EXPECT_TRUE(o.has_update_url);
  EXPECT_EQ(o.update_url, "--no-update");
  EXPECT_TRUE(o.no_update);
  EXPECT_TRUE(o.tab);
  EXPECT_FALSE(o.no_browser);
  EXPECT_FALSE(o.wait_port);
  EXPECT_FALSE(parse_options({"--update-url"}).has_update_url);
  EXPECT_TRUE(parse_options({"--update-url", ""}).has_update_url);

  Options limits = parse_options({"--max-connections", "+8", "--body-budget", "1000"});
  EXPECT_EQ(limits.limits.max_connections, 8u);
  EXPECT_EQ(limits.limits.body_budget, 1000u);
  EXPECT_FALSE(limits.limits.request_seconds);
  // Zero, like a malformed or overflowing number, leaves the limit unset.
  for (const char* bad : {"0", "-1", "x", "", "99999999999999999999"})
    EXPECT_FALSE(parse_options({"--request-seconds", bad}).limits.request_seconds) << bad;
  EXPECT_FALSE(parse_options({"--request-seconds"}).limits.request_seconds);
}

TEST(Password, SealedFormVerifiesOnlyItsPassword) {
  std::string a = seal_password("Quartio6");
  ASSERT_TRUE(is_sealed_password(a));
  EXPECT_EQ(a.find("Quartio6"), std::string::npos);
  EXPECT_TRUE(verify_password(a, "Quartio6"));
  EXPECT_FALSE(verify_password(a, "quartio6"));
  EXPECT_FALSE(verify_password(a, ""));
  // A fresh salt every time.
  EXPECT_NE(seal_password("Quartio6"), a);
}

TEST(Password, ClearValuesCompareExactly) {
  EXPECT_FALSE(is_sealed_password("Quartio6"));
  EXPECT_TRUE(verify_password("Quartio6", "Quartio6"));
  EXPECT_FALSE(verify_password("Quartio6", "Quartio"));
  EXPECT_FALSE(verify_password("Quartio6", "Quartio66"));
  EXPECT_TRUE(verify_password("", ""));
  // Malformed stored forms are clear passwords, compared as such.
  for (std::string v :
       {std::string("pbkdf2-sha256$"), "pbkdf2-sha256$0$aa$" + std::string(64, 'a'),
        "pbkdf2-sha256$100$zz$" + std::string(64, 'a'), std::string("pbkdf2-sha256$100$aa$abc")}) {
    EXPECT_FALSE(is_sealed_password(v)) << v;
    EXPECT_TRUE(verify_password(v, v)) << v;
  }
}

}  // namespace
