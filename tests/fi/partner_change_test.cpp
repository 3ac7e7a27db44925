/*
 * Runs the partner change BPCH on a client with one customer set away from the defaults, and
 * compares the whole resulting state with an expected one. The expected state is a second starting
 * client to which the case applies its own small function, so a change to something the case does
 * not mention fails too. Added roles and refusals are tested apart, the refusals by their exact
 * texts in the language that LangScope sets.
 */
#include "fi/partner_change.h"

#include <gtest/gtest.h>

#include "support/fi_client.h"
#include "support/lang_scope.h"

namespace {

using fi_client::kCustomer;
using fi_client::run;
using nlohmann::json;

// The customer of the fixture, blocked for payment and posting, with terms 30 and a limit of 5000.
State blocked_customer() {
  State s = fi_client::with_partners();
  Bp& b = s.bps.mut(1);
  // Both flags start as true, so a request that sets one to false has a visible effect.
  b.blocked = true;
  b.pay_block = true;
  b.credit_limit = 5000;
  return s;
}

// Each field changes only when the request gives it; the other fields keep their values.
TEST(Bpch, ChangesWhatTheRequestGives) {
  LangScope en(Lang::en);
  struct Case {
    json params;
    // A plain function pointer: the lambdas below convert to it only as long as they capture
    // nothing.
    void (*expect)(Bp& b);  // turns the fixture's partner into the expected one
  };
  // Empty or blank text and null count as not given. Terms of 0 or -5 are ignored and stay 30,
  // while a credit limit of 0 or -1 is stored. Numbers may come as text, and "10.000,50" is read
  // as 10000.5 even with English messages.
  const Case cases[] = {
      {json::object(), [](Bp&) {}},
      {{{"name", "Cliente Due"}, {"city", "Torino"}},
       [](Bp& b) {
         b.name = "Cliente Due";
         b.city = "Torino";
       }},
      {{{"name", ""}, {"city", "  "}}, [](Bp&) {}},
      {{{"blocked", false}}, [](Bp& b) { b.blocked = false; }},
      {{{"pay_block", "0"}, {"blocked", nullptr}}, [](Bp& b) { b.pay_block = false; }},
      {{{"terms", 45.0}}, [](Bp& b) { b.terms = 45; }},
      {{{"terms", "60"}}, [](Bp& b) { b.terms = 60; }},
      {{{"terms", 0}}, [](Bp&) {}},
      {{{"terms", -5}}, [](Bp&) {}},
      {{{"terms", ""}}, [](Bp&) {}},
      {{{"credit_limit", 0}}, [](Bp& b) { b.credit_limit = 0; }},
      {{{"credit_limit", ""}}, [](Bp&) {}},
      {{{"credit_limit", "10.000,50"}}, [](Bp& b) { b.credit_limit = 10000.5; }},
      {{{"credit_limit", -1}}, [](Bp& b) { b.credit_limit = -1; }},
      {{{"add_supp", true}}, [](Bp& b) { b.supp = true; }},
      {{{"add_cust", false}, {"add_supp", "x"}}, [](Bp& b) { b.supp = true; }},
  };
  for (const Case& c : cases) {
    State s = blocked_customer();
    json params = c.params;
    params["id"] = kCustomer;
    Result<TxResult> r = run(s, "BPCH", params);
    ASSERT_TRUE(r) << c.params << ": " << r.error();
    EXPECT_EQ(r->type, 'S');
    // The message is the same when nothing changed, as in the first case, which sends only the id.
    EXPECT_EQ(r->message, "BP 10300002 changed");
    EXPECT_EQ(r->docs, (std::vector<DocLink>{{"BP", kCustomer}}));
    State expected = blocked_customer();
    c.expect(expected.bps.mut(1));
    EXPECT_EQ(s, expected) << c.params;
  }
}

// A role is added, never taken away.
TEST(Bpch, NeverRemovesARole) {
  State s = blocked_customer();
  ASSERT_TRUE(run(s, "BPCH", {{"id", kCustomer}, {"add_supp", true}}));
  ASSERT_TRUE(run(s, "BPCH", {{"id", kCustomer}, {"add_supp", false}, {"add_cust", false}}));
  EXPECT_TRUE(s.bps[1].cust);
  EXPECT_TRUE(s.bps[1].supp);
}

TEST(Bpch, Refusals) {
  LangScope en(Lang::en);
  // The id is compared as a whole, so a trailing letter is not dropped. Terms of 0.5 or true are
  // refused as no whole number, unlike 0 or -5, which are passed over without an error.
  fi_client::expect_refusals(blocked_customer(),
                             {
                                 {"BPCH", {{"name", "X"}}, "Fill in required entry field 'BP'"},
                                 {"BPCH", {{"id", "4711"}}, "BP 4711 does not exist"},
                                 {"BPCH", {{"id", "10300002x"}}, "BP 10300002x does not exist"},
                                 {"BPCH",
                                  {{"id", kCustomer}, {"terms", 0.5}},
                                  "Invalid whole number in field 'Payment terms (days)': 0.5"},
                                 {"BPCH",
                                  {{"id", kCustomer}, {"terms", true}},
                                  "Invalid whole number in field 'Payment terms (days)': true"},
                             });
  State s = blocked_customer();
  LangScope it(Lang::it);
  EXPECT_EQ(run(s, "BPCH", {{"id", "4711"}}).error(), "BP 4711 non esiste");
  // BP stores its ids in upper case: the change finds C1 typed in any case and names it as stored.
  s.bps.mut(1).id = "C1";
  for (const char* typed : {"C1", "c1"}) {
    Result<TxResult> r = run(s, "BPCH", {{"id", typed}});
    ASSERT_TRUE(r) << typed;
    EXPECT_EQ(r->message, "BP C1 modificato");
  }
}

}  // namespace
