#include "seed/simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/calculations.h"
#include "engine/numbers.h"
#include "fi/open_items.h"
#include "mm/stock.h"
#include "model/accounts.h"
#include "model/check.h"
#include "model/lookups.h"
#include "model/reader.h"
#include "model/references.h"
#include "model/writer.h"
#include "registry/run.h"
#include "seed/base_seed.h"
#include "seed/client.h"
#include "seed/sim_master_data.h"
#include "seed/sim_run.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/text.h"

namespace {

using nlohmann::json;

// The generator's first outputs are part of every simulated client: a change here changes them
// all.
TEST(SimRng, FirstOutputsOfAKnownSeed) {
  SimRng rng{42};
  const uint32_t expected[] = {1220265334, 484179026, 886563538, 1353769503, 1460606294};
  for (uint32_t e : expected) EXPECT_EQ(sim_step(rng), e);
}

// Each helper takes exactly one step and reads that step's output its own way. From seed 0 the
// first three outputs are 167951807, 218396424 and 1299921937.
TEST(SimRng, EachDrawTakesOneStep) {
  SimRng a{0}, b{0}, c{0};
  EXPECT_EQ(draw_below(a, 7), 2);
  EXPECT_EQ(draw_below(a, 7), 1);
  EXPECT_EQ(draw_below(a, 7), 6);
  EXPECT_DOUBLE_EQ(fraction_draw(b), 0.1807);
  EXPECT_DOUBLE_EQ(fraction_draw(b), 0.6424);
  EXPECT_FALSE(chance_one_in(c, 3));
  EXPECT_TRUE(chance_one_in(c, 3));
  EXPECT_FALSE(chance_one_in(c, 3));
  EXPECT_EQ(a.state, c.state);
}

TEST(SimCalendar, StartDateIsTheFirstOfTheEarliestMonth) {
  struct Case {
    const char* today;
    int64_t months;
    const char* start;
  };
  const Case cases[] = {
      {"2025-06-15", 6, "2025-01-01"},  {"2025-03-10", 6, "2024-10-01"},
      {"2025-06-01", 1, "2025-06-01"},  {"2026-01-31", 24, "2024-02-01"},
      {"2025-12-31", 12, "2025-01-01"}, {"2025-12-31", 13, "2024-12-01"},
  };
  for (const Case& c : cases) EXPECT_EQ(sim_start_date(c.today, c.months), c.start) << c.today;
}

So sales_order(std::string id, std::string date, bool blocked, double qty, double dlv_qty) {
  So so;
  so.id = std::move(id);
  so.date = std::move(date);
  so.credit_block = blocked;
  SoItem it;
  it.qty = qty;
  it.dlv_qty = dlv_qty;
  so.items.push_back(it);
  return so;
}

// The day steps act only on documents dated before the current day (blocked orders from their
// third day on), and a date that does not parse counts as the oldest day of all.
TEST(SimFinders, PickOrdersByStatusAndAge) {
  State s;
  s.sos = {sales_order("1", "2025-06-09", false, 5, 0), sales_order("2", "2025-06-10", false, 5, 0),
           sales_order("3", "2025-06-01", false, 5, 5), sales_order("4", "2025-06-07", true, 5, 0),
           sales_order("5", "2025-06-08", true, 5, 0),  sales_order("6", "bad", false, 5, 0),
           sales_order("7", "bad", true, 5, 0)};
  const int64_t today = day_number("2025-06-10");
  EXPECT_EQ(collect_deliverable_orders(s, today), (std::vector<std::string>{"1", "6"}));
  EXPECT_EQ(collect_blocked_orders(s, today), (std::vector<std::string>{"4", "7"}));

  Order made, released, confirmed, internal;
  made.id = "1";
  made.otype = "PP";
  made.status = "REL";
  made.created = "2025-06-10";
  released = made;
  released.id = "2";
  released.created = "2025-06-09";
  confirmed = released;
  confirmed.id = "3";
  confirmed.conf_qty = 1;
  internal = released;
  internal.id = "4";
  internal.otype = "IO";
  s.orders = {made, released, confirmed, internal};
  EXPECT_EQ(collect_confirmable_orders(s, today), (std::vector<std::string>{"2"}));
  EXPECT_EQ(next_confirmable_order(s, today, 2), s.orders.size());
}

TEST(SimFinders, OutgoingClearingBalanceAndDocumentCountPerCompany) {
  JDoc a, b, c;
  a.company = b.company = "1010";
  c.company = "1710";
  Line l1, l2, l3;
  l1.gl = l3.gl = std::string(kBankOutgoingInTransit);
  l1.amt = -100.004;
  l2.gl = std::string(kBankAccount);
  l2.amt = 50;
  l3.amt = -7;
  a.lines = {l1, l2};
  b.rev_by = "x";  // a reversed entry counts as well
  b.lines = {l1};
  c.lines = {l3};
  const std::vector<JDoc> journal = {a, b, c};
  EXPECT_DOUBLE_EQ(outgoing_clearing_balance(journal, "1010"), -200.01);
  EXPECT_DOUBLE_EQ(outgoing_clearing_balance(journal, "1710"), -7);
  EXPECT_EQ(count_company_documents(journal, "1010"), 2u);
  EXPECT_EQ(count_company_documents(journal, "9999"), 0u);
}

State base_state(bool group, Lang lang = Lang::it, const std::string& today = "2025-06-15") {
  json params = {{"client", "201"}, {"mode", "empty"}, {"group", group}};
  Result<ClientParams> p = read_client_params(params);
  EXPECT_TRUE(p);
  Result<State> s =
      seed_base_client("201", "Zelbo 201", p->companies, lang, today, year_of_date(today) - 1);
  EXPECT_TRUE(s);
  return *s;
}

TEST(SimMasterData, SmallVolumeWithOneCompany) {
  State s = base_state(false);
  SimRng rng{7};
  seed_sim_master_data(s, Lang::it, rng, 1);

  ASSERT_EQ(s.materials.size(), 8u);
  EXPECT_EQ(s.materials[0].id, "RM101");
  EXPECT_EQ(s.materials[0].desc, "Lamiera acciaio inox");
  EXPECT_EQ(s.materials[0].map, 4.2);
  EXPECT_EQ(s.materials[6].price_ctrl, "V");
  EXPECT_EQ(s.materials[5].sales, 549);
  // The finished goods are priced by their cost estimate at the base seed's activity prices:
  // FG201 is 3.5 * 4.2 + 38 + 22.5 + 1.8 + 1.5 * 45 + 0.5 * 80 = 184.5, plus 5 % (9.225,
  // which the estimate rounds on its own row).
  EXPECT_NEAR(s.materials[4].std, 193.73, 0.011);
  EXPECT_EQ(s.materials[4].map, s.materials[4].std);
  ASSERT_EQ(s.boms.size(), 2u);
  EXPECT_EQ(s.boms[1].comps.size(), 5u);
  EXPECT_EQ(s.boms[1].plant, "1010");
  ASSERT_EQ(s.routings.size(), 2u);
  ASSERT_EQ(s.routings[1].ops.size(), 2u);
  EXPECT_EQ(s.routings[1].ops[1].hrs, 0.75);
  EXPECT_EQ(s.routings[1].ops[1].cc, "1010PROD");
  EXPECT_EQ(s.routings[0].ops[0].text, "Assemblaggio");

  ASSERT_EQ(s.bps.size(), 18u);
  EXPECT_EQ(s.bps[16].id, "10100100");
  EXPECT_TRUE(s.bps[16].supp && !s.bps[16].cust);
  EXPECT_EQ(s.bps[17].id, "10200101");
  EXPECT_TRUE(s.bps[17].cust && !s.bps[17].supp);
  for (const Bp& b : s.bps) {
    EXPECT_EQ(b.created, "2025-06-15") << b.id;
    EXPECT_EQ(b.vat.size(), 13u) << b.id;
  }
  const Bp& filters = s.bps[8];
  EXPECT_EQ(filters.id, "10100009");
  EXPECT_EQ(filters.vat.substr(0, 2), "DE");
  EXPECT_NE(filters.email.find("filtri"), std::string::npos);
  EXPECT_EQ(s.bps[14].vat.substr(0, 2), "FR");
  EXPECT_TRUE(s.bps[15].cust && s.bps[15].supp);

  ASSERT_EQ(s.employees.size(), 7u);
  EXPECT_EQ(s.employees.front().pernr, "50000001");
  EXPECT_EQ(s.employees.back().pernr, "50000007");
  EXPECT_EQ(s.employees[5].cc, "1010PROD");
  EXPECT_EQ(s.employees[0].start, "2023-01-01");
  for (const Employee& e : s.employees) {
    EXPECT_GE(e.gross, 1900);
    EXPECT_LE(e.gross, 3100);
  }
  EXPECT_EQ(s.numbers["PERNR"], 50000007u);
  EXPECT_EQ(s.numbers["BP"], 10300000u);
  EXPECT_EQ(s.numbers["MAT/SG"], 500u);

  // 5 draws per generated partner, one per employee.
  SimRng moved{7};
  for (int i = 0; i < 17; ++i) sim_step(moved);
  EXPECT_EQ(rng.state, moved.state);
}

TEST(SimMasterData, LargeVolumeInAGroup) {
  State s = base_state(true, Lang::en);
  SimRng rng{7};
  seed_sim_master_data(s, Lang::en, rng, 4);
  ASSERT_EQ(s.bps.size(), 16u + 8u + 4u);
  EXPECT_EQ(s.bps[16].id, "10100100");
  EXPECT_EQ(s.bps[19].id, "10100103");
  EXPECT_EQ(s.bps[22].id, "10100106");
  EXPECT_EQ(s.bps[23].id, "10200107");
  const Bp& ic_cust = s.bps[24];
  EXPECT_EQ(ic_cust.id, "10900001");
  EXPECT_EQ(ic_cust.name, "Vantrel US Inc.");
  EXPECT_EQ(ic_cust.partner, "1710");
  EXPECT_EQ(ic_cust.recon_ar, "12110000");
  EXPECT_EQ(ic_cust.recon_ap, "21100000");
  const Bp& ic_supp = s.bps[25];
  EXPECT_EQ(ic_supp.id, "10900002");
  EXPECT_EQ(ic_supp.partner, "1010");
  EXPECT_EQ(ic_supp.recon_ap, "21110000");
  EXPECT_EQ(s.bps[26].country, "US");
  EXPECT_EQ(s.bps[27].id, "10100901");

  ASSERT_EQ(s.employees.size(), 13u);
  EXPECT_EQ(s.employees[10].cc, "10101101");
  EXPECT_EQ(s.employees[12].cc, "10101201");
  EXPECT_EQ(s.materials[0].desc, "Stainless steel sheet");
  EXPECT_EQ(s.routings[0].ops[1].text, "Testing");
}

// The opening alone, on the master data: stock, balances and budgets of a history that starts in
// the year before today's.
struct OpeningFixture {
  State state = base_state(false);
  SimRng rng{1};
  SimRun run{state, rng, Lang::en};

