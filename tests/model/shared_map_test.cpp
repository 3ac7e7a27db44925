#include "model/shared_map.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Map = SharedMap<std::string, int>;

// Copies, writes past the fold, erasures: every copy holds what a plain map given the same
// operations holds, and sees no write of another.
TEST(SharedMap, AnyMixOfCopiesAndWritesMatchesPlainMaps) {
  std::mt19937 rng(7);
  std::vector<Map> maps(1);
  std::vector<std::map<std::string, int, std::less<>>> models(1);
  for (int step = 0; step < 2000; ++step) {
    const size_t at = rng() % maps.size();
    const std::string key = "K" + std::to_string(rng() % 200);
    switch (rng() % 8) {
      case 0:
        if (maps.size() < 6) {
          maps.push_back(maps[at]);
          models.push_back(models[at]);
        }
        break;
      case 1:
        maps[at].erase(key);
        models[at].erase(key);
        break;
      default:
        maps[at][key] += step;
        models[at][key] += step;
        break;
    }
    EXPECT_EQ(maps[at].entries(), models[at]) << step;
    EXPECT_EQ(maps[at].size(), models[at].size()) << step;
    EXPECT_EQ(maps[at].count(key), models[at].count(key)) << step;
  }
  for (size_t i = 0; i < maps.size(); ++i) EXPECT_EQ(maps[i].entries(), models[i]) << i;
}

// Equal entries compare equal however they are split between the shared part and the recent
// writes, and a copy that wrote compares unequal until the other writes the same.
TEST(SharedMap, EqualityIsOfTheEntries) {
  Map a{{"A", 1}, {"B", 2}};
  Map b = a;
  EXPECT_EQ(a, b);
  b["A"] = 1;  // written, unchanged
  EXPECT_EQ(a, b);
  b["C"] = 3;
  EXPECT_NE(a, b);
  a["C"] = 3;
  EXPECT_EQ(a, b);
  Map c{{"A", 1}, {"B", 2}, {"C", 3}};
  EXPECT_EQ(a, c);
  for (int i = 0; i < 2 * static_cast<int>(Map::kFold); ++i) c["X" + std::to_string(i)] = i;
  for (int i = 0; i < 2 * static_cast<int>(Map::kFold); ++i) a["X" + std::to_string(i)] = i;
  EXPECT_FALSE(a.same_base(c));
  EXPECT_EQ(a, c);
  EXPECT_EQ(c.at("X3"), 3);
  EXPECT_THROW((void)c.at("Y"), std::out_of_range);
}

// A map of sums whose keys come and go keeps in its base only the keys that hold something: what
// was taken back to nothing is gone once the map folds, and the rest reads as it was written.
TEST(SharedMap, AMapThatDropsEmptyEntriesForgetsThemWhenItFolds) {
  SharedMap<std::string, int, std::less<>, true> sums;
  std::map<std::string, int> left;
  for (int i = 0; i < 10 * static_cast<int>(Map::kFold); ++i) {
    const std::string key = "D" + std::to_string(i);
    sums[key] += 5;
    if (i % 3 != 0) {
      sums[key] -= 5;
    } else {
      left[key] = 5;
    }
  }
  EXPECT_LT(sums.size(), left.size() + Map::kFold);
  std::map<std::string, int> held;
  sums.for_each([&](const std::string& key, int v) {
    if (v != 0) held[key] = v;
  });
  EXPECT_EQ(held, left);
}

}  // namespace
