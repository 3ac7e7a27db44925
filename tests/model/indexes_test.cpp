#include "model/indexes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/state.h"

// Records are written with designated initializers: the fields left out keep their zero values.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// The GR/IR reference of one of three purchase order items.
std::string grir_ref(size_t item) { return "4500000001/" + std::to_string(10 * (item + 1)); }

// Entry n of a journal of two companies, four partners and references that repeat; some entries
// are named by their own number as reference, so that one is listed once.
JDoc entry(size_t n) {
  JDoc d{.company = n % 3 ? "1010" : "1710", .doc = std::to_string(100 + n % 50)};
  d.year = 2024 + static_cast<int32_t>(n / 50);
  d.refr = n % 4 == 0 ? d.doc : "REF" + std::to_string(n % 7);
  d.lines = {Line{.gl = "12100000", .amt = 10, .bp = "C" + std::to_string(n % 4)},
             Line{.gl = "41000000", .amt = -10}};
  if (n % 5 == 0) d.lines.push_back(Line{.gl = "12100000", .amt = 0, .bp = "C0"});
  if (n % 6 == 0) d.lines.push_back(Line{.gl = "21700000", .amt = 5, .refdoc = grir_ref(n % 3)});
  // Every ninth reverses a number that both companies and several years have.
  if (n % 9 == 0) d.rev_of = std::to_string(100 + n % 5);
  return d;
}

// Order n: two companies, three customers, one item of 5 of which every third order has
// delivered all and every fourth billed all; every other order has a second material, of which
// every fifth has delivered all and every fourth billed all.
So order(size_t n) {
  So so{.id = std::to_string(n + 1), .cust = "C" + std::to_string(n % 3)};
  so.company = n % 2 ? "1010" : "1710";
  so.items = {SoItem{.item = "10",
                     .mat = "FG201",
                     .qty = 5,
                     .dlv_qty = n % 3 == 0 ? 5.0 : 0.0,
                     .bill_qty = n % 4 == 0 ? 5.0 : 0.0}};
  if (n % 2 == 0)
    so.items.push_back(SoItem{.item = "20",
                              .mat = "FG202",
                              .qty = 2,
                              .dlv_qty = n % 5 == 0 ? 2.0 : 0.0,
                              .bill_qty = n % 4 == 0 ? 2.0 : 0.0});
  return so;
}

// Delivery n, of order n: its material at one of two plants, every third issued when made.
Dlv delivery(size_t n) {
  Dlv d{.id = std::to_string(80000001 + n), .so = std::to_string(n + 1)};
  if (n % 3 == 0) d.pgi_doc = std::to_string(4900000000 + n);
  d.items = {DlvItem{.item = "10",
                     .mat = n % 4 == 1 ? "FG202" : "FG201",
                     .qty = 1,
                     .plant = n % 2 ? "1010" : "1710"}};
  if (n % 8 == 0)
    d.items.push_back(DlvItem{.item = "20", .mat = "FG202", .qty = 1, .plant = "1710"});
  return d;
}

// Settles what a payment, an invoice receipt, a delivery, its goods issue and a billing document
// would, after it was indexed, through the writes every transaction uses.
void settle(State& s, size_t n) {
  set_clearing(s, {{n, 0}}, "140000002", "2025-01-31");
  for (size_t e = n; e < s.journal.size(); ++e) {
    if (s.journal[e].lines.back().gl != "21700000") continue;
    set_clearing(s, {{e, s.journal[e].lines.size() - 1}}, "510000001", "2025-01-31");
    break;
  }
  change_order(s, n, [](So& so) {
    for (SoItem& it : so.items) it.dlv_qty = it.bill_qty = it.qty;
  });
  s.dlvs.mut(n).pgi_doc = "4900000001";
}

