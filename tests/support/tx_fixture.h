// A small client for the framework's transactions: two companies (1010 in EUR, 2010 in USD), a
// chart with one account of each kind the reports tell apart, and journal entries written
// directly, so a test can place a line in any year, ledger or account, including the ones the
// posting engine would refuse.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/state.h"
#include "tx/dispatch.h"
#include "tx/tx_result.h"
#include "util/lang.h"

namespace fixture {

inline GlAccount account(std::string id, std::string typ, std::string text,
                         std::string recon = "") {
  GlAccount a;
  a.id = std::move(id);
  a.typ = std::move(typ);
  a.text = std::move(text);
  a.recon = std::move(recon);
  return a;
}

inline State client() {
  State s;
  s.client = "100";
  Company c1;
  c1.code = "1010";
  c1.curr = "EUR";
  Company c2;
  c2.code = "2010";
  c2.curr = "USD";
  s.companies = {c1, c2};
  s.gl = {
      account("11001000", "BS", "Bank"),           account("12100000", "BS", "Receivables", "AR"),
      account("21100000", "BS", "Payables", "AP"), account("33000000", "BS", "Retained earnings"),
      account("41000000", "PL", "Revenue"),        account("61000000", "PL", "Rent"),
      account("94100000", "SEC", "Allocation")};
  return s;
}

struct L {
  std::string gl;
  double amt;
  std::string cc = "";
  std::string partner = "";
  std::string bp = "";
};

inline JDoc entry(std::string company, std::string pdate, std::vector<L> lines,
                  std::string ledger = "") {
  JDoc d;
  d.company = std::move(company);
  d.pdate = std::move(pdate);
  d.year = d.pdate.size() >= 4 ? std::stoi(d.pdate.substr(0, 4)) : 0;
  d.ledger = std::move(ledger);
  for (L& l : lines) {
    Line x;
    x.gl = std::move(l.gl);
    x.amt = l.amt;
    x.cc = std::move(l.cc);
    x.partner = std::move(l.partner);
    x.bp = std::move(l.bp);
    d.lines.push_back(std::move(x));
  }
  return d;
}

inline Bp partner(std::string id, std::string name = "", bool cust = false) {
  Bp b;
  b.id = std::move(id);
  b.name = std::move(name);
  b.cust = cust;
  return b;
}

inline User user(std::string id, std::vector<std::string> roles) {
  User u;
  u.id = std::move(id);
  u.roles = std::move(roles);
  return u;
}

// The main table's rows, for the reports.
inline const std::vector<nlohmann::json>& rows(const TxResult& r) { return r.main->rows; }

// A report run as the runner runs one: on the client itself, which it only reads. The framework's
// reports never fail.
inline TxResult report(ReportHandler handler, const State& s,
                       const nlohmann::json& params = nlohmann::json::object()) {
  const ReportCtx ctx{"ADMIN", "2025-03-15", s};
  Result<TxResult> r = handler(ctx, params, "");
  EXPECT_TRUE(r) << r.error();
  return r ? std::move(*r) : TxResult{};
}

// A client to run handlers on directly, the way the dispatcher calls them: a changing handler on
// the client itself (as the second runner does), a report on a read-only view of it.
struct Client {
  State s = client();
  template <class Handler>
  Result<TxResult> operator()(Handler h, const nlohmann::json& p) {
    if constexpr (std::is_invocable_v<Handler, TxCtx&, const nlohmann::json&, std::string_view>) {
      TxCtx ctx{"ADMIN", "2025-03-15", s};
      return h(ctx, p, "");
    } else {
      const ReportCtx ctx{"ADMIN", "2025-03-15", s};
      return h(ctx, p, "");
    }
  }
};

struct Refusal {
  nlohmann::json params;
  const char* message;
};

// Each case fails with its message and leaves the client as it was.
inline void expect_refusals(TxHandler h, const State& start, const std::vector<Refusal>& cases) {
  for (const Refusal& c : cases) {
    State s = start;
    TxCtx ctx{"ADMIN", "2025-03-15", s};
    Result<TxResult> r = h(ctx, c.params, "");
    ASSERT_FALSE(r) << c.params;
    EXPECT_EQ(r.error(), c.message);
    EXPECT_EQ(s, start) << c.params;
  }
}

}  // namespace fixture
