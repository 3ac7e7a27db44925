// What a student reads after a run, in either language, through the users' runner on a client
// with a month of history: a refusal names what is actually wrong (a key that does not exist as
// such, with the company it was looked for in), and a count of one is a singular.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/history_client.h"
#include "support/lang_scope.h"
#include "support/runner_client.h"

namespace messages_test {

using nlohmann::json;

using history_client::kToday;

const State& history() { return history_client::month(); }

struct Case {
  const char* code;
  json params;
  std::string it;
  std::string en;
};

// The message of one run in `lang` on a copy of the history: the refusal's when `refused`, else
// the result's. A refusal leaves the client as it was.
std::string message(const Case& c, Lang lang, bool refused) {
  LangScope scope(lang);
  State s = history();
  Result<TxResult> r = runner_client::run(s, c.code, c.params, kToday);
  if (refused) {
    EXPECT_FALSE(r) << c.code << " " << c.params;
    EXPECT_TRUE(s == history()) << c.code << " " << c.params;
    return r ? r->message : r.error();
  }
  EXPECT_TRUE(r) << c.code << " " << c.params << ": " << (r ? "" : r.error());
  return r ? r->message : r.error();
}

TEST(Refusals, NameWhatIsWrongInTheLanguageOfTheRequest) {
  const State& s = history();
  ASSERT_FALSE(s.assets.empty());
  ASSERT_FALSE(s.acts.empty());
  ASSERT_FALSE(s.fcs.empty());
  const Asset& asset = s.assets.front();
  ASSERT_EQ(asset.company, "1010");
  const std::string sender = s.ccs.front().id;
  const std::string supplier = [&] {
    for (const Bp& b : s.bps)
      if (b.supp) return b.id;
    return std::string();
  }();
  const std::string customer = [&] {
    for (const Bp& b : s.bps)
      if (b.cust) return b.id;
    return std::string();
  }();
  const std::string missing_it = "Cespite " + asset.id + " non esiste nella società 1710";
  const std::string missing_en = "Asset " + asset.id + " does not exist in company code 1710";
  const std::vector<Case> cases = {
      // The activity type before its price: the price's message would send the student to KP26.
      {"KB21N",
       {{"sender", sender}, {"act", "NOPE"}, {"qty", 1}, {"rcv_cc", sender}},
       "Tipo attività NOPE non esiste",
       "Activity type NOPE does not exist"},
      {"PC00",
       {{"company", "NOPE"}},
       "Società NOPE non esiste",
       "Company code NOPE does not exist"},
      {"FMX1",
       {{"fc", "NOPE"}, {"ci", "SERVIZI"}, {"amount", 100}},
       "Centro fondi NOPE non esiste",
       "Funds center NOPE does not exist"},
      // An asset number names an asset of each company: the one asked for is named.
      {"AW01N", {{"asset", asset.id}, {"company", "1710"}}, missing_it, missing_en},
      {"F-90",
       {{"asset", asset.id}, {"company", "1710"}, {"bp", supplier}, {"amount", 100}},
       missing_it,
       missing_en},
      {"ABZON",
       {{"asset", asset.id}, {"company", "1710"}, {"amount", 100}},
       missing_it,
       missing_en},
      {"ABAON",
       {{"asset", asset.id}, {"company", "1710"}, {"bp", customer}, {"revenue", 100}},
       missing_it,
       missing_en},
      {"ABAVN", {{"asset", asset.id}, {"company", "1710"}}, missing_it, missing_en},
      {"ABAVN",
       {{"asset", asset.id}, {"company", "NOPE"}},
       "Società NOPE non esiste",
       "Company code NOPE does not exist"},
      {"KE30",
       {{"by", "ZZ999"}},
       "Raggruppamento ZZ999 sconosciuto: indicare customer (cliente), material (materiale) o pc "
       "(profit center)",
       "Unknown grouping ZZ999: enter customer, material or pc (profit center)"},
      // The help of a refused ledger in words of its language.
      {"FB50L",
       {{"ledger", "3L"}},
       "Ledger ammessi: 0L (principale, IFRS) o 2L (locale, principi contabili italiani)",
       "Allowed ledgers: 0L (leading, IFRS) or 2L (local GAAP)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(message(c, Lang::it, true), c.it) << c.code << " " << c.params;
    EXPECT_EQ(message(c, Lang::en, true), c.en) << c.code << " " << c.params;
  }
}

TEST(CountsOfOne, TakeTheSingular) {
  const State& s = history();
  ASSERT_EQ(s.log.size(), 1u);
  const std::string cc = s.ccs.front().id;
  const std::string act = s.acts.front().id;
  std::string product;
  std::string part;
  for (const Material& m : s.materials) {
    if (m.mtype == "FERT" && product.empty()) product = m.id;
    if (m.mtype == "ROH" && part.empty()) part = m.id;
  }
  ASSERT_FALSE(product.empty());
  ASSERT_FALSE(part.empty());
  const std::vector<Case> cases = {
      // The client's log holds the entry of its creation alone.
      {"SM20", json::object(), "1 riga selezionata", "1 row selected"},
      {"CS01",
       {{"mat", product}, {"comps", json::array({{{"mat", part}, {"qty", 2}}})}},
       "Distinta base per " + product + " salvata (1 componente)",
       "BOM for " + product + " saved (1 component)"},
      {"CA01",
       {{"mat", product}, {"ops", json::array({{{"cc", cc}, {"act", act}, {"hrs", 1}}})}},
       "Ciclo di lavoro per " + product + " salvato (1 operazione)",
       "Routing for " + product + " saved (1 operation)"},
      {"ME51N",
       {{"items", json::array({{{"mat", part}, {"qty", 3}}})}},
       "Richiesta d'acquisto 10000001 creata (1 posizione)",
       "Purchase requisition 10000001 created (1 item)"},
      {"FF67",
       {{"lines", json::array({{{"amt", 25}, {"text", "Interest"}}})}},
       "Estratto conto elaborato: 1 documento registrato",
       "Bank statement processed: 1 document posted"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(message(c, Lang::it, false), c.it) << c.code;
    EXPECT_EQ(message(c, Lang::en, false), c.en) << c.code;
  }
}

// The log's text in the other language comes from the same change: an amount typed in Italian
// ("1.500", fifteen hundred) is read as typed while the English text is made, not as English
// reads it (1.5), which would leave an entry that does not balance and an Italian English text.
TEST(ActivityLog, TheOtherLanguagesTextReadsTheNumbersAsTheyWereTyped) {
  LangScope it(Lang::it);
  State s = history();
  const json lines = json::array({{{"gl", "11000000"}, {"dc", "S"}, {"amt", "1.500"}},
                                  {{"gl", "11001000"}, {"dc", "H"}, {"amt", "1500"}}});
  Result<TxResult> r =
      runner_client::run(s, "FB50", {{"company", "1010"}, {"lines", lines}}, kToday);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(s.log.back().msg, r->message);
  EXPECT_EQ(s.log.back().msg_en,
            "Document " + s.journal.back().doc + " was posted in company code 1010");
}

}  // namespace messages_test