// As the engine posts and VA01 adds: each index takes what came before each new record. Every
// seventh entry is cleared when it is posted, so that no layer of open lines holds it.
void post(State& s, size_t from, size_t to) {
  for (size_t n = from; n < to; ++n) {
    index_state(s);
    s.journal.push_back(entry(n));
    if (n % 7 == 0) s.journal.mut_back().lines[0].clr = "140000001";
    s.sos.push_back(order(n));
    s.dlvs.push_back(delivery(n));
  }
}

// The answers of a scan of the whole list, which the index must give whatever it covers. No
// partner names no lines.
std::vector<ItemPos> scanned_lines(const State& s, const std::string& bp) {
  std::vector<ItemPos> out;
  if (bp.empty()) return out;
  for (size_t e = 0; e < s.journal.size(); ++e) {
    for (size_t i = 0; i < s.journal[e].lines.size(); ++i) {
      const Line& l = s.journal[e].lines[i];
      if (l.bp == bp && l.clr.empty()) out.push_back({e, i});
    }
  }
  return out;
}
std::vector<ItemPos> scanned_grir(const State& s, const std::string& company,
                                  const std::string& ref) {
  std::vector<ItemPos> out;
  for (size_t e = 0; e < s.journal.size(); ++e) {
    for (size_t i = 0; i < s.journal[e].lines.size(); ++i) {
      const Line& l = s.journal[e].lines[i];
      if (s.journal[e].company == company && l.gl == "21700000" && l.refdoc == ref && l.clr.empty())
        out.push_back({e, i});
    }
  }
  return out;
}
// Of the lines the index gives, the open ones: every open line of the partner, in journal order.
std::vector<ItemPos> open_lines_of(const State& s, const std::vector<ItemPos>& lines) {
  std::vector<ItemPos> out;
  for (ItemPos p : lines) {
    if (s.journal[p.entry].lines[p.line].clr.empty()) out.push_back(p);
  }
  return out;
}
std::vector<size_t> scanned_entries(const State& s, const std::string& company,
                                    const std::string& name) {
  std::vector<size_t> out;
  for (size_t e = 0; e < s.journal.size(); ++e) {
    const JDoc& d = s.journal[e];
    if (!name.empty() && d.company == company && (d.doc == name || d.refr == name))
      out.push_back(e);
  }
  return out;
}
// Of the orders the index gives, those with something left to bill (to deliver): every such
// order of the customer (the company), in list order.
std::vector<size_t> open_of(const State& s, const std::vector<size_t>& orders, bool billing) {
  std::vector<size_t> out;
  for (size_t i : orders) {
    const SoItem& it = s.sos[i].items[0];
    if ((billing ? it.bill_qty : it.dlv_qty) < it.qty) out.push_back(i);
  }
  return out;
}
std::vector<size_t> scanned_open(const State& s, const std::string& key, bool billing) {
  std::vector<size_t> all;
  for (size_t i = 0; i < s.sos.size(); ++i) {
    if ((billing ? s.sos[i].cust : s.sos[i].company) == key) all.push_back(i);
  }
  return open_of(s, all, billing);
}

std::vector<size_t> reversing(const State& s, const std::vector<size_t>& entries,
                              const std::string& company, const std::string& number) {
  std::vector<size_t> out;
  for (size_t e : entries) {
    if (s.journal[e].company == company && s.journal[e].rev_of == number) out.push_back(e);
  }
  return out;
}
std::vector<size_t> all_of(size_t n) {
  std::vector<size_t> all(n);
  for (size_t i = 0; i < n; ++i) all[i] = i;
  return all;
}

