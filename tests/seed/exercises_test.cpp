// The course's guided exercises on the demo client as the program creates it: a student who
// does them in order, with the values their steps give, finishes every one. Each row is one
// run of a step, with the values the step names and what the student is told to expect; what a
// later step needs (a document number, a total) is read off an earlier reply, the way the
// student reads it off the screen, and named in the row as "$name".
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "model/lookups.h"
#include "registry/run.h"
#include "seed/client.h"
#include "support/lang_scope.h"

namespace exercises_test {

using nlohmann::json;
using Vars = std::map<std::string, std::string>;
using After = std::function<void(const TxResult&, Vars&)>;

constexpr const char* kToday = "2025-06-13";

struct Step {
  int exercise;
  int step;
  const char* code;
  json params;  // a text "$name" stands for the value read off an earlier reply
  // A part of the reply's message, or of the refusal when `refused`.
  std::string expect;
  bool refused = false;
  // Reads what later steps need off the reply, or checks what the step says the student sees.
  After after = nullptr;
};

json filled_in(const json& j, const Vars& v) {
  if (j.is_string() && j.get<std::string>().starts_with('$'))
    return v.at(j.get<std::string>().substr(1));
  if (!j.is_structured()) return j;
  json out = j;
  for (auto& [key, value] : out.items()) value = filled_in(value, v);
  return out;
}

// The number of the first document of `kind` the reply links: for a journal entry the number
// alone, as the document display shows it.
After keep_doc(const char* kind, const char* name) {
  return [kind, name](const TxResult& r, Vars& v) {
    for (const DocLink& d : r.docs) {
      if (d.kind != kind) continue;
      const size_t a = d.id.find('/');
      v[name] = a == std::string::npos ? d.id : d.id.substr(a + 1, d.id.find('/', a + 1) - a - 1);
      return;
    }
    ADD_FAILURE() << "no " << kind << " in " << r.message;
  };
}

// The first match of `pattern`'s group in the message ("Earmarked funds 6000000002 posted"),
// without thousands separators.
After keep_match(const char* pattern, const char* name) {
  return [pattern, name](const TxResult& r, Vars& v) {
    std::smatch m;
    if (std::regex_search(r.message, m, std::regex(pattern))) {
      v[name] = std::regex_replace(m.str(1), std::regex(","), "");
    } else {
      ADD_FAILURE() << pattern << " not in " << r.message;
    }
  };
}

// The reply's table: its main one, else the first of the others.
const ReportTable& first_table(const TxResult& r) { return r.main ? *r.main : r.tables.at(0); }

std::string amount_text(double a) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", a);
  return buf;
}

class DemoExercises : public ::testing::Test {
 protected:
  void SetUp() override {
    LangScope en(Lang::en);
    Result<State> made = create_client({{"client", "100"},
                                        {"client_name", "Zelbo DEMO"},
                                        {"mode", "sim"},
                                        {"months", 6},
                                        {"volume", "M"}},
                                       kToday);
    ASSERT_TRUE(made) << made.error();
    state = std::move(*made);
    const User* u = find<User>(state, "STUDENT");
    ASSERT_NE(u, nullptr);
    student = *u;
  }

  // The customer's side of the billing document's accounting entry: the invoice's total.
  double invoice_total(const std::string& doc) const {
    for (const JDoc& d : state.journal) {
      if (d.doc != doc) continue;
      for (const Line& l : d.lines) {
        if (l.bp == "10200005") return l.amt;
      }
    }
    return 0;
  }

  double available(const char* fc, const char* ci) {
    Result<TxRun> r = run_transaction(state, student, "FMRP", json::object(), kToday,
                                      std::string(kToday) + "T10:00:00");
    if (!r) return -1;
    for (const json& row : first_table(r->result).rows) {
      if (row.value("fc", "") == fc && row.value("ci", "") == ci) return row.value("avail", -1.0);
    }
    return -1;
  }

  State state;
  User student;
};

