// The web client reads a column heading of a result table by one rule: a heading with one "/" is
// "Italiano/English" and shows the half of the screen's language; any other heading shows whole on
// both screens. So a heading written in one language alone shows that language on the other's
// screen, and a term with a slash inside ("D/A") is cut in two. Every transaction that answers
// with a table is run here in both languages on a client with some history.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "registry/transactions.h"
#include "support/fi_client.h"
#include "support/history_client.h"
#include "support/lang_scope.h"
#include "util/text.h"

namespace column_labels_test {

using nlohmann::json;

using history_client::kToday;

const State& history() { return history_client::month(); }

std::vector<std::string> headings(std::string_view code, const json& params, Lang lang) {
  LangScope scope(lang);
  State s = history();
  Result<TxResult> r = fi_client::run(s, code, params, kToday);
  std::vector<std::string> labels;
  if (!r) return labels;
  std::vector<const ReportTable*> tables;
  if (r->main) tables.push_back(&*r->main);
  for (const ReportTable& t : r->tables) tables.push_back(&t);
  for (const ReportTable* t : tables) {
    for (const ReportCol& c : t->cols) labels.push_back(c.label);
  }
  return labels;
}

size_t letters(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : utf8_trim(s)) n += (c & 0xC0) != 0x80;
  return n;
}

// A pair has one "/" between two halves of more than one character each.
bool is_pair(std::string_view label) {
  const size_t slash = label.find('/');
  if (slash == std::string_view::npos || label.find('/', slash + 1) != std::string_view::npos)
    return false;
  return letters(label.substr(0, slash)) > 1 && letters(label.substr(slash + 1)) > 1;
}

TEST(ResultTableLabels, EveryHeadingIsAPairOrOneTermOfBothLanguagesOrChosenByTheServer) {
  const State& s = history();
  ASSERT_FALSE(s.assets.empty());
  ASSERT_FALSE(s.cycles.empty());
  ASSERT_FALSE(s.boms.empty());
  // Besides the reports, the transactions that answer with a table, and what each needs for it;
  // a report needs nothing unless it is named here.
  const json answers = {
      {"F110", json::object()},
      {"F150", json::object()},
      {"FF67", json::object()},
      {"AFAB", json::object()},
      {"OB52", {{"company", s.companies.front().code}}},
      {"FAGL_FCV", json::object()},
      {"AW01N", {{"asset", s.assets.front().id}}},
      {"KSU5", {{"cycle", s.cycles.front().id}, {"test", true}}},
      {"CK11N", {{"material", s.boms.front().mat}}},
      {"MRBR", json::object()},
      {"VKM1", json::object()},
      {"PC00", json::object()},
  };
  // Headings that read the same in Italian and in English.
  std::set<std::string> one_term = {"#",  "%",   "BP", "Doc.", "Budget", "Partner", "Profit center",
                                    "UM", "Ctrl"};
  for (const Company& c : s.companies) one_term.insert(c.code);

  for (const TxDef& d : transaction_table()) {
    const std::string code(d.code);
    const json params = answers.contains(code) ? answers[code] : json::object();
    const std::vector<std::string> it = headings(code, params, Lang::it);
    const std::vector<std::string> en = headings(code, params, Lang::en);
    ASSERT_EQ(it.size(), en.size()) << code;
    // A report that shows nothing here would be left unchecked; the document display shows
    // documents, whose tables the browser tests read.
    if ((d.kind == "report" && code != "FB03") || answers.contains(code)) {
      EXPECT_FALSE(it.empty()) << code;
    }
    for (size_t i = 0; i < it.size(); ++i) {
      if (it[i].find('/') != std::string::npos || en[i].find('/') != std::string::npos) {
        EXPECT_TRUE(is_pair(it[i])) << code << ": \"" << it[i] << '"';
        EXPECT_EQ(it[i], en[i]) << code << ": a pair holds both languages whatever the request's";
      } else {
        EXPECT_TRUE(one_term.count(it[i]) > 0 || it[i] != en[i])
            << code << ": \"" << it[i] << "\" shows in Italian on an English screen";
      }
    }
  }
}

}  // namespace column_labels_test
