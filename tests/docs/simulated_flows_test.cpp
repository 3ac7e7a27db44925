// The document flows of simulated clients whose history crosses new years: on the first of
// January every number range of journal entries and material documents starts again, so the
// documents of the new months share their numbers with those of the old ones. Every node of every
// flow must name the document of its own year.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "docs/display.h"
#include "model/check.h"
#include "model/references.h"
#include "seed/client.h"
#include "support/lang_scope.h"
#include "util/text.h"

// Named, not unnamed: the folder's tests compile as one unit.
namespace simulated_flows {

using nlohmann::json;

constexpr const char* kSimulatedToday = "2026-02-20";

State simulate(int months, const char* volume) {
  LangScope it(Lang::it);
  Result<State> made =
      create_client({{"client", "100"}, {"mode", "sim"}, {"months", months}, {"volume", volume}},
                    kSimulatedToday);
  EXPECT_TRUE(made) << made.error();
  return made ? *made : State{};
}

// Three months of business at volume M, from December to February.
const State& simulated() {
  static const State s = simulate(3, "M");
  return s;
}

// The largest history the wizard makes, 24 months at volume L, from March two years before: it
// crosses two new years, and its sales orders reach documents of every year of it.
const State& largest() {
  static const State s = simulate(24, "L");
  return s;
}

struct Simulated {
  const char* name;
  const State& (*state)();
};
// The sanitizer build walks the short history alone: the long one runs the same code over more
// documents, which costs that build most of a minute of CI's two cores.
const Simulated kClients[] = {
    {"3 months at volume M", simulated},
#ifndef ZELBO_CHECK_STATE
    {"24 months at volume L", largest},
#endif
};

json open(const State& s, const std::string& kind, const std::string& key) {
  Result<json> d = display_document(s, kind, key, kSimulatedToday);
  EXPECT_TRUE(d) << kind << " " << key << ": " << (d ? "" : d.error());
  return d ? *d : json::object();
}

bool names(const json& view, const std::string& kind, const std::string& id) {
  for (const json& n : view["flow"]) {
    if (n["kind"] == kind && n["id"] == id) return true;
  }
  return false;
}

// Journal entries and material documents are named with their year: "company/number/year" and
// "number/year".
bool keyed_with_year(const std::string& kind, const std::string& id) {
  const size_t parts = split_at(id, '/').size();
  return (kind != "JE" || parts == 3) && (kind != "MD" || parts == 2);
}

struct Shown {
  std::string kind, key;
  std::string src;  // of a journal entry
  json view;
};

// Every document of the kinds that have a flow, opened by the key the display names it with.
std::vector<Shown> every_document(const State& s) {
  std::vector<Shown> out;
  for (const JDoc& e : s.journal) out.push_back({"JE", entry_key(e), e.src, {}});
  for (const MatDoc& m : s.matdocs) out.push_back({"MD", matdoc_key(m), "", {}});
  for (const So& o : s.sos) out.push_back({"SO", o.id, "", {}});
  for (const Dlv& d : s.dlvs) out.push_back({"DLV", d.id, "", {}});
  for (const Bill& b : s.bills) out.push_back({"BILL", b.id, "", {}});
  for (const Po& p : s.pos) out.push_back({"PO", p.id, "", {}});
  for (const Pr& p : s.prs) out.push_back({"PR", p.id, "", {}});
  for (Shown& d : out) d.view = open(s, d.kind, d.key);
  return out;
}

// Whether the document that node `at` of `from`'s flow opens (`target`) names `from` or a node
// listed before it: a delivery names its order, a goods issue its delivery, the cost-of-sales
// entry its goods issue, the payment the invoice it cleared. A document of another year that
// shares the number names documents of its own year instead.
bool leads_back(const Shown& from, size_t at, const json& target) {
  if (names(target, from.kind, from.key)) return true;
  const json& flow = from.view["flow"];
  for (size_t i = 0; i < at; ++i) {
    if (names(target, flow[i]["kind"], flow[i]["id"])) return true;
  }
  return false;
}

// Among the rest, each company's inventory accounts hold what its stock is worth after every
// movement, cancellation and price change of the history.
TEST(SimulatedFlows, TheHistoryLeavesTheClientSound) {
  for (const Simulated& client : kClients) {
    SCOPED_TRACE(client.name);
    Result<void> sound = check_state(client.state());
    EXPECT_TRUE(sound) << sound.error();
  }
}

TEST(SimulatedFlows, TheHistoryCrossesTheYearWithNumbersOfBothYears) {
  for (const Simulated& client : kClients) {
    SCOPED_TRACE(client.name);
    const State& s = client.state();
    std::map<std::string, std::set<int32_t>> years_of;
    for (const MatDoc& m : s.matdocs) years_of[m.id].insert(m.year);
    size_t shared = 0;
    for (const auto& [id, years] : years_of) shared += years.size() > 1;
    EXPECT_GT(shared, 10u);
    EXPECT_GT(s.sos.size(), 50u);
  }
}

// A sales order's flow names each of its deliveries, the goods issue of each one issued and the
// billing document of each one billed, the documents with their years, and each node leads back
// to the order.
TEST(SimulatedFlows, EverySalesOrderNamesItsOwnDocumentsWithTheirYears) {
  LangScope en(Lang::en);
  for (const Simulated& client : kClients) {
    SCOPED_TRACE(client.name);
    const State& s = client.state();
    std::map<std::string, std::vector<const Dlv*>> deliveries;
    for (const Dlv& d : s.dlvs) deliveries[d.so].push_back(&d);
    size_t issued_in_new_year = 0;
    for (const So& order : s.sos) {
      SCOPED_TRACE("SO " + order.id);
      const Shown shown{"SO", order.id, "", open(s, "SO", order.id)};
      const json& flow = shown.view["flow"];
      std::map<std::string, size_t> count;
      for (const json& n : flow) ++count[n["kind"]];
      size_t issued = 0, billed = 0;
      for (const Dlv* d : deliveries[order.id]) {
        issued += !d->pgi_doc.empty();
        billed += !d->bill.empty();
      }
      EXPECT_EQ(count["DLV"], deliveries[order.id].size());
      EXPECT_EQ(count["MD"], issued);
      EXPECT_EQ(count["BILL"], billed);
      for (size_t i = 0; i < flow.size(); ++i) {
        const std::string kind = flow[i]["kind"], id = flow[i]["id"];
        SCOPED_TRACE(kind + " " + id);
        EXPECT_TRUE(keyed_with_year(kind, id));
        const json target = open(s, kind, id);
        EXPECT_TRUE(leads_back(shown, i, target)) << target["flow"];
        issued_in_new_year += kind == "MD" && id.ends_with("/2026");
      }
    }
    EXPECT_GT(issued_in_new_year, 0u);
  }
}

// Every node of every flow opens, names a journal entry or material document with its year, and
// leads back to the document whose flow holds it. One way only are the links to an order (which
// has no flow), from a material document to its cancellation, from a purchase order to its
// invoice receipts, and from the reversal of a goods movement or a valuation, which leaves the
// entry it reverses unmarked.
TEST(SimulatedFlows, EveryFlowLinkOpensTheDocumentItNames) {
  LangScope en(Lang::en);
  for (const Simulated& client : kClients) {
    SCOPED_TRACE(client.name);
    const State& s = client.state();
    const std::vector<Shown> docs = every_document(s);
    std::map<std::pair<std::string, std::string>, const json*> by_key;
    for (const Shown& d : docs) by_key[{d.kind, d.key}] = &d.view;
    size_t links = 0;
    for (const Shown& d : docs) {
      const json& flow = d.view["flow"];
      for (size_t i = 0; i < flow.size(); ++i) {
        const std::string kind = flow[i]["kind"], id = flow[i]["id"], text = flow[i]["text"];
        SCOPED_TRACE(d.kind + " " + d.key + " -> " + kind + " " + id + " (" + text + ")");
        EXPECT_TRUE(keyed_with_year(kind, id));
        auto known = by_key.find({kind, id});
        const json target = known != by_key.end() ? *known->second : open(s, kind, id);
        ++links;
        const bool one_way = kind == "ORD" || (d.kind == "MD" && kind == "MD") ||
                             (d.kind == "PO" && text == "Supplier invoice (MIRO)") ||
                             (text == "Reversed document" && (d.src == "MBST" || d.src == "FCV"));
        if (!one_way) {
          EXPECT_TRUE(leads_back(d, i, target)) << target["flow"];
        }
      }
    }
    EXPECT_GT(links, docs.size());
  }
}

}  // namespace simulated_flows
