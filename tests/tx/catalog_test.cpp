/*
 * Pins down the transaction catalog, the small grammar in which its rows describe their form
 * fields, and the JSON listing built from both. The checks reach a row through transaction_table()
 * or find_tx_def(), hand its fields_text to parse_field_spec(), and compare whole entries of
 * catalog_json(), which adds what the given roles may run. Expected counts, positions and texts
 * are written out as literals, so adding, moving or regrouping a catalog row can mean updating
 * them here. The tests share no mutable state.
 */
#include "tx/catalog.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "registry/run.h"

namespace {

using nlohmann::json;

TEST(Catalog, HoldsTheKindsAndModulesInTheirNumbers) {
  std::map<std::string, int> kinds, modules;
  for (const TxDef& d : transaction_table()) {
    ++kinds[std::string(d.kind)];
    ++modules[std::string(d.module)];
  }
  // Comparing whole maps also catches a misspelt kind or module, which would appear as an extra
  // key. Both maps count the same rows, so each must add up to the same total: 16 + 29 + 11 + 26 =
  // 82, and the module figures also come to 82.
  EXPECT_EQ(kinds, (std::map<std::string, int>{
                       {"master", 16}, {"post", 29}, {"action", 11}, {"report", 26}}));
  EXPECT_EQ(modules, (std::map<std::string, int>{{"FI-GL", 8},
                                                 {"FI-CLOSE", 5},
                                                 {"FI-AP", 6},
                                                 {"FI-AR", 5},
                                                 {"FI-BL", 2},
                                                 {"FI-AA", 8},
                                                 {"CO-CCA", 9},
                                                 {"CO-OM", 3},
                                                 {"CO-PC", 1},
                                                 {"CO-PA", 2},
                                                 {"MM", 10},
                                                 {"SD", 7},
                                                 {"PP", 5},
                                                 {"PSM-FM", 4},
                                                 {"HCM", 3},
                                                 {"GR", 1},
                                                 {"ADMIN", 3}}));
}

TEST(Catalog, CodesAreUniqueAndEveryRowIsFoundAtItsOwnPlace) {
  auto cat = transaction_table();
  // Comparing addresses is what proves the codes unique: of two rows with one code the lookup
  // could return only one, and the other would fail here. It also requires transaction_table() to
  // hand out a view of the same rows on each call, not a copy.
  for (const TxDef& d : cat) EXPECT_EQ(find_tx_def(transaction_table(), d.code), &d) << d.code;
  EXPECT_EQ(cat.front().code, "FS00");
  EXPECT_EQ(cat.back().code, "SM20");
}

TEST(Catalog, LookupIsExact) {
  const TxDef* fb50 = find_tx_def(transaction_table(), "FB50");
  ASSERT_NE(fb50, nullptr);
  EXPECT_EQ(fb50, &transaction_table()[1]);
  EXPECT_EQ(fb50->title_en, "Post G/L account document");
  EXPECT_EQ(fb50->title_it, "Registra scrittura Co.Ge.");
  // Case, surrounding blanks and the empty code all count as misses, and so does a prefix: "FB5"
  // must not find FB50, nor "S_ALR_8701361" the longer S_ALR_87013611.
  for (const char* code : {"fb50", "FB50 ", " FB50", "", "FB5", "S_ALR_8701361"})
    EXPECT_EQ(find_tx_def(transaction_table(), code), nullptr) << '"' << code << '"';
}

// Every stored field list must parse cleanly: a typo in the table (a missing colon, a stray
// "!", an unclosed "lines(") would otherwise silently drop or rename a form field.
TEST(Catalog, EverySpecificationParsesWithoutSkippedTokens) {
  for (const TxDef& d : transaction_table()) {
    json fields = parse_field_spec(d.fields_text);
    // The tokens are counted independently of the parser, which drops a token without a colon.
    // "nocolon|a:num" has two tokens but yields one field, so the sizes would differ.
    size_t tokens = d.fields_text.empty() ? 0 : 1;
    int depth = 0;
    for (char c : d.fields_text) {
      depth += c == '(' ? 1 : c == ')' ? -1 : 0;
      // A "|" inside parentheses separates columns, not fields: "l:lines(a:b|c:d!)|e:f" counts two
      // tokens, not three.
      if (c == '|' && depth == 0) ++tokens;
    }
    EXPECT_EQ(fields.size(), tokens) << d.code;
    for (const json& f : fields) {
      std::string t = f["t"];
      EXPECT_FALSE(f["n"].get<std::string>().empty()) << d.code;
      // The count alone misses some typos, since "l:lines(" and "a:b)|c:d" each give one token and
      // one field. Their leftover punctuation ends up in the type, where this finds it.
      EXPECT_EQ(t.find_first_of("!():,"), std::string::npos) << d.code << " " << t;
      if (t == "lines") {
        // The table keeps its line lists optional, with at least one column, and never nests one
        // list in another.
        EXPECT_FALSE(f["req"].get<bool>()) << d.code;
        EXPECT_FALSE(f["cols"].empty()) << d.code;
        for (const json& c : f["cols"]) EXPECT_NE(c["t"], "lines") << d.code;
      }
    }
  }
}

TEST(Catalog, SpecificationsOfKnownRows) {
  EXPECT_EQ(parse_field_spec(find_tx_def(transaction_table(), "KSU1")->fields_text),
            json::parse(R"([
    {"n":"id","req":true,"t":"text"},
    {"n":"text","req":false,"t":"text"},
    {"n":"sender","req":true,"t":"cc"},
    {"n":"receivers","req":false,"t":"lines","cols":[
      {"n":"cc","req":true,"t":"cc"},{"n":"pct","req":true,"t":"num"}]}])"));

  json fb50 = parse_field_spec(find_tx_def(transaction_table(), "FB50")->fields_text);
  // Stops the test before index 6 is read, which exists only when there are seven fields.
  ASSERT_EQ(fb50.size(), 7u);
  EXPECT_EQ(fb50[6], json::parse(R"({"n":"lines","req":false,"t":"lines","cols":[
    {"n":"gl","req":true,"t":"gl"},{"n":"dc","req":false,"t":"dc"},
    {"n":"amt","req":true,"t":"num"},{"n":"cc","req":false,"t":"cc"},
    {"n":"order","req":false,"t":"ord"},{"n":"text","req":false,"t":"text"}]})"));

