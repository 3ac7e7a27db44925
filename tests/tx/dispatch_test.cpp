// The kernel's dispatch and runner over a small table of their own: the row's variant reaches the
// handler, a report runs on the caller's State itself, and a changing code on a copy that is
// committed only on success.
#include "tx/dispatch.h"

#include <gtest/gtest.h>

#include "support/lang_scope.h"
#include "support/tx_fixture.h"
#include "tx/runner.h"

namespace {

using nlohmann::json;

// Kept as an address because a copied State would compare equal by value; only identity shows
// which object was read.
const State* g_seen = nullptr;  // the State the last report handler was given

Result<TxResult> echo_variant(TxCtx& ctx, const json&, std::string_view variant) {
  ctx.state.client_name = std::string(variant);
  return new_tx_result("changed " + std::string(variant));
}

// Changes the state before refusing, so a runner that worked on the caller's State directly would
// leave "half done" behind.
Result<TxResult> refuse_after_change(TxCtx& ctx, const json&, std::string_view) {
  ctx.state.client_name = "half done";
  return Err(std::string("refused"));
}

Result<TxResult> look(const ReportCtx& ctx, const json&, std::string_view variant) {
  g_seen = &ctx.state;
  return new_tx_result("seen " + std::string(variant));
}

// Catalog codes of each kind, each bound to a stand-in handler.
constexpr TxDef kTable[] = {
    {"FB50", "FI-GL", "post", "", "", "", echo_variant},
    {"FB50L", "FI-GL", "post", "", "", "", echo_variant, nullptr, "L"},
    {"BP", "FI-AP", "master", "", "", "", refuse_after_change},
    {"FAGLB03", "FI-GL", "report", "", "", "", nullptr, look, "X"},
    {"FBS1", "FI-CLOSE", "post", "", "", ""},
};

TEST(Dispatch, BindsTheRowsVariantAndViewsReportsReadOnly) {
  LangScope en(Lang::en);
  State s = fixture::client();
  TxCtx ctx{"ADMIN", "2025-03-15", s};
  EXPECT_EQ(dispatch_transaction(kTable, ctx, "FB50L", json::object())->message, "changed L");
  EXPECT_EQ(s.client_name, "L");
  // A row that names no variant hands its handler an empty one, hence the trailing blank in the
  // message.
  EXPECT_EQ(dispatch_transaction(kTable, ctx, "FB50", json::object())->message, "changed ");
  EXPECT_EQ(dispatch_transaction(kTable, ctx, "FAGLB03", json::object())->message, "seen X");
  // The report receives a ReportCtx, yet its state still refers to the State held by the TxCtx
  // passed in.
  EXPECT_EQ(g_seen, &s);
  // Two different refusals: FBS1 has a row but no handler, while MIGO has no row in this table at
  // all.
  EXPECT_EQ(dispatch_transaction(kTable, ctx, "FBS1", json::object()).error(),
            "Transaction FBS1 is not available yet");
  EXPECT_EQ(dispatch_transaction(kTable, ctx, "MIGO", json::object()).error(),
            "Transaction not implemented");

  const ReportCtx view{"ADMIN", "2025-03-15", s};
  EXPECT_EQ(dispatch_report(kTable, view, "FAGLB03", json::object())->message, "seen X");
  // FB50 does have a handler, but one that changes data. Through the read-only entry such a row
  // counts as not available, so a report view cannot reach it.
  EXPECT_EQ(dispatch_report(kTable, view, "FB50", json::object()).error(),
            "Transaction FB50 is not available yet");

  LangScope it(Lang::it);
  EXPECT_EQ(dispatch_transaction(kTable, ctx, "FBS1", json::object()).error(),
            "Transazione FBS1 non ancora disponibile");
}

TEST(RunTransactionRoads, ReportsReadTheClientItselfAndChangesCommitACopy) {
  State s = fixture::client();
  const User admin = fixture::user("ADMIN", {"SAP_ALL"});
  // Clears the address left by an earlier test, whose State is gone by now, so that the check
  // below depends on this run alone.
  g_seen = nullptr;
  Result<TxRun> report = run_transaction(kTable, s, admin, "FAGLB03", json::object(), "", "");
  ASSERT_TRUE(report) << report.error();
  EXPECT_EQ(g_seen, &s) << "a report must not run on a copy";
  EXPECT_FALSE(report->committed);
  EXPECT_TRUE(s.log.empty());

  Result<TxRun> refused = run_transaction(kTable, s, admin, "BP", json::object(), "", "");
  EXPECT_EQ(refused.error(), "refused");
  // The handler had already set client_name; equality with a fresh client shows that the change
  // stayed on the discarded copy and that the refusal was not logged.
  EXPECT_EQ(s, fixture::client());

  Result<TxRun> change = run_transaction(kTable, s, admin, "FB50L", json::object(), "", "now");
  ASSERT_TRUE(change) << change.error();
  EXPECT_TRUE(change->committed);
  EXPECT_EQ(s.client_name, "L");
  // Exactly one entry after three runs: neither the report nor the refused change left one.
  ASSERT_EQ(s.log.size(), 1u);
  EXPECT_EQ(s.log[0].msg, "changed L");
}

}  // namespace
