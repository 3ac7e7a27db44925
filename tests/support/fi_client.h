// The client that the financial-accounting tests run on: a new client as the wizard makes it
// (companies 1010 in EUR with funds management and 1710 in USD, the demo chart of accounts, cost
// centers 1010xxxx, periods open from 2024-01 to 2025-12, the EUR exchange rates of both years),
// and, for the open-item transactions, one supplier and one customer made by BP.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"
#include "registry/transactions.h"
#include "seed/client.h"
#include "tx/dispatch.h"
#include "tx/tx_result.h"
#include "util/dates.h"
#include "util/lang.h"

namespace fi_client {

using nlohmann::json;

inline constexpr const char* kToday = "2025-03-15";
inline constexpr const char* kSupplier = "10300001";  // terms 30 days
inline constexpr const char* kCustomer = "10300002";  // terms 30 days

// Any code through the dispatch table, reports included, on `s` itself as the simulator's
// runner does: a refusal must then leave `s` as it was.
inline Result<TxResult> run(State& s, std::string_view code, const json& params,
                            const char* today = kToday) {
  TxCtx ctx{"STUDENT", today, s};
  return dispatch_transaction(transaction_table(), ctx, code, params);
}

// Runs a transaction that the fixture or the test needs to succeed.
inline TxResult must(State& s, std::string_view code, const json& params) {
  Result<TxResult> r = run(s, code, params);
  EXPECT_TRUE(r) << code << ": " << r.error();
  return r ? *r : TxResult{};
}

inline const State& seeded() {
  static const State s = [] {
    const Lang before = current_lang();
    set_lang(Lang::en);
    Result<State> r = create_client({{"mode", "empty"}}, kToday);
    set_lang(before);
    if (!r) ADD_FAILURE() << r.error();
    return r ? *r : State{};
  }();
  return s;
}

inline const State& with_partners() {
  static const State s = [] {
    State c = seeded();
    auto a = run(c, "BP", {{"name", "Fornitore Uno"}, {"supp", true}});
    auto b = run(c, "BP", {{"name", "Cliente Uno"}, {"cust", true}});
    if (!a || !b) ADD_FAILURE() << (a ? b.error() : a.error());
    return c;
  }();
  return s;
}

// Posts an invoice of `gross` without tax, to the fixture's supplier (FB60) or customer (FB70),
// and returns its number. `extra` adds or replaces parameters (company, dates, currency, ...).
inline std::string invoice(State& s, std::string_view code, double gross,
                           const json& extra = json::object()) {
  const bool fb60 = code == "FB60";
  json params = {
      {"company", "1010"}, {"bp", fb60 ? kSupplier : kCustomer}, {"tax", fb60 ? "V0" : "A0"}};
  params.update(extra);
  json line = {{"gl", fb60 ? "63000000" : "41000000"}, {"amt", gross}};
  if (fb60) line["cc"] = params["company"].get<std::string>() + "1101";
  params["lines"] = json::array({line});
  Result<TxResult> r = run(s, code, params);
  if (!r) ADD_FAILURE() << r.error();
  return s.journal.back().doc;
}

// A partner's open items and its balance at a key date, as FBL1N ("AP") or FBL5N ("AR") total
// them.
struct Position {
  double open = 0.0;
  double balance = 0.0;
};
inline Position position(const State& s, std::string_view kind, std::string_view bp,
                         const std::string& key_date, std::string_view company = "1010") {
  State view = s;
  const char* code = kind == "AP" ? "FBL1N" : "FBL5N";
  json p = {{"company", company}, {"key", bp}, {"key_date", key_date}};
  Result<TxResult> all = run(view, code, p);
  p["status"] = "open";
  Result<TxResult> open = run(view, code, p);
  if (!all || !open) {
    ADD_FAILURE() << (all ? open.error() : all.error());
    return {};
  }
  return {open->data.at("total").get<double>(), all->data.at("total").get<double>()};
}

// Every posting and clearing date of the journal and the day before each: the key dates at
// which an open-item list can change.
inline std::vector<std::string> key_dates(const State& s) {
  std::set<std::string> dates;
  for (const JDoc& d : s.journal) {
    dates.insert(d.pdate);
    for (const Line& l : d.lines) {
      if (!l.clr_date.empty()) dates.insert(l.clr_date);
    }
  }
  std::set<std::string> with_eves = dates;
  for (const std::string& d : dates) with_eves.insert(add_days(d, -1));
  return {with_eves.begin(), with_eves.end()};
}

// The partner's open items equal its balance at every key date.
inline void expect_open_items_are_the_balance(const State& s, std::string_view kind,
                                              std::string_view bp, const std::string& what,
                                              std::string_view company = "1010") {
  for (const std::string& key_date : key_dates(s)) {
    const Position p = position(s, kind, bp, key_date, company);
    EXPECT_NEAR(p.open, p.balance, 0.001) << what << ", key date " << key_date;
  }
}

struct Refusal {
  const char* code;
  json params;
  std::string error;
};

// Each case fails with its message and leaves the client as it was.
inline void expect_refusals(const State& start, const std::vector<Refusal>& cases) {
  for (const Refusal& c : cases) {
    State s = start;
    Result<TxResult> r = run(s, c.code, c.params);
    ASSERT_FALSE(r) << c.code << " " << c.params;
    EXPECT_EQ(r.error(), c.error) << c.code << " " << c.params;
    EXPECT_EQ(s, start) << c.code << " " << c.params;
  }
}

// The lines of the last journal entry as (account, amount) pairs, the shape most checks need.
inline std::vector<std::pair<std::string, double>> last_lines(const State& s) {
  std::vector<std::pair<std::string, double>> out;
  for (const Line& l : s.journal.back().lines) out.emplace_back(l.gl, l.amt);
  return out;
}

}  // namespace fi_client