  EXPECT_EQ(parse_field_spec(find_tx_def(transaction_table(), "F.81")->fields_text),
            json::parse(R"([{"n":"key_date","req":false,"t":"date"}])"));
  // A row without form fields yields an empty array, not null, so a reader can loop over the
  // result without a special case.
  for (const char* code : {"UKM_BP", "ME2N", "VA05", "COOIS", "PA20", "PFCG", "SM20"})
    EXPECT_EQ(parse_field_spec(find_tx_def(transaction_table(), code)->fields_text), json::array())
        << code;
}

TEST(FieldSpec, GrammarEdgeCases) {
  struct Case {
    const char* fields_text;
    const char* want;
  };
  // A token splits at its first colon, so "a:b:c" has the type "b:c", and blanks are kept. Only
  // trailing "!" marks make a field required, and they come off before the type is examined:
  // "l:lines(a:b)!" becomes a required list, while "te!xt" stays as it is. Without the closing
  // parenthesis "lines(" is an ordinary type with no "cols". Inside a list both "," and "|"
  // separate columns, and pieces without a colon are dropped.
  const Case cases[] = {
      {"", "[]"},
      {"a:text|", R"([{"n":"a","req":false,"t":"text"}])"},
      {"nocolon|a:num", R"([{"n":"a","req":false,"t":"num"}])"},
      {"a:", R"([{"n":"a","req":false,"t":""}])"},
      {":x", R"([{"n":"","req":false,"t":"x"}])"},
      {"a:b:c", R"([{"n":"a","req":false,"t":"b:c"}])"},
      {" a : b ", R"([{"n":" a ","req":false,"t":" b "}])"},
      {"a:te!xt", R"([{"n":"a","req":false,"t":"te!xt"}])"},
      {"a:text!!!", R"([{"n":"a","req":true,"t":"text"}])"},
      {"a:!", R"([{"n":"a","req":true,"t":""}])"},
      {"l:lines()", R"([{"n":"l","req":false,"t":"lines","cols":[]}])"},
      {"l:lines(", R"([{"n":"l","req":false,"t":"lines("}])"},
      {"l:lines(a:b", R"([{"n":"l","req":false,"t":"lines(a:b"}])"},
      {"l:lines(a:b)!", R"([{"n":"l","req":true,"t":"lines","cols":[
         {"n":"a","req":false,"t":"b"}]}])"},
      {"l:lines(a:b|c:d!)|e:f", R"([{"n":"l","req":false,"t":"lines","cols":[
         {"n":"a","req":false,"t":"b"},{"n":"c","req":true,"t":"d"}]},
         {"n":"e","req":false,"t":"f"}])"},
      {"l:lines(a:b,x,c:d,)", R"([{"n":"l","req":false,"t":"lines","cols":[
         {"n":"a","req":false,"t":"b"},{"n":"c","req":false,"t":"d"}]}])"},
      // After an unmatched ")" the depth is below zero and "|" no longer splits.
      {"a:b)|c:d", R"([{"n":"a","req":false,"t":"b)|c:d"}])"},
      {"||a:b||", R"([{"n":"a","req":false,"t":"b"}])"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parse_field_spec(c.fields_text), json::parse(c.want)) << c.fields_text;
}

TEST(CatalogJson, ListsEveryRowAndRoleWithTheUsersGrants) {
  // A user without roles still gets the full listing; only the "allowed" flags change with the
  // roles.
  json none = catalog_json({});
  ASSERT_EQ(none["tx"].size(), transaction_table().size());
  EXPECT_EQ(none["roles"].size(), 15u);
  for (const json& e : none["tx"]) EXPECT_FALSE(e["allowed"].get<bool>()) << e["code"];

  json cfo = catalog_json({"SAP_BR_CFO"});
  for (size_t i = 0; i < transaction_table().size(); ++i) {
    const TxDef& d = transaction_table()[i];
    // Entries stand in table order, which is why one index serves both sides.
    const json& e = cfo["tx"][i];
    EXPECT_EQ(e["code"], d.code);
    EXPECT_EQ(e["allowed"], d.kind == "report") << d.code;
  }

  // The comparison is by value, so the order of the keys in this text does not matter, while the
  // order of the fields does.
  EXPECT_EQ(cfo["tx"][0], json::parse(R"({
    "allowed":false,"code":"FS00","kind":"master","module":"FI-GL",
    "title":{"en":"Create G/L account","it":"Crea conto Co.Ge."},
    "fields":[{"n":"id","req":true,"t":"text"},{"n":"text","req":true,"t":"text"},
      {"n":"typ","req":true,"t":"gltyp"},{"n":"cat","req":false,"t":"text"},
      {"n":"recon","req":false,"t":"recon"},{"n":"oim","req":false,"t":"bool"},
      {"n":"def_cc","req":false,"t":"cc"},{"n":"ci","req":false,"t":"ci"}]})"));
  EXPECT_EQ(cfo["roles"][0], json::parse(R"({"en":"General ledger accountant",
    "id":"SAP_BR_GL_ACCOUNTANT","it":"Contabile generale"})"));
  EXPECT_EQ(cfo["roles"][14]["id"], "SAP_COM_API");
}

}  // namespace
