// A required field left empty is named in the language of the refusal, for every field of every
// transaction: each field of each code is left out in turn of a form otherwise filled with values
// that the demo client holds, and every refusal for a missing field must name it in English when
// asked in English and in Italian when asked in Italian.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "registry/run.h"
#include "support/history_client.h"
#include "support/lang_scope.h"
#include "support/tx_fixture.h"

namespace required_fields_test {

using nlohmann::json;

using history_client::kToday;

const State& history() { return history_client::month(); }

// A value of a field's type that the demo client takes, so that the form gets past the fields
// it fills to the one left out.
json value_of(const State& s, const std::string& type) {
  static const std::map<std::string, std::string> fixed = {
      {"co", "1010"},       {"date", kToday},       {"num", "1"},          {"text", "X"},
      {"gl", "63000000"},   {"costgl", "63000000"}, {"revgl", "41000000"}, {"bankgl", "11001000"},
      {"cc", "10101101"},   {"supp", "10100006"},   {"cust", "10200005"},  {"bp", "10100006"},
      {"mat", "RM104"},     {"fert", "FG201"},      {"salesmat", "FG201"}, {"plant", "1010"},
      {"sloc", "0001"},     {"acls", "3200"},       {"act", "MNT"},        {"pc", "YB110"},
      {"fc", "FC-ADM"},     {"ci", "BENI"},         {"cycle", "FAC1010"},  {"mvt", "201"},
      {"dc", "S"},          {"ledger", "0L"},       {"gltyp", "PL"},       {"curr", "EUR"},
      {"country", "IT"},    {"taxin", "V1"},        {"taxout", "A1"},      {"fmtyp", "SUPL"},
      {"paby", "customer"}, {"mtype", "ROH"},       {"pctrl", "V"},        {"roles", "SAP_ALL"},
      {"status", "open"},   {"recon", ""},
  };
  if (auto it = fixed.find(type); it != fixed.end()) return it->second;
  if (type == "bool") return false;
  if (type == "asset" && !s.assets.empty()) return s.assets.front().id;
  if (type == "je" && !s.journal.empty()) return s.journal.front().doc;
  if (type == "ord" && !s.orders.empty()) return s.orders.front().id;
  if (type == "pord" && !s.orders.empty()) return s.orders.back().id;
  if (type == "po" && !s.pos.empty()) return s.pos.front().id;
  if (type == "pr" && !s.prs.empty()) return s.prs.front().id;
  if (type == "md" && !s.matdocs.empty()) return s.matdocs.front().id;
  if (type == "so" && !s.sos.empty()) return s.sos.front().id;
  if (type == "dlv" && !s.dlvs.empty()) return s.dlvs.front().id;
  if (type == "bill" && !s.bills.empty()) return s.bills.front().id;
  if (type == "emp" && !s.employees.empty()) return s.employees.front().pernr;
  if ((type == "pren" || type == "commit") && !s.commits.empty()) return s.commits.front().id;
  return "X";
}

json filled(const State& s, const json& fields) {
  json params = json::object();
  for (const json& f : fields) {
    const std::string name = f["n"];
    if (f.contains("cols"))
      params[name] = json::array({filled(s, f["cols"])});
    else
      params[name] = value_of(s, f["t"]);
  }
  return params;
}

// Every form with one field left out: top-level fields, and each column of a lines field.
std::vector<json> with_one_left_out(const State& s, const json& fields) {
  std::vector<json> out;
  const json full = filled(s, fields);
  for (const json& f : fields) {
    const std::string name = f["n"];
    json without = full;
    without.erase(name);
    out.push_back(without);
    if (!f.contains("cols")) continue;
    for (const json& col : f["cols"]) {
      json row = without;
      row[name] = json::array({full[name][0]});
      row[name][0].erase(col["n"].get<std::string>());
      out.push_back(row);
    }
  }
  out.push_back(json::object());
  return out;
}

// The label of a refusal for a missing field, or "" for any other message.
std::string missing_label(const std::string& message, const std::string& prefix) {
  if (message.rfind(prefix, 0) != 0 || message.back() != '\'') return {};
  return message.substr(prefix.size(), message.size() - prefix.size() - 1);
}

TEST(RequiredFields, AreNamedInTheLanguageOfTheRefusal) {
  const State& start = history();
  const User admin = fixture::user("ADMIN", {"SAP_ALL"});
  // The labels that are the same word in both languages.
  const std::set<std::string> same_word = {"BP", "Profit center", "Ledger", "%"};
  std::set<std::string> seen;
  for (const TxDef& def : transaction_table()) {
    for (const json& params : with_one_left_out(start, parse_field_spec(def.fields_text))) {
      std::string labels[2];
      for (Lang lang : {Lang::it, Lang::en}) {
        LangScope scope(lang);
        State s = start;
        Result<TxRun> r =
            run_transaction(s, admin, def.code, params, kToday, std::string(kToday) + "T10:00:00");
        if (r) continue;
        labels[lang == Lang::en] = missing_label(
            r.error(), lang == Lang::en ? "Fill in required entry field '"
                                        : "Inserire un valore nel campo obbligatorio '");
      }
      if (labels[0].empty() && labels[1].empty()) continue;
      SCOPED_TRACE(std::string(def.code) + " " + params.dump());
      ASSERT_FALSE(labels[0].empty()) << "the Italian refusal is of another kind: " << labels[1];
      ASSERT_FALSE(labels[1].empty()) << "the English refusal is of another kind: " << labels[0];
      if (!same_word.count(labels[0])) {
        EXPECT_NE(labels[1], labels[0]) << "Italian in English";
      }
      seen.insert(labels[0]);
    }
  }
  // The sweep reaches the fields that the forms require, not only the first of each form.
  for (const char* label : {"Cespite", "Centro di costo", "Posta impegni", "Fornitore", "Società",
                            "Tipo attività", "Componente", "Data storno"})
    EXPECT_TRUE(seen.count(label)) << label;
}

}  // namespace required_fields_test