// Of the orders the index gives, those of the company with some of the material left to deliver.
std::vector<size_t> promising(const State& s, const std::vector<size_t>& orders,
                              const std::string& company, const std::string& mat) {
  std::vector<size_t> out;
  for (size_t i : orders) {
    const So& so = s.sos[i];
    for (const SoItem& it : so.items) {
      if (so.company != company || it.mat != mat || !(it.dlv_qty < it.qty)) continue;
      out.push_back(i);
      break;
    }
  }
  return out;
}
// Of the deliveries the index gives, those not issued that hold the material at the plant.
std::vector<size_t> holding(const State& s, const std::vector<size_t>& dlvs, const std::string& mat,
                            const std::string& plant) {
  std::vector<size_t> out;
  for (size_t i : dlvs) {
    const Dlv& d = s.dlvs[i];
    for (const DlvItem& it : d.items) {
      if (!d.pgi_doc.empty() || it.mat != mat || it.plant != plant) continue;
      out.push_back(i);
      break;
    }
  }
  return out;
}

std::vector<ItemPos> cleared_by_of(const State& s, const std::vector<ItemPos>& lines,
                                   const std::string& number) {
  std::vector<ItemPos> out;
  for (ItemPos p : lines) {
    if (s.journal[p.entry].lines[p.line].clr == number) out.push_back(p);
  }
  return out;
}
std::vector<ItemPos> scanned_cleared(const State& s, const std::string& company,
                                     const std::string& number) {
  std::vector<ItemPos> out;
  for (size_t e = 0; e < s.journal.size(); ++e) {
    for (size_t i = 0; i < s.journal[e].lines.size(); ++i) {
      if (s.journal[e].company == company && s.journal[e].lines[i].clr == number)
        out.push_back({e, i});
    }
  }
  return out;
}
std::vector<size_t> numbered(const State& s, const std::vector<size_t>& orders,
                             const std::string& id) {
  std::vector<size_t> out;
  for (size_t i : orders) {
    if (s.sos[i].id == id) out.push_back(i);
  }
  return out;
}
std::vector<size_t> scanned_numbered(const State& s, const std::string& id) {
  return numbered(s, all_of(s.sos.size()), id);
}

// A partner's open lines in the company summed by account and date, as a scan sums them or as the
// sums give them.
std::map<std::string, std::pair<double, size_t>> scanned_sums(const State& s,
                                                              const std::string& company,
                                                              const std::string& bp) {
  std::map<std::string, std::pair<double, size_t>> out;
  for (ItemPos p : scanned_lines(s, bp)) {
    const JDoc& d = s.journal[p.entry];
    if (d.company != company) continue;
    auto& [amt, lines] = out[d.lines[p.line].gl + " " + d.pdate];
    amt += d.lines[p.line].amt;
    ++lines;
  }
  return out;
}
std::map<std::string, std::pair<double, size_t>> summed(const std::vector<OpenLinesSum>& sums) {
  std::map<std::string, std::pair<double, size_t>> out;
  for (const OpenLinesSum& o : sums) {
    auto& [amt, lines] = out[std::string(o.gl) + " " + std::string(o.pdate)];
    amt += o.amt;
    lines += o.lines;
  }
  return out;
}