TEST_F(DemoExercises, EachRunsInOrderWithTheValuesItsStepsGive) {
  LangScope en(Lang::en);
  const json bank_charges = {{"text", "Spese bancarie"},
                             {"lines",
                              {{{"gl", "67000000"}, {"dc", "S"}, {"amt", "35"}, {"cc", "10101101"}},
                               {{"gl", "11001000"}, {"dc", "H"}, {"amt", "35"}}}}};
  json on_payables = bank_charges;
  on_payables["lines"][0]["gl"] = "21100000";
  double budget_left = 0;
  // clang-format off
  const std::vector<Step> steps = {
      // 1 First entry and reversal
      {1, 1, "FB50", bank_charges, "was posted", false, keep_doc("JE", "fb50")},
      {1, 3, "FB50", on_payables, "can only be posted automatically", true},
      {1, 4, "FB08", {{"doc", "$fb50"}}, "reversed"},

      // 2 Full procure-to-pay
      {2, 1, "ME51N", {{"items", {{{"mat", "RM104"}, {"qty", "200"}}}}}, "created", false,
       keep_doc("PR", "pr")},
      {2, 2, "ME21N", {{"supp", "10100004"}, {"pr", "$pr"}}, "created", false,
       [this](const TxResult& r, Vars& v) {
         keep_doc("PO", "po")(r, v);
         const Po* po = find<Po>(state, v["po"]);
         ASSERT_NE(po, nullptr);
         v["higher"] = amount_text(po->items.at(0).price * 200 * 1.15);
       }},
      {2, 3, "MIGO", {{"mvt", "101"}, {"po", "$po"}}, "posted"},
      {2, 4, "MIRO",
       {{"po", "$po"}, {"items", {{{"item", "10"}, {"qty", "200"}, {"amount", "$higher"}}}}},
       "blocked for payment", false, keep_doc("JE", "miro")},
      {2, 5, "MRBR", {{"doc", "$miro"}}, "1 invoice released"},
      {2, 6, "F110", {{"bp", "10100004"}, {"next_run", "2025-07-14"}, {"execute", true}},
       "1 payment for", false,
       [](const TxResult& r, Vars& v) {
         keep_match("for ([0-9,.]+)", "paid")(r, v);
         v["outflow"] = "-" + v["paid"];
       }},
      {2, 6, "FF67", {{"lines", {{{"amt", "$outflow"}}}}}, "1 document posted"},

      // 3 Order-to-cash with credit check: the student's own order, delivered without a shortage
      {3, 1, "VA01", {{"cust", "10200005"}, {"items", {{{"mat", "FG202"}, {"qty", "60"}}}}},
       "BLOCKED by credit check", false,
       [](const TxResult& r, Vars& v) {
         for (const std::string& c : r.calc) {
           EXPECT_EQ(c.find("Availability"), std::string::npos) << c;
         }
         keep_doc("SO", "so")(r, v);
       }},
      {3, 2, "UKM_BP", json::object(), "rows selected"},
      {3, 3, "VKM1", {{"so", "$so"}}, "1 order released"},
      {3, 4, "VL01N", {{"so", "$so"}, {"pgi", true}}, "goods issue posted", false,
       keep_doc("DLV", "dlv")},
      {3, 4, "VF01", {{"dlv", "$dlv"}}, "accounting document", false,
       [this](const TxResult& r, Vars& v) {
         keep_doc("JE", "bill")(r, v);
         v["total"] = amount_text(invoice_total(v["bill"]));
       }},
      {3, 5, "FF67", {{"lines", {{{"amt", "$total"}, {"ref", "$bill"}}}}}, "1 document posted",
       false,
       [](const TxResult& r, Vars&) {
         EXPECT_NE(first_table(r).rows.at(0).value("res", "").find("cleared"), std::string::npos);
       }},

      // 4 Asset life cycle
      {4, 1, "AS01", {{"cls", "3200"}, {"desc", "Notebook"}, {"cc", "10101102"}}, "created", false,
       keep_doc("AS", "asset")},
      {4, 2, "F-90", {{"asset", "$asset"}, {"bp", "10100006"}, {"amount", "2400"}, {"tax", "V1"}},
       "acquired"},
      {4, 3, "AFAB", {{"test", true}}, "Test run"},
      {4, 3, "AFAB", json::object(), "Depreciation posted"},
      {4, 4, "AW01N", {{"asset", "$asset"}}, "rows selected"},
      {4, 5, "ABAON",
       {{"asset", "$asset"}, {"bp", "10200007"}, {"revenue", "1800"}, {"pdate", "2025-06-30"}},
       "retired", false,
       [](const TxResult& r, Vars&) {
         bool loss = false;
         for (const std::string& c : r.calc) loss |= c.find("= -") != std::string::npos;
         EXPECT_TRUE(loss) << r.message;
       }},

      // 5 CO allocations
      {5, 1, "KP26", {{"cc", "10101402"}, {"act", "MNT"}, {"rate", "55"}}, "55.00"},
      {5, 2, "KB21N",
       {{"sender", "10101402"}, {"act", "MNT"}, {"qty", "12"}, {"rcv_cc", "1010PROD"}}, "posted"},
      {5, 3, "KSU5", {{"cycle", "FAC1010"}, {"test", true}}, "Test run"},
      {5, 3, "KSU5", {{"cycle", "FAC1010"}}, "Assessment executed"},
      {5, 4, "S_ALR_87013611", json::object(), "rows selected"},

      // 6 Internal order for a trade fair
      {6, 1, "KO01", {{"text", "Web campaign"}, {"settle_to", "10101202"}}, "created", false,
       keep_doc("ORD", "io")},
      {6, 2, "FB60",
       {{"bp", "10100005"}, {"tax", "V1"},
        {"lines", {{{"gl", "66000000"}, {"amt", "3000"}, {"order", "$io"}}}}},
       "was posted"},
      {6, 3, "KOB1", {{"obj", "$io"}}, "selected"},
      {6, 4, "KO88", {{"order", "$io"}}, "settled"},

      // 7 Manufacturing and standard cost
      {7, 1, "CK11N", {{"material", "FG201"}}, "Calculated cost"},
      {7, 2, "CO01", {{"mat", "FG201"}, {"qty", "10"}, {"release", true}}, "released", false,
       keep_doc("ORD", "production")},
      {7, 3, "CO11N", {{"order", "$production"}, {"backflush", true}, {"gr", true}},
       "Confirmation saved"},
      {7, 4, "KO88", {{"order", "$production"}}, "settled"},
      {7, 5, "KE30", {{"by", "material"}}, "rows selected"},

      // 8 Month-end close: the month closed is open again at the end
      {8, 1, "FBS1",
       {{"rev_date", "2025-07-01"}, {"text", "Rateo consulenza"},
        {"lines", {{{"gl", "62000000"}, {"dc", "S"}, {"amt", "2500"}, {"cc", "10101102"}},
                   {{"gl", "21900000"}, {"dc", "H"}, {"amt", "2500"}}}}},
       "was posted"},
      {8, 2, "FAGL_FCV", {{"company", "1710"}, {"post", true}}, "Valuation posted"},
      {8, 3, "AFAB", json::object(), "No depreciation to post"},
      {8, 4, "F.01", json::object(), "rows selected"},
      {8, 4, "FAGLB03", json::object(), "rows selected"},
      {8, 5, "OB52", {{"company", "1010"}}, "", false,
       [](const TxResult& r, Vars& v) {
         const json& row = first_table(r).rows.at(0);
         v["from"] = row.value("from", "");
         v["to"] = row.value("to", "");
         EXPECT_GE(v["to"], "202506");
       }},
      {8, 5, "OB52", {{"company", "1010"}, {"from", "$from"}, {"to", "202505"}}, "updated"},
      {8, 5, "FB50", bank_charges, "is not open", true},
      {8, 6, "OB52", {{"company", "1010"}, {"from", "$from"}, {"to", "$to"}}, "updated"},

      // 9 Public budget: the invoice on the commitment leaves the availability as it was
      {9, 1, "FMRP", json::object(), "rows selected"},
      {9, 2, "FMBB", {{"fc", "FC-ADM"}, {"ci", "BENI"}, {"typ", "SUPL"}, {"amount", "5000"}},
       "posted"},
      {9, 3, "FMX1", {{"fc", "FC-ADM"}, {"ci", "BENI"}, {"amount", "3000"}}, "posted", false,
       keep_match("([0-9]{6,})", "earmark")},
      {9, 3, "FMZ1", {{"ref_doc", "$earmark"}, {"amount", "2500"}, {"bp", "10100005"}}, "posted",
       false,
       [&](const TxResult& r, Vars& v) {
         keep_match("([0-9]{6,})", "commitment")(r, v);
         budget_left = available("FC-ADM", "BENI");
       }},
      {9, 4, "FB60",
       {{"bp", "10100005"}, {"tax", "V1"}, {"commit", "$commitment"},
        {"lines", {{{"gl", "61500000"}, {"amt", "2500"}, {"cc", "10101101"}}}}},
       "was posted"},
      {9, 5, "FMRP", json::object(), "rows selected", false,
       [&](const TxResult&, Vars&) { EXPECT_DOUBLE_EQ(available("FC-ADM", "BENI"), budget_left); }},

      // 10 Personnel and payroll, in the month the close left open
      {10, 1, "PA30",
       {{"name", "Anna Neri"}, {"orgunit", "Amministrazione"}, {"position", "Contabile"},
        {"cc", "10101101"}, {"gross", "2400"}},
       "personnel number"},
      {10, 2, "PC00", json::object(), "posted with document"},
  };
  // clang-format on

  Vars v;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message()
                 << "exercise " << s.exercise << " step " << s.step << " " << s.code);
    const json params = filled_in(s.params, v);
    Result<TxRun> r =
        run_transaction(state, student, s.code, params, kToday, std::string(kToday) + "T10:00:00");
    if (s.refused) {
      ASSERT_FALSE(r) << params;
      EXPECT_NE(r.error().find(s.expect), std::string::npos) << r.error();
      continue;
    }
    ASSERT_TRUE(r) << params << ": " << r.error();
    EXPECT_NE(r->result.message.find(s.expect), std::string::npos) << r->result.message;
    if (s.after) s.after(r->result, v);
    if (testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace exercises_test
