// Value help over a client filled by a few transactions: what each list offers and in which
// order, the fixed lists in both languages, and the query and the cap.
#include "docs/value_help.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "docs/client.h"
#include "docs/road.h"
#include "support/lang_scope.h"

namespace {

using nlohmann::json;

// The keys of the entries, comma-separated.
std::string entry_keys(const json& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + list[i]["k"].get<std::string>();
  return out;
}

json entry(std::string k, std::string t) { return {{"k", k}, {"t", t}}; }

struct ValueHelp : ::testing::Test {
  State s = views::client();
  json vh(std::string_view type, std::string_view q = "") { return value_help(s, type, q); }
};

TEST_F(ValueHelp, FixedListsFollowTheLanguageAndTheQuery) {
  struct Case {
    Lang lang;
    const char* type;
    const char* query;
    const char* keys;
  } cases[] = {
      {Lang::en, "taxin", "tax", "V1,V2,V3"},  // "V0" reads "Exempt"
      {Lang::en, "mtype", "prima", ""},
      {Lang::it, "mtype", "prima", "ROH"},
      {Lang::en, "mtype", "ROH", "ROH"},
      {Lang::en, "mtype", "roh", "ROH"},
      {Lang::it, "mvt", "1", "101,201,261,311,551,561,701"},
      {Lang::it, "recon", "", ",AP,AR,AA"},
      {Lang::it, "recon", "\u2014", ""},
      {Lang::it, "recon", "a", "AP,AR,AA"},
      {Lang::en, "status", " open", ""},  // the query is not trimmed
      {Lang::en, "country", "españa", "ES"},
      {Lang::en, "curr", "", "EUR,USD,GBP,CHF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " '" + c.query + "'");
    LangScope lang(c.lang);
    EXPECT_EQ(entry_keys(vh(c.type, c.query)), c.keys);
  }
  {
    LangScope en(Lang::en);
    EXPECT_EQ(vh("ledger"), json::array({entry("0L", "Leading ledger (IFRS)"),
                                         entry("2L", "Local ledger (local GAAP)")}));
    EXPECT_EQ(vh("taxout", "A0"), json::array({entry("A0", "Exempt")}));
  }
  EXPECT_EQ(vh("ledger"), json::array({entry("0L", "Leading ledger (IFRS)"),
                                       entry("2L", "Ledger locale (OIC)")}));
  EXPECT_EQ(vh("country", "ital"), json::array({entry("IT", "Italia")}));
  EXPECT_EQ(vh("recon", "\u2014")[0], entry("", "\u2014"));
}

TEST_F(ValueHelp, ListsOfTheClientsRecords) {
  LangScope en(Lang::en);
  // A supplier that is no partner; an order received and invoiced in full, which no field takes.
  s.pos.push_back({.id = "4500000003", .supp = "X-9", .items = {{.item = "10", .qty = 1}}});
  s.pos.push_back({.id = "4500000004", .supp = "S-1"});
  s.pos.mut_back().items.push_back({.item = "10", .qty = 2, .gr_qty = 2, .ir_qty = 2});
  // Delivered in full: neither VL01N nor VKM1 takes it.
  s.sos.push_back({.id = "10000003", .cust = "C-1", .company = "1010"});
  s.sos.mut_back().items.push_back({.item = "10", .qty = 2, .dlv_qty = 2});
  s.prs.push_back({.id = "1", .items = {{.text = "Viti", .po = ""}, {.text = "Dadi", .po = "45"}}});
  s.prs.push_back({.id = "2", .items = {{.text = "Bulloni", .po = "45"}}});
  s.prs.push_back({.id = "3"});
  s.sos.mut(0).credit_block = true;
  s.sos.mut(1).items[0].dlv_qty = 1;
  s.matdocs.mut(0).cancelled_by = "4900000002";
  s.dlvs.mut(0).pgi_doc = "4900000001";
  s.dlvs.mut(0).bill = "90000001";
  s.dlvs.mut(1).pgi_doc = "4900000002";
  s.bills.mut(0).cancelled = true;
  s.orders.mut(0).status = "CLSD";
  s.orders.push_back({.id = "1000001", .otype = "PP", .text = "Valvole", .status = "REL"});
  s.commits.push_back({.id = "E2", .typ = "PREN", .amt = 100, .consumed = 99.996});
  s.commits.push_back({.id = "E3", .typ = "PREN", .amt = 100, .closed = true});
  s.commits.push_back(
      {.id = "I1", .typ = "IMP", .fc = "FC", .ci = "CI", .amt = 1234.5, .consumed = 4.5});
  s.assets.push_back({.id = "100002", .desc = "Muletto", .company = "1010", .retired = true});
  s.assets.push_back({.id = "100001", .desc = "Pressa", .company = "1020"});
  s.companies.push_back(
      {.code = "1020", .name = "Filiale", .city = "Milano", .curr = "EUR", .plant = "1010"});
  // A list, not a json: braces around one json copy it under some compilers and make an array of
  // it under others.
  struct Case {
    const char* type;
    std::vector<json> entries;
  } cases[] = {
      {"po",
       {entry("4500000003", "X-9 "), entry("4500000002", "S-1 Bianchi Srl"),
        entry("4500000001", "S-1 Bianchi Srl")}},
      {"pr", {entry("1", "Viti, Dadi")}},
      // VL01N takes a credit-blocked order once VKM1 has released it.
      {"so",
       {entry("10000002", "C-1 – Consegnato parz."),
        entry("10000001", "C-1 – Bloccato credito – to be released (VKM1)")}},
      {"md", {entry("4900000002/2025", "101 2025-03-15")}},
      // Issued and billed, a delivery is done: no field takes it.
      {"dlv", {entry("80000002", "SO 10000002 – VF01")}},
      {"bill", {entry("90000002", "C-1 100.00")}},
      {"ord", {entry("400002", "Fiera 2 [IO]"), entry("1000001", "Valvole [PP]")}},
      {"pord", {entry("1000001", "Valvole [REL]")}},
      {"pren", {entry("E1", "FC-ADM/GODIMENTO 500.00")}},
      {"commit", {entry("I1", "FC/CI 1,230.00")}},
      // The number alone names the first company's asset; another company's carries its code.
      {"asset", {entry("100001", "Tornio"), entry("1020/100001", "Pressa")}},
      {"mat", {entry("M-1", "Valvola [FERT]")}},
      {"fert", {entry("M-1", "Valvola – no routing (CA01)")}},
      {"salesmat", {entry("M-1", "Valvola")}},
      {"cust", {entry("C-1", "Rossi SpA")}},
      {"supp", {entry("S-1", "Bianchi Srl")}},
      {"bp", {entry("C-1", "Rossi SpA"), entry("S-1", "Bianchi Srl")}},
      {"emp", {entry("00000001", "Anna Neri")}},
  };
  for (const Case& c : cases) EXPECT_EQ(vh(c.type), json(c.entries)) << c.type;

  json co = vh("co");
  EXPECT_EQ(co.back(), entry("1020", "Filiale (EUR)"));
  json plant = vh("plant");
  ASSERT_GE(plant.size(), 2u);
  EXPECT_EQ(plant.back(), entry("1010", "Plant Milano"));
  EXPECT_EQ(plant[0]["k"], "1010");  // two companies of one plant: two entries
  json roles = vh("roles");
  ASSERT_EQ(roles.size(), 15u);
  EXPECT_EQ(roles[0], entry("SAP_BR_GL_ACCOUNTANT", "General ledger accountant"));

  set_lang(Lang::it);
  EXPECT_EQ(vh("plant").back(), entry("1010", "Divisione Milano"));
  EXPECT_EQ(vh("roles")[0], entry("SAP_BR_GL_ACCOUNTANT", "Contabile generale"));
}

TEST_F(ValueHelp, AccountListsKeepOnlyTheirAccounts) {
  // The seeded chart holds every kind of account; each list's rule is checked on all of it.
  struct Case {
    const char* type;
    std::function<bool(const GlAccount&)> keep;
  } cases[] = {
      {"gl",
       [](const GlAccount& a) {
         return a.recon.empty() && a.typ != "SEC" && a.id != "21700000" && a.group != "TAX";
       }},
      {"revgl", [](const GlAccount& a) { return a.typ == "PL" && a.cat == "11"; }},
      {"costgl", [](const GlAccount& a) { return a.typ == "PL" && a.cat == "1"; }},
      {"bankgl", [](const GlAccount& a) { return a.id.rfind("1100", 0) == 0; }},
  };
  for (const Case& c : cases) {
    std::string want;
    for (const GlAccount& a : s.gl)
      if (c.keep(a)) want += (want.empty() ? "" : ",") + a.id;
    EXPECT_FALSE(want.empty()) << c.type;
    EXPECT_EQ(entry_keys(vh(c.type)), want) << c.type;
  }
  json gl = vh("gl");
  for (const char* automatic : {"12100000", "21100000", "21700000", "12600000"})
    EXPECT_EQ(entry_keys(gl).find(automatic), std::string::npos) << automatic;
  EXPECT_EQ(gl[0]["t"], s.gl[0].text);

  // A blocked account takes no posting: it comes after the others, saying so.
  LangScope en(Lang::en);
  s.gl.mut(0).blocked = true;
  gl = vh("gl");
  EXPECT_NE(gl[0]["k"], s.gl[0].id);
  EXPECT_EQ(gl.back(), entry(s.gl[0].id, s.gl[0].text + " \u2013 blocked"));
}

TEST_F(ValueHelp, CommitmentItemsOnceEachInByteOrder) {
  s.gl = {{.id = "1", .ci = "Z"}, {.id = "2", .ci = "A"}, {.id = "3"}, {.id = "4", .ci = "Z"}};
  EXPECT_EQ(vh("ci"), json::array({entry("A", "A"), entry("Z", "Z")}));
}

TEST_F(ValueHelp, TheQueryFindsMatchesAnywhereAndTheCapComesAfter) {
  // 250 postable accounts; the 250th is found by its text.
  for (int i = 0; i < 250; ++i) {
    views::must(s, "FS00",
                {{"id", "7" + std::to_string(1000000 + i)},
                 {"typ", "BS"},
                 {"text", i == 249 ? "Ultimo Conto" : "Conto"}});
  }
  json all = vh("gl");
  EXPECT_EQ(all.size(), 200u);
  EXPECT_EQ(all[0]["k"], s.gl[0].id);
  EXPECT_EQ(vh("gl", "ULTIMO"), json::array({entry("71000249", "Ultimo Conto")}));
  EXPECT_EQ(vh("gl", "71000249"), json::array({entry("71000249", "Ultimo Conto")}));
}

// Every year's entries are offered, newest first, each by its whole key: the numbers of one year
// come again in the next, and the pick must name the entry it showed.
TEST_F(ValueHelp, JournalEntriesOfEveryYearNewestFirstByTheirWholeKey) {
  views::must(s, "FB50",
              {{"company", "1010"},
               {"pdate", "2024-12-30"},
               {"text", "Affitto dicembre"},
               {"lines", json::array({{{"gl", "63000000"}, {"amt", 5}, {"cc", "10101101"}},
                                      {{"gl", "11001000"}, {"amt", 5}, {"dc", "H"}}})}});
  for (int i = 0; i < 300; ++i) views::post_rent(s, 1, "Affitto " + std::to_string(i));
  json je = vh("je");
  ASSERT_EQ(je.size(), 200u);
  EXPECT_EQ(je[0], entry("1010/100000302/2025", "1010 SA 2025-03-15 Affitto 299"));
  // Behind three hundred newer entries, the oldest of this year and last year's namesake.
  EXPECT_EQ(vh("je", "affitto marzo"),
            json::array({entry("1010/100000001/2025", "1010 SA 2025-03-15 Affitto marzo")}));
  EXPECT_EQ(vh("je", "/100000001/"),
            json::array({entry("1010/100000001/2024", "1010 SA 2024-12-30 Affitto dicembre"),
                         entry("1010/100000001/2025", "1010 SA 2025-03-15 Affitto marzo")}));
}

TEST_F(ValueHelp, TypesWithoutValueHelpGiveAnEmptyList) {
  for (const char* type : {"GL", "", "text", "lines", "CO", "gl "})
    EXPECT_EQ(vh(type), json::array()) << type;
  s.bps.clear();
  EXPECT_EQ(vh("bp"), json::array());
}

}  // namespace

namespace taken {

using road::must;

// Road's client with what the fields refuse beside what they take: a blocked supplier with an
// order received and not invoiced, a blocked customer with an order to deliver, an order blocked
// for credit, an order open and one received in full, FG101 with a bill of materials and a routing
// and FG102 with neither, a delivery to issue, one to bill and one billed (its invoice open)
// besides road's paid one, goods issues of deliveries, a receipt already invoiced, stock entries
// since sold and one whose stock is all there, entries that FB08 does not reverse, and one entry
// number in both companies.
State client() {
  State s = road::road().s;
  const json rm101 = json::array({{{"mat", "RM101"}, {"qty", 1}, {"price", 10}}});
  const json tg102 = json::array({{{"mat", "TG102"}, {"qty", 1}}});
  auto order = [&](const std::string& supplier) {
    return road::first_doc(must(s, "ME21N", {{"supp", supplier}, {"items", rm101}}));
  };
  for (const char* role : {"supp", "cust"}) {
    must(s, "BP", {{"name", "Bloccato"}, {role, true}});
    const std::string id = s.bps.back().id;
    if (std::string_view(role) == "supp") {
      must(s, "MIGO", {{"mvt", "101"}, {"po", order(id)}});
    } else {
      sd_test::order(s, id, tg102);
    }
    must(s, "BPCH", {{"id", id}, {"blocked", true}});
  }
  order(sd_test::kSupplier);
  must(s, "MIGO", {{"mvt", "101"}, {"po", order(sd_test::kSupplier)}});
  must(s, "BP", {{"name", "Fido basso"}, {"cust", true}, {"credit_limit", 1}});
  sd_test::order(s, s.bps.back().id, tg102);
  EXPECT_TRUE(s.sos.back().credit_block);
  must(s, "CS01", {{"mat", "FG101"}, {"comps", json::array({{{"mat", "RM101"}, {"qty", 2}}})}});
  must(s, "CA01",
       {{"mat", "FG101"},
        {"ops", json::array({{{"cc", "1010PROD"}, {"act", "LAB"}, {"hrs", 0.5}}})}});
  auto one = [&](const char* mat) {
    return sd_test::order(s, sd_test::kCustomer, json::array({{{"mat", mat}, {"qty", 1}}}));
  };
  sd_test::deliver(s, one("TG102"), false);
  sd_test::deliver(s, one("TG102"));
  must(s, "VF01", {{"dlv", sd_test::deliver(s, one("TG102"))}});
  one("TG102");
  mm_test::put_stock(s, "RM101", 5);
  for (const char* company : {"1010", "1710"}) {
    const std::string cc = std::string(company) + "1101";
    must(s, "FB50",
         {{"company", company},
          {"lines", json::array({{{"gl", "63000000"}, {"amt", 50}, {"dc", "S"}, {"cc", cc}},
                                 {{"gl", "11001000"}, {"amt", 50}, {"dc", "H"}}})}});
  }
  return s;
}

// A field: its value-help type, its transaction, its parameter and the transaction's others.
struct Field {
  const char* type;
  const char* tx;
  const char* param;
  json others;
  bool refuses;  // whether the client holds a key the list offers and the field refuses
};

}  // namespace taken

// Each field is run, on a copy of the client, with every key of its list: the keys it takes come
// first, and each one it refuses after them, marked with the reason.
TEST(ValueHelpTaken, EveryKeyOfferedFirstIsOneItsFieldTakes) {
  LangScope en(Lang::en);
  const State s = taken::client();
  ASSERT_EQ(s.journal[s.journal.size() - 1].doc, s.journal[s.journal.size() - 2].doc);
  const json cost = json::array({{{"gl", "63000000"}, {"amt", 100}, {"cc", "10101101"}}});
  const json sale = json::array({{{"gl", "41000000"}, {"amt", 100}}});
  const taken::Field fields[] = {
      {"supp", "FB60", "bp", {{"tax", "V0"}, {"lines", cost}}, true},
      {"supp",
       "ME21N",
       "supp",
       {{"items", json::array({{{"mat", "RM101"}, {"qty", 1}, {"price", 10}}})}},
       true},
      {"cust", "FB70", "bp", {{"tax", "A0"}, {"lines", sale}}, true},
      {"cust", "VA01", "cust", {{"items", json::array({{{"mat", "TG102"}, {"qty", 1}}})}}, true},
      {"fert", "CO01", "mat", {{"qty", 1}}, true},
      {"fert", "CK11N", "material", json::object(), true},
      {"md", "MBST", "matdoc", json::object(), true},
      {"so", "VL01N", "so", {{"pgi", false}}, true},
      {"so", "VKM1", "so", json::object(), false},
      {"po", "MIGO", "po", {{"mvt", "101"}}, false},
      {"po", "MIRO", "po", json::object(), true},
      {"dlv", "VL02N", "dlv", json::object(), false},
      {"dlv", "VF01", "dlv", json::object(), false},
      {"bill", "VF11", "bill", json::object(), false},
      {"je", "FB08", "doc", json::object(), true},
      {"je", "FB03", "doc", json::object(), false},
  };
  for (const taken::Field& f : fields) {
    SCOPED_TRACE(std::string(f.type) + " " + f.tx);
    const json list = value_help(s, f.type, "", f.tx);
    size_t accepted = 0, refused = 0;
    for (const json& e : list) {
      const std::string key = e["k"];
      State copy = s;
      json params = f.others;
      params[f.param] = key;
      Result<TxResult> r = fi_client::run(copy, f.tx, params);
      if (r) {
        EXPECT_EQ(refused, 0u) << key << " is taken after a refused key";
        ++accepted;
        // A key names one document: the one it opens is the one picked.
        if (std::string_view(f.tx) == "FB03") {
          EXPECT_EQ(r->docs.at(0).id, key);
        }
      } else {
        ++refused;
        EXPECT_NE(e["t"].get<std::string>().find(" \u2013 "), std::string::npos)
            << key << " is refused without a mark: " << r.error();
      }
    }
    EXPECT_GT(accepted, 0u);
    EXPECT_EQ(refused > 0, f.refuses);
  }
}