void expect_as_scanned(const State& s, const std::string& when) {
  for (const char* bp : {"C0", "C1", "C3", "C9", ""}) {
    EXPECT_EQ(open_lines_of(s, partner_open_lines(s, bp)), scanned_lines(s, bp))
        << when << " " << bp;
    for (const char* company : {"1010", "1710"})
      EXPECT_EQ(summed(partner_open_sums(s, company, bp)), scanned_sums(s, company, bp))
          << when << " " << company << " " << bp;
    EXPECT_EQ(open_of(s, unbilled_orders(s, bp), true), scanned_open(s, bp, true))
        << when << " " << bp;
  }
  for (const char* company : {"1010", "1710"}) {
    for (const char* name : {"100", "104", "REF3", "REF9", ""})
      EXPECT_EQ(named_entries(s, company, name), scanned_entries(s, company, name))
          << when << " " << company << " " << name;
    EXPECT_EQ(open_of(s, undelivered_orders(s, company), false), scanned_open(s, company, false))
        << when << " " << company;
    for (size_t item = 0; item < 4; ++item)
      EXPECT_EQ(open_lines_of(s, grir_open_lines(s, company, grir_ref(item))),
                scanned_grir(s, company, grir_ref(item)))
          << when << " " << company << " " << item;
    for (const char* number : {"140000001", "140000002", "150000001", "510000001"})
      EXPECT_EQ(cleared_by_of(s, cleared_lines(s, company, number), number),
                scanned_cleared(s, company, number))
          << when << " " << company << " " << number;
    for (const char* number : {"100", "104", "105"})
      EXPECT_EQ(reversing(s, reversals_of(s, company, number), company, number),
                reversing(s, all_of(s.journal.size()), company, number))
          << when << " " << company << " reversing " << number;
    // A company's plant bears its code here.
    for (const char* mat : {"FG201", "FG202", "FG999"}) {
      EXPECT_EQ(promising(s, undelivered_orders(s, company, mat), company, mat),
                promising(s, all_of(s.sos.size()), company, mat))
          << when << " " << company << " " << mat;
      EXPECT_EQ(holding(s, unissued_deliveries(s, mat, company), mat, company),
                holding(s, all_of(s.dlvs.size()), mat, company))
          << when << " " << company << " " << mat;
    }
  }
  for (const char* id : {"1", "40", "699", "2000"})
    EXPECT_EQ(numbered(s, ids_of<So>(s, id), id), scanned_numbered(s, id)) << when << " " << id;
  EXPECT_TRUE(check_indexes(s)) << when << ": " << check_indexes(s).error();
}

// At every length the indexes cover some prefix of their lists, and the answers are a scan's.
TEST(Indexes, AnswerAsAScanOfTheWholeListAtEveryLength) {
  State s;
  for (size_t n = 0; n < 700; n += 37) {
    post(s, n, n + 37);
    // What was settled since it was indexed is still given to the caller, who looks.
    settle(s, n);
    expect_as_scanned(s, std::to_string(n));
  }
  // A copy shares what is indexed and goes on without the original seeing it.
  State copy = s;
  ASSERT_FALSE(copy.journal_index.layers.empty());
  EXPECT_EQ(copy.journal_index.layers.front(), s.journal_index.layers.front());
  EXPECT_EQ(copy.sales_index.layers.front(), s.sales_index.layers.front());
  post(copy, 740, 840);
  expect_as_scanned(copy, "copy");
  expect_as_scanned(s, "original");
}

// Lines and orders settled before their layers were made, opened again however long after (their
// layers merged many times over since), settled again and opened once more: the indexes list
// every one of them as a scan finds it. Entry 7k was cleared when it was posted, so no layer of
// open lines ever held it; order 12k was billed and delivered in full when it was added.
TEST(Indexes, ListWhatIsOpenedAgainHoweverLongAfterItsLayerWasMade) {
  State s;
  post(s, 0, 100);
  for (size_t step = 0; step < 40; ++step) {
    const size_t from = 100 + 63 * step;
    post(s, from, from + 23);
    index_state(s);
    const size_t line = 7 * step;
    set_clearing(s, {{line, 0}}, "", "");
    // A GR/IR line, cleared and indexed since, opened again.
    const size_t grir = 6 * step;
    const ItemPos at{grir, s.journal[grir].lines.size() - 1};
    set_clearing(s, {at}, "510000002", "2025-02-01");
    post(s, from + 23, from + 23 + 40);
    set_clearing(s, {at}, "", "");
    change_order(s, 12 * step, [](So& so) {
      for (SoItem& it : so.items) it.dlv_qty = it.bill_qty = 0;
    });
    // Every third line opened again is settled again, and every sixth opened once more.
    if (step % 3 == 0) set_clearing(s, {{line, 0}, at}, "140000009", "2025-03-01");
    if (step % 6 == 0) set_clearing(s, {{line, 0}}, "", "");
    expect_as_scanned(s, "step " + std::to_string(step));
  }
  // A copy goes on with what the original noted and notes its own.
  State copy = s;
  set_clearing(copy, {{0, 0}}, "", "");
  post(copy, 2000, 2040);
  expect_as_scanned(copy, "copy");
  expect_as_scanned(s, "original");
}

