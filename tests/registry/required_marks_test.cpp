// The catalog marks a field required exactly where its handler refuses to run without it, and
// says which other field stands in for it where one does, so that the screen marks what the
// transaction then asks for and nothing it would do without.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "fm/funds_client.h"
#include "registry/transactions.h"
#include "support/fi_client.h"
#include "support/lang_scope.h"
#include "tx/catalog.h"

namespace required_marks_test {

using fi_client::run;
using nlohmann::json;

// The field `name` of the row `code` as the catalog reply gives it.
json catalog_field(const char* code, const char* name) {
  for (const json& f : parse_field_spec(find_tx_def(transaction_table(), code)->fields_text))
    if (f["n"] == name) return f;
  return nullptr;
}

TEST(RequiredMarks, TheCatalogSaysWhatTheHandlerCannotRunWithout) {
  const struct {
    const char* code;
    const char* field;
    json field_json;
  } marks[] = {
      {"FMZ1", "fc", {{"n", "fc"}, {"req", true}, {"t", "fc"}, {"unless", "ref_doc"}}},
      {"FMZ1", "ci", {{"n", "ci"}, {"req", true}, {"t", "ci"}, {"unless", "ref_doc"}}},
      {"PA30", "cc", {{"n", "cc"}, {"req", true}, {"t", "cc"}, {"unless", "pernr"}}},
      {"PA30", "name", {{"n", "name"}, {"req", true}, {"t", "text"}, {"unless", "pernr"}}},
      {"KB21N", "rcv_cc", {{"n", "rcv_cc"}, {"req", true}, {"t", "cc"}, {"unless", "rcv_order"}}},
      {"KB21N",
       "rcv_order",
       {{"n", "rcv_order"}, {"req", true}, {"t", "ord"}, {"unless", "rcv_cc"}}},
      {"F-90", "bp", {{"n", "bp"}, {"req", true}, {"t", "supp"}}},
      // An empty budget type records an original budget.
      {"FMBB", "typ", {{"n", "typ"}, {"req", false}, {"t", "fmtyp"}}},
  };
  for (const auto& m : marks) EXPECT_EQ(catalog_field(m.code, m.field), m.field_json) << m.code;

  LangScope it(Lang::it);
  State s = fi_client::seeded();
  ASSERT_TRUE(run(s, "FMBB", funds_client::budget(1000)));
  ASSERT_TRUE(run(s, "FMX1", funds_client::budget(400)));
  const std::string earmark = s.commits.back().id;
  ASSERT_TRUE(run(s, "PA30", {{"name", "Rossi"}, {"cc", "10101101"}, {"gross", 2000}}));
  const std::string pernr = s.employees.back().pernr;
  ASSERT_TRUE(run(s, "KP26", {{"cc", "10101101"}, {"act", "LAB"}, {"rate", 20}}));
  ASSERT_TRUE(run(s, "AS01", {{"cls", "3000"}, {"desc", "Pressa"}, {"cc", "10101101"}}));
  const std::string asset = s.assets.back().id;
  const json allocation = {{"sender", "10101101"}, {"act", "LAB"}, {"qty", 2}};
  json to_cc = allocation;
  to_cc["rcv_cc"] = "10101201";

  const struct {
    const char* code;
    json params;
    const char* refusal;  // empty: the run gets past every required field and succeeds
  } runs[] = {
      {"FMZ1", {{"amount", 100}}, "Inserire un valore nel campo obbligatorio 'Centro fondi'"},
      {"FMZ1",
       {{"fc", funds_client::kFc}, {"amount", 100}},
       "Inserire un valore nel campo obbligatorio 'Posta impegni'"},
      {"FMZ1", {{"ref_doc", earmark}, {"amount", 100}}, ""},
      {"PA30",
       {{"name", "Bianchi"}},
       "Inserire un valore nel campo obbligatorio 'Centro di costo'"},
      {"PA30", {{"cc", "10101101"}}, "Inserire un valore nel campo obbligatorio 'Nome'"},
      {"PA30", {{"pernr", pernr}, {"position", "Capo"}}, ""},
      {"KB21N", allocation, "Indicare centro di costo o ordine ricevente"},
      {"KB21N", to_cc, ""},
      {"F-90",
       {{"asset", asset}, {"amount", 100}},
       "Inserire un valore nel campo obbligatorio 'Fornitore'"},
      {"ABZON", {{"asset", asset}, {"amount", 100}}, ""},
      {"FMBB", funds_client::budget(10), ""},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(std::string(r.code) + " " + r.params.dump());
    State trial = s;
    Result<TxResult> done = run(trial, r.code, r.params);
    if (*r.refusal == '\0') {
      EXPECT_TRUE(done) << done.error();
    } else {
      ASSERT_FALSE(done);
      EXPECT_EQ(done.error(), r.refusal);
    }
  }
}

// A field that stands in for another is one of the same form, so that the screen can name it.
TEST(RequiredMarks, AStandInIsAFieldOfItsOwnRow) {
  for (const TxDef& d : transaction_table()) {
    const json fields = parse_field_spec(d.fields_text);
    for (const json& f : fields) {
      if (!f.contains("unless")) continue;
      EXPECT_TRUE(f["req"].get<bool>()) << d.code;
      bool found = false;
      for (const json& other : fields) found = found || other["n"] == f["unless"];
      EXPECT_TRUE(found) << d.code << " " << f["n"];
    }
  }
}

}  // namespace required_marks_test