  OpeningFixture() {
    seed_sim_master_data(state, Lang::en, rng, 1);
    run.today = "2025-03-10";
    run.company = "1010";
    run.plant = "1010";
    run.start_date = "2024-10-01";
    run_opening(run);
  }
};

// The intercompany partners hold numbers of a block of their own: a start, which raises every
// counter to the numbers its range has issued, must not count them for the partners' range.
TEST(SimMasterData, AStartRaisesThePartnersRangeOnlyByItsOwnNumbers) {
  State s = base_state(true, Lang::en);
  SimRng rng{7};
  seed_sim_master_data(s, Lang::en, rng, 1);
  ASSERT_NE(find<Bp>(s, "10900002"), nullptr);
  const json partner = {{"name", "Nuovo cliente"}, {"cust", true}};
  EXPECT_EQ(first_link(run_transaction_as(s, "STUDENT", "2025-06-15", "BP", partner), "BP"),
            "10300001");
  Result<State> restarted = read_state(write_state_json(s));
  ASSERT_TRUE(restarted) << restarted.error();
  raise_counters(*restarted);
  EXPECT_EQ(
      first_link(run_transaction_as(*restarted, "STUDENT", "2025-06-15", "BP", partner), "BP"),
      "10300002");
}

// Both clearing accounts of the opening end at zero: the stock's value on the migration account,
// the value of the assets acquired without a supplier on the asset-acquisition account.
TEST(SimOpening, StockAndBalancesLeaveBothClearingAccountsAtZero) {
  OpeningFixture f;
  const State& s = f.state;
  ASSERT_EQ(s.stock.size(), 8u);
  EXPECT_EQ(s.stock[0].mat, "RM101");
  EXPECT_EQ(s.stock[0].qty, 900);
  EXPECT_EQ(s.stock[0].sloc, "0001");

  double stock_value = 0;
  for (const Stock& st : s.stock) {
    for (const Material& m : s.materials) {
      if (m.id == st.mat) stock_value += st.qty * valuation_price(m, s.companies.front().code);
    }
  }
  const JDoc* opening = nullptr;
  double migration = 0, acquisitions = 0;
  for (const JDoc& d : s.journal) {
    EXPECT_EQ(d.pdate, "2024-10-01");
    if (d.text == "Opening balances (migration)") opening = &d;
    for (const Line& l : d.lines) {
      if (l.gl == kMigrationClearing) migration += l.amt;
      if (l.gl == kAssetAcquisitionClearing) acquisitions += l.amt;
    }
  }
  ASSERT_NE(opening, nullptr);
  ASSERT_EQ(opening->lines.size(), 5u);
  EXPECT_EQ(opening->lines[0].amt, 350000);
  EXPECT_NEAR(opening->lines[1].amt, stock_value, 0.005);
  EXPECT_EQ(opening->lines[2].gl, kAssetAcquisitionClearing);
  EXPECT_EQ(opening->lines[2].amt, 42000 + 26000);
  EXPECT_EQ(opening->lines[3].amt, -200000);
  EXPECT_NEAR(opening->lines[4].amt, -(stock_value + 68000 + 150000), 0.005);
  EXPECT_NEAR(migration, 0, 0.005);
  EXPECT_NEAR(acquisitions, 0, 0.005);
}

TEST(SimOpening, BudgetForBothYearsOnceEach) {
  OpeningFixture f;
  ASSERT_EQ(f.state.budget.size(), 22u);
  EXPECT_EQ(f.state.budget[0].year, 2024);
  EXPECT_EQ(f.state.budget[0].date, "2024-01-02");
  EXPECT_EQ(f.state.budget[0].user, "BUDGET");
  EXPECT_EQ(f.state.budget[11].year, 2025);
  EXPECT_EQ(f.state.budget[21].fc, "FC-IT");
  EXPECT_EQ(f.state.budget[21].ci, "AMMORT");

  // Within one year the second pass finds every row already entered.
  State s = base_state(false);
  SimRng rng{1};
  SimRun run{s, rng, Lang::en};
  seed_sim_master_data(s, Lang::en, rng, 1);
  run.today = "2025-06-10";
  run.company = run.plant = "1010";
  run.start_date = "2025-04-01";
  FmBudget kept;
  kept.fc = "FC-IT";
  kept.ci = "SERVIZI";
  kept.year = 2025;
  kept.amt = 1;
  s.budget.push_back(kept);
  run_opening(run);
  ASSERT_EQ(s.budget.size(), 11u);
  EXPECT_EQ(s.budget[0].amt, 1);
}

json sim_params(int64_t months, const std::string& volume, bool group) {
  return {
      {"client", "202"}, {"mode", "sim"}, {"months", months}, {"volume", volume}, {"group", group}};
}

State without_token(State s) {
  s.csrf.clear();
  return s;
}

TEST(SimRun, SameInputsGiveTheSameClientAndAnotherSeedAnotherOne) {
  Result<State> a = create_client(sim_params(1, "S", false), "2025-06-13");
  Result<State> b = create_client(sim_params(1, "S", false), "2025-06-13");
  json other_seed = sim_params(1, "S", false);
  other_seed["seed"] = 5;
  Result<State> c = create_client(other_seed, "2025-06-13");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(without_token(*a), without_token(*b));
  // The seed changes what happens, not what the company starts with.
  EXPECT_NE(a->employees, c->employees);
  EXPECT_EQ(a->budget, c->budget);
  auto opening = [](const State& s) {
    for (const JDoc& d : s.journal) {
      if (d.text == "Saldi di apertura (migrazione)") return d.lines;
    }
    return std::vector<Line>{};
  };
  EXPECT_FALSE(opening(*a).empty());
  EXPECT_EQ(opening(*a), opening(*c));
  ASSERT_EQ(a->log.size(), 1u);
  EXPECT_EQ(a->log[0].ts, "2025-06-13");
  EXPECT_EQ(a->log[0].user, "SIMULATOR");
  EXPECT_EQ(a->log[0].tx, "WIZARD");
  EXPECT_EQ(a->log[0].msg, "Istanza simulata: 1 mese di dati");
}

// A history of fourteen months from early January starts two years back: its first month gets
// open periods, exchange rates and activity prices like every other.
TEST(SimRun, EarlyStartExtendsPeriodsRatesAndPricesBack) {
  Result<State> s = create_client(sim_params(14, "S", false), "2026-01-02");
  ASSERT_TRUE(s);
  ASSERT_EQ(s->periods.size(), 1u);
  EXPECT_EQ(s->periods[0].from, 202401);
  EXPECT_EQ(s->periods[0].to, 202612);
  ASSERT_EQ(s->fx.size(), 3u * 36);
  EXPECT_EQ(s->fx.front().date, "2024-01-01");
  // The formula continued backwards: month 0 is December two years back.
  EXPECT_EQ(s->fx[33].date, "2024-12-01");
  EXPECT_DOUBLE_EQ(s->fx[33].rate, 1.05);
  EXPECT_EQ(s->rates.front().year, 2024);
  EXPECT_EQ(s->rates.back().year, 2026);
  bool opened = false;
  for (const JDoc& d : s->journal)
    opened |= d.pdate == "2024-12-01" && d.text == "Saldi di apertura (migrazione)";
  EXPECT_TRUE(opened);

  // A history that starts in the year before today's keeps the base seed's two years.
  Result<State> short_run = create_client(sim_params(1, "S", false), "2026-01-02");
  ASSERT_TRUE(short_run);
  EXPECT_EQ(short_run->periods[0].from, 202501);
  EXPECT_EQ(short_run->fx.size(), 72u);
}

// Client 100's first start on a fixed day: whatever the steps did, the books balance, the
// migration account is cleared, no stock went below zero, and the open cases for the student are
// there.
TEST(SimRun, StandardRunKeepsTheBooksRightAndLeavesTheOpenCases) {
  Result<State> made = create_client({{"client", "100"},
                                      {"client_name", "Zelbo DEMO"},
                                      {"mode", "sim"},
                                      {"months", 6},
                                      {"volume", "M"}},
                                     "2025-06-13");
  ASSERT_TRUE(made);
  const State& s = *made;
  double migration = 0;
  for (const JDoc& d : s.journal) {
    double balance = 0;
    for (const Line& l : d.lines) {
      balance += l.amt;
      if (l.gl == kMigrationClearing) migration += l.amt;
    }
    EXPECT_NEAR(balance, 0, 0.005) << d.company << "/" << d.doc;
  }
  EXPECT_NEAR(migration, 0, 0.005);
  for (const Stock& st : s.stock) EXPECT_GE(st.qty, 0) << st.mat;
  // Among the rest, each company's inventory accounts hold what its stock is worth.
  EXPECT_TRUE(check_state(s)) << check_state(s).error();
  // GR/IR is open for what is received and not invoiced, and cleared for the rest.
  size_t cleared = 0;
  for (const JDoc& d : s.journal) {
    for (const Line& l : d.lines) {
      if (l.gl != kGrIrClearing) continue;
      const std::vector<std::string_view> ref = split_at(l.refdoc, '/');
      ASSERT_EQ(ref.size(), 2u) << l.refdoc;
      const Po* po = find<Po>(s, ref[0]);
      ASSERT_NE(po, nullptr) << l.refdoc;
      for (const PoItem& it : po->items) {
        if (it.item == ref[1]) {
          EXPECT_EQ(l.clr.empty(), it.gr_qty != it.ir_qty) << l.refdoc;
        }
      }
      cleared += !l.clr.empty();
    }
  }
  EXPECT_GT(cleared, 0u);
  EXPECT_FALSE(s.pos.empty());
  EXPECT_FALSE(s.bills.empty());
  // The finished goods are priced and made: production orders with their goods received.
  for (std::string_view fg : {"FG201", "FG202"}) EXPECT_GT(find<Material>(s, fg)->std, 0) << fg;
  double produced = 0;
  for (const Order& o : s.orders) {
    if (!o.material.empty()) produced += o.gr_qty;
  }
  EXPECT_GT(produced, 0);

  const JDoc* blocked = nullptr;
  for (const JDoc& d : s.journal) {
    if (d.text == "Consulenza progetto S/4 (bloccata)") blocked = &d;
  }
  ASSERT_NE(blocked, nullptr);
  EXPECT_EQ(blocked->pdate, "2025-06-13");
  bool open_and_blocked = false;
  for (const Line& l : blocked->lines) {
    open_and_blocked |= l.bp == "10100006" && l.block == "R" && l.clr.empty();
  }
  EXPECT_TRUE(open_and_blocked);

  bool earmarked = false;
  for (const FmCommit& c : s.commits) {
    earmarked |= c.typ == "PREN" && c.fc == "FC-IT" && c.ci == "SERVIZI" && c.amt == 12000 &&
                 !c.closed && c.year == 2025;
  }
  EXPECT_TRUE(earmarked);

  // The credit-blocked order, and the stock to deliver it, every other open order and one more
  // like it.
  const So* credit = nullptr;
  double promised = 0;
  for (const So& so : s.sos) {
    if (so.cref == "DEMO-CREDIT") credit = &so;
    for (const SoItem& it : so.items) {
      if (it.mat == "FG202") promised += it.qty - it.dlv_qty;
    }
  }
  ASSERT_NE(credit, nullptr);
  EXPECT_TRUE(credit->credit_block);
  EXPECT_EQ(credit->date, "2025-06-13");
  EXPECT_GE(stock_qty(s, "FG202", "1010", "") - promised, 60);
  ASSERT_EQ(s.log.size(), 1u);
  EXPECT_EQ(s.log[0].msg, "Istanza simulata: 6 mesi di dati");
  EXPECT_EQ(s.log[0].msg_en, "Simulated instance: 6 months of data");
}

// One month from its first day: a single day, with the Monday's purchasing and no month-end.
// The simulation posts through the engine, which keeps the journal's index as it goes: what a
// payment, a credit check or a bank statement then finds through it is what a scan of the whole
// journal finds, for every partner of either company.
TEST(SimRun, ThePartnersItemsAndExposureFoundThroughTheIndexAreThoseOfAScan) {
  Result<State> made = create_client(sim_params(3, "S", true), "2025-06-13");
  ASSERT_TRUE(made);
  const State& s = *made;
  ASSERT_FALSE(s.journal_index.layers.empty());
  EXPECT_TRUE(check_state(s)) << check_state(s).error();
  for (const Company& c : s.companies) {
    const auto exposures = credit_exposures(s, c.code);
    for (const Bp& bp : s.bps) {
      const CreditExposure one = credit_exposure(s, bp.id, c.code);
      auto all = exposures.find(bp.id);
      const CreditExposure expected = all == exposures.end() ? CreditExposure{} : all->second;
      EXPECT_EQ(one.open_items, expected.open_items) << bp.id << " " << c.code;
      EXPECT_EQ(one.open_orders, expected.open_orders) << bp.id << " " << c.code;
    }
  }
  for (const Bp& bp : s.bps) {
    for (const Company& c : s.companies) {
      for (const char* kind : {"AR", "AP"}) {
        const OpenItemsByPartner every = open_items_by_partner(s, c.code, kind);
        auto scanned = every.find(bp.id);
        EXPECT_EQ(open_items(s, c.code, bp.id, kind),
                  scanned == every.end() ? std::vector<ItemPos>{} : scanned->second)
            << bp.id << " " << c.code << " " << kind;
      }
    }
  }
}

// On a simulated client of both companies, foreign-currency invoices, partial and full payments,
// a reversal, a payment run and a bank statement keep the books right after every step: each
// entry balances in both its currencies, no item is cleared before it was posted and open items
// equal the balance at every key date (check_state), and F.01's total assets of each company are
// the balance of its balance-sheet accounts beginning with 1.
TEST(SimRun, ForeignCurrencyPostingsAndPaymentsKeepTheBooksOfBothCompanies) {
  Result<State> made = create_client(sim_params(3, "S", true), "2025-06-13");
  ASSERT_TRUE(made);
  State s = std::move(*made);
  ASSERT_TRUE(check_state(s)) << check_state(s).error();
  const Bp* supplier = nullptr;
  const Bp* customer = nullptr;
  for (const Bp& b : s.bps) {
    if (!supplier && b.supp && !b.blocked && !b.pay_block) supplier = &b;
    if (!customer && b.cust && !b.blocked) customer = &b;
  }
  ASSERT_TRUE(supplier && customer);
  const std::string supp = supplier->id;
  const std::string cust = customer->id;
  const char* today = "2025-06-13";
  auto step = [&](const char* code, json params) {
    Result<TxResult> r = run_transaction_as(s, "STUDENT", today, code, params);
    EXPECT_TRUE(r) << code << " " << params << ": " << r.error();
    Result<void> sound = check_state(s);
    EXPECT_TRUE(sound) << code << " " << params << ": " << sound.error();
    return s.journal.back().doc;
  };
  json three = json::array();
  for (double amt : {100.01, 200.02, 300.03})
    three.push_back({{"gl", "63000000"}, {"amt", amt}, {"cc", "10101101"}});
  const std::string usd = step("FB60", {{"company", "1010"},
                                        {"bp", supp},
                                        {"curr", "USD"},
                                        {"ddate", "2025-05-01"},
                                        {"lines", three}});
  const std::string eur =
      step("FB70", {{"company", "1710"},
                    {"bp", cust},
                    {"curr", "EUR"},
                    {"lines", json::array({{{"gl", "41000000"}, {"amt", 777.77}},
                                           {{"gl", "41000000"}, {"amt", 333.33}}})}});
  step("F-53", {{"company", "1010"}, {"bp", supp}, {"docs", usd}, {"amount", 100}});
  const std::string receipt = step("F-28", {{"company", "1710"}, {"bp", cust}, {"docs", eur}});
  step("FB08", {{"company", "1710"}, {"doc", receipt}, {"pdate", "2025-06-20"}});
  step("F110", {{"company", "1010"}, {"bp", supp}, {"execute", true}});
  const JDoc* invoice = find_doc(s, "1710", eur, 2025);
  ASSERT_NE(invoice, nullptr);
  step("FF67", {{"company", "1710"},
                {"lines", json::array({{{"amt", invoice->lines[0].amt}, {"ref", eur}}})}});

  for (const Company& c : s.companies) {
    double assets = 0;
    for (const JDoc& d : s.journal) {
      if (d.company != c.code || (!d.ledger.empty() && d.ledger != "0L") || d.year > 2025) continue;
      for (const Line& l : d.lines) {
        const GlAccount* acc = find<GlAccount>(s, l.gl);
        if (acc != nullptr && acc->typ == "BS" && l.gl.starts_with('1')) assets += l.amt;
      }
    }
    Result<TxResult> f01 =
        run_transaction_as(s, "STUDENT", today, "F.01", {{"company", c.code}, {"year", 2025}});
    ASSERT_TRUE(f01) << f01.error();
    EXPECT_NEAR(f01->data.at("assets").get<double>(), assets, 0.005) << c.code;
  }
}

// Simulated clients across lengths, volumes, the group and funds management, with the first
// company in another currency, checked where a history used to look after the first company and
// the first and last year only: each company clears what its opening and its payment runs put on
// clearing accounts, collects from its customers and runs its assessment cycle; the group fee is
// owed and receivable in one currency and to the same amount; every year the history touches has
// its budget and its plans.
TEST(SimRun, EveryCompanyAndEveryYearOfAHistoryKeepsItsBooks) {
  struct Case {
    const char* name;
    json params;
    const char* today;
  };
  const Case cases[] = {
      // December two years back to January: three calendar years.
      {"14 months over three years", sim_params(14, "S", true), "2027-01-15"},
      {"first company in USD without funds management",
       {{"client", "203"},
        {"months", 3},
        {"volume", "M"},
        {"currency", "USD"},
        {"fm_active", false}},
       "2025-06-13"},
      {"one company at volume L", sim_params(2, "L", false), "2025-03-20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<State> made = create_client(c.params, c.today);
    ASSERT_TRUE(made) << made.error();
    const State& s = *made;
    EXPECT_TRUE(check_state(s)) << check_state(s).error();
    const Company& first = s.companies.front();

    for (const Company& co : s.companies) {
      SCOPED_TRACE(co.code);
      std::map<std::string, double> balance;
      bool collected = false, assessed = false;
      for (const JDoc& d : s.journal) {
        if (d.company != co.code) continue;
        for (const Line& l : d.lines) balance[l.gl] += l.amt;
        collected |= d.src == "FF67" && d.typ == "DZ";
        assessed |= d.text == "KSU5 FAC" + co.code;
      }
      for (std::string_view clearing :
           {kMigrationClearing, kAssetAcquisitionClearing, kBankOutgoingInTransit}) {
        EXPECT_NEAR(balance[std::string(clearing)], 0, 0.005) << clearing;
      }
      EXPECT_TRUE(collected);
      EXPECT_TRUE(assessed);
    }

    // What the second company still owes the first, item by item in the invoices' currency.
    if (s.companies.size() > 1) {
      double receivable = 0, payable = 0;
      for (const JDoc& d : s.journal) {
        for (const Line& l : d.lines) {
          if (!l.clr.empty()) continue;
          const bool from_second = d.company == first.code && l.gl == "12110000";
          const bool to_first = d.company != first.code && l.gl == "21110000";
          if (!from_second && !to_first) continue;
          EXPECT_EQ(d.curr, first.curr) << entry_key(d);
          (from_second ? receivable : payable) += l.amt_dc;
        }
      }
      EXPECT_GT(receivable, 0);
      EXPECT_NEAR(receivable, -payable, 0.005);
    }

    const int32_t last = year_of_date(c.today);
    for (int32_t y = year_of_date(sim_start_date(c.today, c.params["months"])); y <= last; ++y) {
      auto of_year = [y](const auto& r) { return r.year == y; };
      EXPECT_TRUE(std::any_of(s.plan.begin(), s.plan.end(), of_year)) << y;
      if (first.fm_active) {
        EXPECT_TRUE(std::any_of(s.budget.begin(), s.budget.end(), of_year)) << y;
      }
    }
  }
}

TEST(SimRun, OneMonthOnTheFirstRunsOneDay) {
  Result<State> s = create_client(sim_params(1, "S", false), "2025-09-01");
  ASSERT_TRUE(s);
  for (const JDoc& d : s->journal) EXPECT_EQ(d.pdate, "2025-09-01") << d.doc;
  ASSERT_FALSE(s->pos.empty());
  for (const Po& po : s->pos) {
    EXPECT_EQ(po.date, "2025-09-01");
    EXPECT_EQ(po.items.front().gr_qty, 0);  // received two days later at the earliest
  }
  EXPECT_TRUE(s->payrolls.empty());
  EXPECT_EQ(s->log[0].msg, "Istanza simulata: 1 mese di dati");
  EXPECT_EQ(s->log[0].msg_en, "Simulated instance: 1 month of data");
}

}  // namespace