// An index kept beside a list that is no longer the one it indexed, or a shorter one, is passed
// over rather than believed, and indexing starts afresh.
TEST(Indexes, AreNotUsedForAListReplacedUnderThem) {
  State s;
  post(s, 0, 200);
  State shorter = s;
  shorter.journal.resize(100);
  shorter.sos.resize(100);
  shorter.dlvs.resize(100);
  expect_as_scanned(shorter, "shorter");
  State replaced = s;
  replaced.journal.clear();
  replaced.sos.clear();
  replaced.dlvs.clear();
  for (size_t n = 0; n < 200; ++n) {
    replaced.journal.push_back(entry(n + 1));
    replaced.sos.push_back(order(n + 1));
    replaced.dlvs.push_back(delivery(n + 1));
  }
  expect_as_scanned(replaced, "replaced");
  index_state(replaced);
  expect_as_scanned(replaced, "indexed again");
}

// A key that changed after its record was indexed, or a settled record opened again by hand
// rather than through the writes that tell the indexes, breaks what the indexes rest on; the
// check of the data set names it, and a dropped index is built again right.
TEST(Indexes, TheCheckFindsAKeyChangedOrARecordReopenedAfterIndexing) {
  State s;
  post(s, 0, 100);
  ASSERT_TRUE(check_indexes(s));
  struct Case {
    const char* what;
    void (*change)(State&);
  };
  const Case cases[] = {
      {"partner", [](State& t) { t.journal.mut(3).lines[0].bp = "C7"; }},
      {"reference", [](State& t) { t.journal.mut(5).refr = "CHANGED"; }},
      {"customer", [](State& t) { t.sos.mut(5).cust = "C7"; }},
      {"line reopened", [](State& t) { t.journal.mut(7).lines[0].clr.clear(); }},
      {"GR/IR line reopened",
       [](State& t) {
         t.journal.mut(42).lines.back().clr = "510000001";
         t.journal_index = JournalIndex{};
         index_state(t);
         t.journal.mut(42).lines.back().clr.clear();
       }},
      {"line cleared unnoted", [](State& t) { t.journal.mut(8).lines[0].clr = "150000001"; }},
      {"amount of an open line", [](State& t) { t.journal.mut(8).lines[0].amt = 99; }},
      {"order number", [](State& t) { t.sos.mut(6).id = "X"; }},
      {"order billed back", [](State& t) { t.sos.mut(4).items[0].bill_qty = 0; }},
      {"order delivered back", [](State& t) { t.sos.mut(3).items[0].dlv_qty = 0; }},
      {"second material delivered back", [](State& t) { t.sos.mut(10).items[1].dlv_qty = 0; }},
      {"reversed number", [](State& t) { t.journal.mut(9).rev_of = "101"; }},
      {"delivery issued back", [](State& t) { t.dlvs.mut(3).pgi_doc.clear(); }},
      {"delivery's plant", [](State& t) { t.dlvs.mut(4).items[0].plant = "1010"; }},
  };
  for (const Case& c : cases) {
    State changed = s;
    c.change(changed);
    EXPECT_FALSE(check_indexes(changed)) << c.what;
    changed.journal_index = JournalIndex{};
    changed.open_sums = OpenSums{};
    changed.sales_index = SalesIndex{};
    changed.clearing_index = ClearingIndex{};
    changed.document_index = DocumentIndexes{};
    expect_as_scanned(changed, std::string("dropped after ") + c.what);
    index_state(changed);
    expect_as_scanned(changed, std::string("indexed again after ") + c.what);
  }
}

}  // namespace
