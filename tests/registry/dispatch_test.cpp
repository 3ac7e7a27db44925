#include "registry/dispatch.h"

#include <gtest/gtest.h>

#include "tx/catalog.h"
#include "tx/fixture.h"
#include "util/lang_scope.h"

namespace {

using nlohmann::json;

Result<TxResult> dispatch(State& s, std::string_view code, const json& params = json::object()) {
  TxCtx ctx{"ADMIN", "2025-03-15", s};
  return dispatch_transaction(dispatch_table(), ctx, code, params);
}

TEST(Dispatcher, MatchesTheWholeCodeExactly) {
  LangScope en(Lang::en);
  State s = fixture::client();
  struct Case {
    const char* code;
    const char* outcome;  // "" for success
  };
  const Case cases[] = {
      {"FAGLGVTR", ""},
      {"S_ALR_87013611", ""},
      {"BP", "Fill in required entry field 'Nome'"},
      {"FBS1", "Fill in required entry field 'Data storno'"},
      {"FAGL_FCV", ""},
      {"KE30", ""},
      {"fb50", "Transaction not implemented"},
      {" FB50", "Transaction not implemented"},
      {"FB50 ", "Transaction not implemented"},
      {"S_ALR_8701361", "Transaction not implemented"},
      {"", "Transaction not implemented"},
  };
  for (const Case& c : cases) {
    Result<TxResult> r = dispatch(s, c.code);
    EXPECT_EQ(r ? std::string() : r.error(), c.outcome) << '"' << c.code << '"';
  }
}

TEST(Dispatcher, ItalianMessages) {
  LangScope it(Lang::it);
  State s = fixture::client();
  EXPECT_EQ(dispatch(s, "FB50x").error(), "Transazione non implementata");
}

// Every catalog code reaches a row of its own: none falls through to the default, and a code
// whose handler is missing names itself rather than succeeding.
TEST(Dispatcher, EveryCatalogCodeHasARow) {
  LangScope en(Lang::en);
  for (const TxDef& d : tx_catalog()) {
    State s = fixture::client();
    Result<TxResult> r = dispatch(s, d.code);
    if (r) continue;
    EXPECT_NE(r.error(), "Transaction not implemented") << d.code;
    if (r.error().find("not available yet") != std::string::npos) {
      EXPECT_EQ(r.error(), "Transaction " + std::string(d.code) + " is not available yet");
      EXPECT_EQ(s, fixture::client()) << d.code;
    }
  }
}

// The table and the catalog list the same codes in the same order, and each row has a handler of
// its code's kind and none of the other: the runner picks the road by the catalog's kind, so a
// report with a changing handler would never run, and a changing code with a report handler would
// never commit. Every code of the catalog is built, so none may answer that it is not available.
TEST(DispatchTable, FollowsTheCatalogCodeByCodeAndKindByKind) {
  const DispatchTable table = dispatch_table();
  const std::span<const TxDef> catalog = tx_catalog();
  ASSERT_EQ(table.size(), catalog.size());
  for (size_t i = 0; i < table.size(); ++i) {
    const TxDef& def = catalog[i];
    EXPECT_EQ(table[i].code, def.code) << "row " << i;
    if (def.kind == "report") {
      EXPECT_EQ(table[i].change, nullptr) << def.code;
      EXPECT_NE(table[i].report, nullptr) << def.code;
    } else {
      EXPECT_EQ(table[i].report, nullptr) << def.code;
      EXPECT_NE(table[i].change, nullptr) << def.code;
    }
  }
}

TEST(Dispatcher, PassesTheContextToTheHandler) {
  State s = fixture::client();
  TxCtx ctx{"ADMIN", "2024-07-01", s};
  Result<TxResult> r =
      dispatch_transaction(dispatch_table(), ctx, "BP", {{"name", "N"}, {"cust", true}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(s.bps.at(0).created, "2024-07-01");
}

}  // namespace
