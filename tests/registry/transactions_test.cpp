#include "registry/transactions.h"

#include <gtest/gtest.h>

#include <set>

#include "support/lang_scope.h"
#include "support/tx_fixture.h"
#include "tx/dispatch.h"

namespace {

using nlohmann::json;

Result<TxResult> dispatch(State& s, std::string_view code, const json& params = json::object()) {
  TxCtx ctx{"ADMIN", "2025-03-15", s};
  return dispatch_transaction(transaction_table(), ctx, code, params);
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
      {"BP", "Fill in required entry field 'Name'"},
      {"FBS1", "Fill in required entry field 'Reversal date'"},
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
  for (const TxDef& d : transaction_table()) {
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

// The joined table is the catalog users know, in its order, and each module's lists hold codes
// no other list holds: a code left out of the join, joined twice or joined at another place would
// change the catalog reply and the role report. Each row has a handler of its code's kind and
// none of the other: the runner picks the road by the kind, so a report with a changing handler
// would never run, and a changing code with a report handler would never commit.
TEST(TransactionTable, IsTheCatalogInItsOrderWithEachCodeOnceAndAHandlerOfItsKind) {
  const std::vector<std::string_view> order = {
      "FS00",           "FB50",    "FB50L", "FBS1",  "F.81",     "FB08",     "FB03",
      "FBL3N",          "FAGLB03", "F.01",  "BP",    "BPCH",     "FB60",     "F-53",
      "F110",           "FBL1N",   "FB70",  "F-28",  "F150",     "FBL5N",    "UKM_BP",
      "FF67",           "FF7A",    "AS01",  "F-90",  "ABZON",    "AFAB",     "ABAON",
      "ABAVN",          "AW01N",   "AR02",  "OB52",  "FAGL_FCV", "FAGLGVTR", "KS01",
      "KL01",           "KP26",    "KP06",  "KB21N", "KSU1",     "KSU5",     "KSB1",
      "S_ALR_87013611", "KO01",    "KO88",  "KOB1",  "CK11N",    "KE30",     "KE5Z",
      "MM01",           "ME51N",   "ME21N", "ME2N",  "MIGO",     "MBST",     "MIRO",
      "MRBR",           "MMBE",    "MB51",  "VA01",  "VA05",     "VKM1",     "VL01N",
      "VL02N",          "VF01",    "VF11",  "CS01",  "CA01",     "CO01",     "CO11N",
      "COOIS",          "FMBB",    "FMX1",  "FMZ1",  "FMRP",     "PA30",     "PC00",
      "PA20",           "CXE",     "SU01",  "PFCG",  "SM20"};
  const TxTable table = transaction_table();
  std::vector<std::string_view> codes;
  std::set<std::string_view> seen;
  for (const TxDef& d : table) {
    codes.push_back(d.code);
    EXPECT_TRUE(seen.insert(d.code).second) << d.code << " is in two lists";
    if (d.kind == "report") {
      EXPECT_EQ(d.change, nullptr) << d.code;
      EXPECT_NE(d.report, nullptr) << d.code;
    } else {
      EXPECT_EQ(d.report, nullptr) << d.code;
      EXPECT_NE(d.change, nullptr) << d.code;
    }
  }
  EXPECT_EQ(codes, order);
}

TEST(Dispatcher, PassesTheContextToTheHandler) {
  State s = fixture::client();
  TxCtx ctx{"ADMIN", "2024-07-01", s};
  Result<TxResult> r =
      dispatch_transaction(transaction_table(), ctx, "BP", {{"name", "N"}, {"cust", true}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(s.bps.at(0).created, "2024-07-01");
}

}  // namespace
