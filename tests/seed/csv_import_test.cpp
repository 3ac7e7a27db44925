#include "seed/csv_import.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "model/accounts.h"
#include "model/check.h"
#include "model/lookups.h"
#include "model/writer.h"
#include "registry/run.h"
#include "seed/client.h"
#include "seed/csv.h"
#include "server/routes.h"
#include "support/lang_scope.h"
#include "util/lang.h"
#include "util/text.h"

namespace {

using nlohmann::json;

constexpr const char* kToday = "2025-06-15";

State base_client() {
  Result<State> s = create_client(json{{"client", "300"}, {"mode", "empty"}}, kToday);
  EXPECT_TRUE(s) << s.error();
  return s ? std::move(*s) : State{};
}

// The clearing message of a company whose migration balances.
std::string clearing_it(const std::string& amount, const std::string& company = "1010",
                        const std::string& curr = "EUR") {
  return "Saldo conto transitorio migrazione 19900000 della società " + company + " = " + amount +
         " " + curr;
}

// The clearing message of a company whose migration does not balance.
std::string unbalanced_it(const std::string& amount, const std::string& company = "1010",
                          const std::string& curr = "EUR") {
  return clearing_it(amount, company, curr) +
         ": migrazione non bilanciata (deve essere zero a migrazione completata)";
}

// What an opening with `refused` rows says: that none of it was posted, and why.
std::string none_posted_it(size_t refused) {
  return "opening: nessun saldo di apertura registrato, perché " +
         (refused == 1 ? std::string("1 riga è stata rifiutata")
                       : std::to_string(refused) + " righe sono state rifiutate") +
         ": i saldi di apertura si registrano tutti insieme o nessuno";
}

const JDoc* entry_from(const State& s, std::string_view src) {
  for (const JDoc& e : s.journal) {
    if (e.src == src) return &e;
  }
  return nullptr;
}

std::vector<double> amounts(const JDoc& e) {
  std::vector<double> out;
  for (const Line& l : e.lines) out.push_back(l.amt);
  return out;
}

// A migration whose stock (600), asset (net 59,500) and opening balances add up, so the clearing
// account ends at zero.
const json kComplete = {
    {"gl", "account;text;type;recon\n41900000;Ricavi migrati;pl;\n19910000;Transitorio;bs;\n"},
    // The company column gives way to the first company's code.
    {"costcenters", "id;name;pc;cat;resp;company\n10109999;Migrati;YB110;F;Rossi;9999\n"},
    {"bp",
     "id;name;roles;country;city;vat;terms;credit_limit\n"
     "c100;Rossi S.p.A.;C;it;Roma;IT01234567890;45;\"5.000,50\"\n"
     "S200;Bianchi Srl;s;IT;Milano;;60;\n"},
    {"materials", "id;desc;type;uom;price_ctrl;price;sales_price\nRM900;Lamiera;ROH;KG;S;12,50;\n"},
    {"stock", "material;plant;sloc;qty;value\nRM900;;;48;600\n"},
    {"assets",
     "class,desc,cc,life_months,acq_value,accum_dep,cap_date\n"
     "3000,Pressa,10109999,100,85000,25500,2020-01-01\n"},
    {"opening",
     "account;amount;bp;due;text;cc\n11001000;10000;;;Banca;\n"
     "12100000;1220;C100;2025-07-15;Fattura 12;\n33000000;-71320;;;Utili;\n"},
};

TEST(SeedCsvImport, CompleteMigrationLeavesTheClearingAccountAtZero) {
  State s = base_client();
  const size_t accounts = s.gl.size();
  EXPECT_EQ(import_csv_client(s, kComplete, kToday), std::vector<std::string>{clearing_it("0,00")});
  EXPECT_TRUE(check_state(s)) << check_state(s).error();

  ASSERT_EQ(s.gl.size(), accounts + 2);
  const GlAccount* revenue = find<GlAccount>(s, "41900000");
  ASSERT_NE(revenue, nullptr);
  EXPECT_EQ(revenue->text, "Ricavi migrati");
  EXPECT_EQ(revenue->typ, "PL");
  EXPECT_EQ(revenue->cat, "11");

  const CostCenter* cc = find<CostCenter>(s, "10109999");
  ASSERT_NE(cc, nullptr);
  EXPECT_EQ(cc->name, "Migrati");
  EXPECT_EQ(cc->company, "1010");
  EXPECT_EQ(cc->pc, "YB110");
  EXPECT_EQ(cc->cat, "F");
  EXPECT_EQ(cc->resp, "Rossi");

  const Bp* customer = find<Bp>(s, "C100");
  ASSERT_NE(customer, nullptr);
  EXPECT_TRUE(customer->cust);
  EXPECT_FALSE(customer->supp);
  EXPECT_EQ(customer->terms, 45);
  EXPECT_EQ(customer->credit_limit, 5000.5);
  EXPECT_EQ(customer->country, "IT");
  ASSERT_NE(find<Bp>(s, "S200"), nullptr);
  EXPECT_TRUE(find<Bp>(s, "S200")->supp);

  const Material* m = find<Material>(s, "RM900");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->std, 12.5);
  ASSERT_EQ(s.stock.size(), 1u);
  EXPECT_EQ(s.stock[0].plant, "1010");
  EXPECT_EQ(s.stock[0].sloc, "0001");
  EXPECT_EQ(s.stock[0].qty, 48);

  ASSERT_EQ(s.assets.size(), 1u);
  const Asset& a = s.assets[0];
  EXPECT_EQ(a.acq, 85000);
  EXPECT_EQ(a.accum, 25500);
  EXPECT_EQ(a.cap_date, "2020-01-01");
  EXPECT_EQ(a.life_m, 100);
  EXPECT_EQ(a.cc, "10109999");
  const JDoc* values = entry_from(s, "AS91");
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(values->typ, "AA");
  EXPECT_EQ(values->user, "IMPORT");
  EXPECT_EQ(values->text, "AS91 " + a.id);
  EXPECT_EQ(amounts(*values), (std::vector<double>{85000, -25500, -59500}));
  EXPECT_EQ(values->lines[0].gl, "16000000");
  EXPECT_EQ(values->lines[1].gl, "16010000");
  EXPECT_EQ(values->lines[2].gl, "19900000");

  const JDoc* opening = entry_from(s, "IMPORT");
  ASSERT_NE(opening, nullptr);
  EXPECT_EQ(opening->typ, "SA");
  EXPECT_EQ(opening->pdate, kToday);
  EXPECT_EQ(opening->text, "Saldi di apertura / opening balances");
  EXPECT_EQ(amounts(*opening), (std::vector<double>{10000, 1220, -71320, 60100}));
  EXPECT_EQ(opening->lines[1].bp, "C100");
  EXPECT_EQ(opening->lines[1].due, "2025-07-15");
  EXPECT_EQ(opening->lines[3].gl, "19900000");

  ASSERT_EQ(s.log.size(), 1u);
  EXPECT_EQ(s.log[0].ts, kToday);
  EXPECT_EQ(s.log[0].user, "IMPORT");
  EXPECT_EQ(s.log[0].tx, "WIZARD");
  EXPECT_EQ(s.log[0].msg, clearing_it("0,00"));
}

// Each refused row is named by its file, its line as a spreadsheet shows it (the header is line
// 1), its key and the transaction's own reason; the rows beside it are imported, and a line of
// separators alone is no row.
TEST(SeedCsvImport, FailingRowsAreNamedAndTheRestGoesOn) {
  State s = base_client();
  const json csv = {
      {"costcenters", "id;name;pc\nCCX;;YB110\n"},
      {"bp", "name;roles\nSenza ruolo;\n\nVerdi;c\n;\n"},
      {"materials", "id;desc;type;price\nM1;;ROH;1\nM2;Bulloni;ROH;10\n"},
      {"stock", "material;qty\nNOPE;5\nM2;5\n"},
      {"assets",
       "class;desc;cc;acq_value;accum_dep;cap_date\n9999;Fantasma;10101101;100;;\n"
       "3100;Scrivania;10101101;1000;200;2024-01-01\n"},
  };
  const std::vector<std::string> want = {
      "costcenters, riga 2 (CCX): Inserire un valore nel campo obbligatorio 'Nome'",
      "bp, riga 2 (Senza ruolo): Selezionare almeno un ruolo (cliente FLCU01 / fornitore FLVN01)",
      "materials, riga 2 (M1): Inserire un valore nel campo obbligatorio 'Descrizione'",
      "stock, riga 2 (NOPE): Materiale NOPE non esiste",
      "assets, riga 2 (Fantasma): Classe cespite 9999 non esiste",
      unbalanced_it("-850,00")};
  EXPECT_EQ(import_csv_client(s, csv, kToday), want);
  EXPECT_TRUE(check_state(s)) << check_state(s).error();
  ASSERT_EQ(s.bps.size(), 1u);
  EXPECT_EQ(s.bps[0].name, "Verdi");
  EXPECT_EQ(find<Material>(s, "M1"), nullptr);
  ASSERT_EQ(s.stock.size(), 1u);
  EXPECT_EQ(s.stock[0].mat, "M2");
  ASSERT_EQ(s.assets.size(), 1u);
  EXPECT_EQ(s.assets[0].desc, "Scrivania");
  EXPECT_EQ(s.assets[0].cap_date, "2024-01-01");
}

TEST(SeedCsvImport, NoSectionsImportNothingButTheBalance) {
  const json inputs[] = {
      json::object(),
      json::array({"gl"}),
      json(5),
      json("account;text\n1;x\n"),
      json(nullptr),
      {{"gl", 5}, {"bp", json::array({"name;roles", "A;C"})}, {"opening", {{"a", 1}}}},
      {{"opening", "account;amount\n"}},
      {{"opening", "account;amount\n;\n"}}};
  for (const json& csv : inputs) {
    State s = base_client();
    const State before = s;
    EXPECT_EQ(import_csv_client(s, csv, kToday), std::vector<std::string>{clearing_it("0,00")})
        << csv;
    EXPECT_EQ(s.gl, before.gl) << csv;
    EXPECT_EQ(s.bps.size(), 0u) << csv;
    EXPECT_EQ(s.journal.size(), 0u) << csv;
    ASSERT_EQ(s.log.size(), 1u) << csv;
    EXPECT_EQ(s.log[0].msg, clearing_it("0,00"));
  }
  // The report speaks the wizard's language; the log keeps it in both.
  LangScope en(Lang::en);
  State s = base_client();
  const std::string english = "Migration clearing 19900000 balance of company 1010 = 0.00 EUR";
  EXPECT_EQ(import_csv_client(s, json::object(), kToday), std::vector<std::string>{english});
  ASSERT_EQ(s.log.size(), 1u);
  EXPECT_EQ(s.log[0].msg, clearing_it("0,00"));
  EXPECT_EQ(s.log[0].msg_en, english);
}

// Accounts are created as FS00 creates them; a row for an account that exists changes nothing and
// is named, as is a row without a number.
TEST(SeedCsvImport, NewAccountsAreAddedAndExistingOnesKept) {
  State s = base_client();
  const GlAccount bank = *find<GlAccount>(s, "11001000");
  const json csv = {
      {"gl",
       "Account;Text;Type;Recon\n41900000;Ricavi;pl;\n61600000;Costi;PL;\n"
       "12900000;Crediti diversi;bs;ar\n94000000;Allocazione;sec;\n;Senza numero;BS;\n"
       "11001000;Cambiato;PL;AP\n"}};
  EXPECT_EQ(import_csv_client(s, csv, kToday),
            (std::vector<std::string>{
                "gl, riga 6: Inserire un valore nel campo obbligatorio 'Conto'",
                "gl, riga 7 (11001000): Il conto 11001000 esiste già", clearing_it("0,00")}));
  struct Want {
    const char* id;
    const char* typ;
    const char* cat;
    const char* recon;
  };
  for (const Want& w : {Want{"41900000", "PL", "11", ""}, Want{"61600000", "PL", "1", ""},
                        Want{"12900000", "BS", "", "AR"}, Want{"94000000", "SEC", "42", ""}}) {
    const GlAccount* a = find<GlAccount>(s, w.id);
    ASSERT_NE(a, nullptr) << w.id;
    EXPECT_EQ(a->typ, w.typ) << w.id;
    EXPECT_EQ(a->cat, w.cat) << w.id;
    EXPECT_EQ(a->recon, w.recon) << w.id;
    EXPECT_FALSE(a->oim) << w.id;
  }
  EXPECT_EQ(find<GlAccount>(s, ""), nullptr);
  EXPECT_EQ(*find<GlAccount>(s, "11001000"), bank);
}

TEST(SeedCsvImport, RolesTextGivesThePartnerRoles) {
  struct Case {
    const char* roles;
    bool made, cust, supp;
  };
  const Case cases[] = {{"cs", true, true, true},       {"CS", true, true, true},
                        {"C", true, true, false},       {"s", true, false, true},
                        {"customer", true, true, true}, {"", false, false, false},
                        {"X", false, false, false}};
  for (const Case& c : cases) {
    State s = base_client();
    const json csv = {{"bp", std::string("name;roles\nRossi;") + c.roles + "\n"}};
    const std::vector<std::string> msgs = import_csv_client(s, csv, kToday);
    ASSERT_EQ(s.bps.size(), c.made ? 1u : 0u) << c.roles;
    if (!c.made) {
      EXPECT_EQ(msgs.front(),
                "bp, riga 2 (Rossi): Selezionare almeno un ruolo (cliente FLCU01 / fornitore "
                "FLVN01)")
          << c.roles;
      continue;
    }
    EXPECT_EQ(s.bps[0].cust, c.cust) << c.roles;
    EXPECT_EQ(s.bps[0].supp, c.supp) << c.roles;
  }
}

TEST(SeedCsvImport, OpeningBalancesPostAsOneEntryAgainstClearing) {
  struct Case {
    const char* rows;
    std::vector<double> lines;  // the posted amounts, the clearing line last
  };
  const Case cases[] = {
      {"11001000;120000\n33000000;-60000\n30000000;-61040\n", {120000, -60000, -61040, 1040}},
      // Rounded line by line, and the clearing line takes the rounded amounts.
      {"11001000;100,004\n33000000;-50,006\n", {100, -50.01, -49.99}},
  };
  for (const Case& c : cases) {
    State s = base_client();
    const json csv = {{"opening", std::string("account;amount\n") + c.rows}};
    const std::vector<std::string> msgs = import_csv_client(s, csv, kToday);
    ASSERT_EQ(s.journal.size(), 1u) << c.rows << msgs.front();
    EXPECT_EQ(amounts(s.journal[0]), c.lines) << c.rows;
    EXPECT_EQ(s.journal[0].lines.back().gl, "19900000");
    EXPECT_TRUE(check_state(s)) << check_state(s).error();
  }
}

// A number a spreadsheet formats its own way would otherwise read as 0 and post nothing, and an
// amount that overflows once rounded, summed or divided would make the client unreadable; the row
// is named instead and nothing is posted for it (for an opening row, nothing of the opening), so
// the clearing balance shows the gap.
TEST(SeedCsvImport, UnreadableOrUnstorableNumbersFailTheirRow) {
  struct Case {
    const char* section;
    std::string text;
    std::string failed;  // the message naming the row
  };
  const std::string material = "id;type;desc;price\nRM9;ROH;Steel;10\n";
  const std::string invalid = "Importo o quantità non valida: ";
  const Case cases[] = {
      {"opening", "account;amount\n33000000;-10\n11001000;1.234,56 €\n",
       "opening, riga 3 (11001000): " + invalid + "1.234,56 €"},
      {"opening", "account;amount\n33000000;-10\n11001000;100-\n",
       "opening, riga 3 (11001000): " + invalid + "100-"},
      {"opening", "account;amount\n33000000;-10\n11001000;(100)\n",
       "opening, riga 3 (11001000): " + invalid + "(100)"},
      {"opening", "account;amount\n33000000;-10\n11001000;1e307\n",
       "opening, riga 3 (11001000): " + invalid + "1e307"},
      {"materials", "id;type;desc;price\nRM9;ROH;Steel;1e308\n",
       "materials, riga 2 (RM9): " + invalid + "1e308"},
      {"materials", "id;type;desc;price\nRM9;ROH;Steel;10 EUR\n",
       "materials, riga 2 (RM9): " + invalid + "10 EUR"},
      {"stock", "material;qty\nRM9;1e308\n", "stock, riga 2 (RM9): " + invalid + "1e308"},
      // Each fine on its own, too large together: the transaction's own reason.
      {"stock", "material;qty;value\nRM9;0,001;1,7e305\n",
       "stock, riga 2 (RM9): Importo o quantità non valida nella riga 1"},
      {"bp", "name;roles;credit_limit\nRossi;C;5.000 EUR\n",
       "bp, riga 2 (Rossi): " + invalid + "5.000 EUR"},
  };
  for (const Case& c : cases) {
    State s = base_client();
    json csv = {{c.section, c.text}};
    if (std::string_view(c.section) == "stock") csv["materials"] = material;
    const std::vector<std::string> msgs = import_csv_client(s, csv, kToday);
    // An opening's refused row is followed by what became of the rest of it.
    const bool opening = std::string_view(c.section) == "opening";
    ASSERT_GE(msgs.size(), opening ? 3u : 2u) << c.text;
    EXPECT_EQ(msgs[msgs.size() - (opening ? 3 : 2)], c.failed) << c.text;
    if (opening) {
      EXPECT_EQ(msgs[msgs.size() - 2], none_posted_it(1)) << c.text;
    }
    EXPECT_TRUE(s.journal.empty()) << c.text;
    EXPECT_TRUE(check_state(s)) << c.text << check_state(s).error();
  }
}

// A text that XML cannot carry leaves its row out, named by file, row, key and column, whether the
// row goes through a transaction or into the chart or an opening entry directly.
TEST(SeedCsvImport, ATextXmlCannotCarryLeavesItsRowOut) {
  struct Case {
    const char* section;
    std::string text;
    std::string failed;
  };
  const Case cases[] = {
      {"bp", "name;roles\nRossi;C\nRepro\x01 S.r.l.;C\n",
       "bp, riga 3 (Repro\x01 S.r.l.): Valore non valido per name: \"Repro\\u0001 S.r.l.\""},
      {"gl", "account;text;type\n41900000;Ricavi\x1F;pl\n",
       "gl, riga 2 (41900000): Valore non valido per text: \"Ricavi\\u001f\""},
      {"opening", "account;amount;text\n33000000;-10;Utili\n11001000;10;\xEF\xBF\xBF\n",
       "opening, riga 3 (11001000): Valore non valido per text: \"\xEF\xBF\xBF\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const State before = base_client();
    State s = before;
    const std::vector<std::string> msgs = import_csv_client(s, {{c.section, c.text}}, kToday);
    ASSERT_FALSE(msgs.empty());
    EXPECT_EQ(msgs.front(), c.failed);
    EXPECT_TRUE(check_state(s)) << check_state(s).error();
    EXPECT_EQ(s.gl.size(), before.gl.size());
  }
  State s = base_client();
  import_csv_client(s, {{"bp", "name;roles\nRossi;C\nRepro\x01 S.r.l.;C\n"}}, kToday);
  ASSERT_EQ(s.bps.size(), 1u);
  EXPECT_EQ(s.bps[0].name, "Rossi");
}

// Either every opening balance posts or none does: every refused row is named, and so is what
// became of the good ones.
TEST(SeedCsvImport, RefusedOpeningPostsNothing) {
  struct Case {
    const char* rows;
    std::vector<std::string> refused;
  };
  const Case cases[] = {
      {"11001000;100;;\n;-100;;\n",
       {"opening, riga 3: Inserire un valore nel campo obbligatorio 'Conto'"}},
      {"11001000;100;;\n12100000;-100;;\n",
       {"opening, riga 3 (12100000): Inserire un valore nel campo obbligatorio 'Cliente'"}},
      // A due date that is no date would give an open item that no report can age.
      {"11001000;100;;\n12100000;-100;C1;domani\n",
       {"opening, riga 3 (12100000): Data non valida 'domani' (formato AAAA-MM-GG)"}},
      // Nor would the rows beside an amount that cannot be read be the whole opening.
      {"11001000;100;;\n12100000;1.234,56 €;C1;\n",
       {"opening, riga 3 (12100000): Importo o quantità non valida: 1.234,56 €"}},
      {"11001000;100;;\n99999998;-100;;\n",
       {"opening, riga 3 (99999998): Conto Co.Ge. 99999998 non esiste nel piano dei conti YCOA"}},
      // A cost center is held to the company on a balance-sheet line as on a cost element.
      {"11001000;100;;;NOPE\n30000000;-100;;;\n",
       {"opening, riga 2 (11001000): Centro di costo NOPE non esiste"}},
      {"13100000;100;;\n11001000;100;;\n99999999;-200;;\n",
       {"opening, riga 2 (13100000): Il conto 13100000 (Materie prime) è gestito solo "
        "automaticamente: usare la transazione specifica",
        "opening, riga 4 (99999999): Conto Co.Ge. 99999999 non esiste nel piano dei conti YCOA"}},
  };
  for (const Case& c : cases) {
    State s = base_client();
    const json csv = {{"bp", "id;name;roles\nC1;Rossi;C\n"},
                      {"opening", std::string("account;amount;bp;due;cc\n") + c.rows}};
    std::vector<std::string> want = c.refused;
    want.push_back(none_posted_it(c.refused.size()));
    want.push_back(clearing_it("0,00"));
    EXPECT_EQ(import_csv_client(s, csv, kToday), want) << c.rows;
    EXPECT_TRUE(s.journal.empty()) << c.rows;
  }
  LangScope en(Lang::en);
  State s = base_client();
  const std::vector<std::string> msgs =
      import_csv_client(s, {{"opening", "account;amount\n11001000;100\n99999998;-100\n"}}, kToday);
  ASSERT_EQ(msgs.size(), 3u);
  EXPECT_EQ(msgs[1],
            "opening: no opening balance posted, since 1 row was refused: the opening balances "
            "post all together or none");
}

// An asset on another company's cost center would depreciate into that company's costs: the row
// is refused as AS01 refuses it, and named.
TEST(SeedCsvImport, AnAssetOnAnotherCompanysCostCenterIsRefused) {
  State s = base_client();
  const json csv = {{"assets",
                     "class;desc;cc;acq_value;accum_dep;cap_date\n"
                     "3000;Pressa;17101101;100;;2020-12-31\n"}};
  EXPECT_EQ(import_csv_client(s, csv, kToday),
            (std::vector<std::string>{
                "assets, riga 2 (Pressa): Il centro di costo 17101101 appartiene alla società "
                "1710, non alla società 1010",
                clearing_it("0,00")}));
  EXPECT_TRUE(s.assets.empty());
  EXPECT_TRUE(s.journal.empty());
}

// An asset's master record and its values stand or fall together: values that cannot be posted
// leave no asset and use up no number.
TEST(SeedCsvImport, AssetWhoseValuesCannotPostIsNotCreated) {
  const std::string header = "class;desc;cc;acq_value;accum_dep;cap_date\n";
  {
    State s = base_client();
    const json csv = {{"assets", header + "3000;Pressa;10101101;100;;31/12/2020\n"}};
    EXPECT_EQ(import_csv_client(s, csv, kToday),
              (std::vector<std::string>{
                  "assets, riga 2 (Pressa): Data non valida '31/12/2020' (formato AAAA-MM-GG)",
                  clearing_it("0,00")}));
    EXPECT_TRUE(s.assets.empty());
    EXPECT_TRUE(s.numbers.empty());
  }
  {
    State s = base_client();
    find_mut<GlAccount>(s, "16000000")->blocked = true;
    const json csv = {{"assets", header + "3000;Pressa;10101101;100;;\n"}};
    EXPECT_EQ(import_csv_client(s, csv, kToday),
              (std::vector<std::string>{
                  "assets, riga 2 (Pressa): Conto 16000000 bloccato per registrazioni",
                  clearing_it("0,00")}));
    EXPECT_TRUE(s.assets.empty());
    EXPECT_TRUE(s.journal.empty());
  }
}

// Values of three decimals are migrated in the cents the asset keeps: each AS91 entry is built
// from the rounded amounts and their difference, so it balances and no row is lost to a rounding.
TEST(SeedCsvImport, AssetValuesOfThreeDecimalsAreMigratedInTheirRoundedAmounts) {
  State s = base_client();
  const json csv = {{"assets",
                     "class;desc;cc;life_months;acq_value;accum_dep;cap_date\n"
                     "3000;Pressa;10101101;120;1000;0,125;2024-01-15\n"
                     "3000;Tornio;10101101;120;500;0,25;2024-01-15\n"}};
  EXPECT_EQ(import_csv_client(s, csv, kToday),
            (std::vector<std::string>{unbalanced_it("-1.499,62")}));
  ASSERT_EQ(s.assets.size(), 2u);
  EXPECT_EQ(s.assets[0].acq, 1000.0);
  EXPECT_DOUBLE_EQ(s.assets[0].accum, 0.13);
  EXPECT_EQ(s.assets[0].cap_date, "2024-01-15");
  ASSERT_EQ(s.journal.size(), 2u);
  std::vector<double> amounts;
  for (const Line& l : s.journal[0].lines) amounts.push_back(l.amt);
  EXPECT_EQ(amounts, (std::vector<double>{1000.0, -0.13, -999.87}));
}

TEST(SeedCsvImport, ClearingBalanceSpeaksTheThreadsLanguage) {
  const json csv = {{"materials", "id;desc;type;price\nRM900;Lamiera;ROH;12,5\n"},
                    {"stock", "material;qty;value\nRM900;48;600\n"},
                    {"assets",
                     "class;desc;cc;acq_value;accum_dep;cap_date\n"
                     "3000;Pressa;10101101;85000;25500;2020-01-01\n"}};
  {
    State s = base_client();
    EXPECT_EQ(import_csv_client(s, csv, kToday).back(), unbalanced_it("-60.100,00"));
  }
  LangScope en(Lang::en);
  State s = base_client();
  const json bad_row = {{"bp", "name;roles\nRossi;\n"}};
  EXPECT_EQ(import_csv_client(s, bad_row, kToday).front(),
            "bp, row 2 (Rossi): Select at least one role (customer FLCU01 / supplier FLVN01)");
  s = base_client();
  EXPECT_EQ(import_csv_client(s, csv, kToday).back(),
            "Migration clearing 19900000 balance of company 1010 = -60,100.00 EUR: migration not "
            "balanced (must be zero when migration is complete)");
}

// The migration balances per company, each in its currency: the stock of the group company
// cannot be offset by the first company's opening, where one sum over the client would read 0.
TEST(SeedCsvImport, MigrationBalanceIsGivenPerCompanyInItsCurrency) {
  struct Case {
    const char* what;
    json csv;
    std::vector<std::string> balances;
  };
  const std::string material = "id;desc;type;price\nM1;Bulloni;ROH;2\n";
  const Case cases[] = {
      {"balanced in the first company",
       {{"materials", material},
        {"stock", "material;plant;qty;value\nM1;;5;100\n"},
        {"opening", "account;amount\n33000000;-100\n"}},
       {clearing_it("0,00")}},
      {"stock of the group company beside the first company's opening",
       {{"materials", material},
        {"stock", "material;plant;qty;value\nM1;1710;5;100\n"},
        {"opening", "account;amount\n33000000;-100\n"}},
       {unbalanced_it("100,00"), unbalanced_it("-100,00", "1710", "USD")}},
  };
  for (const Case& c : cases) {
    Result<State> s =
        create_client({{"client", "302"}, {"mode", "import"}, {"csv", c.csv}}, kToday);
    ASSERT_TRUE(s) << s.error();
    std::string joined;
    for (const std::string& b : c.balances) joined += (joined.empty() ? "" : " | ") + b;
    EXPECT_EQ(s->log.back().msg, joined) << c.what;
    std::map<std::string, double> migration;
    for (const JDoc& e : s->journal) {
      for (const Line& l : e.lines) {
        if (l.gl == kMigrationClearing) migration[e.company] += l.amt;
      }
    }
    // Balanced files leave the account at 0 in every company.
    if (c.balances.size() == 1) {
      for (const auto& [company, sum] : migration) EXPECT_NEAR(sum, 0, 0.005) << company;
    }
  }
}

TEST(SeedCsvImport, SectionBeyondTheLimitIsReportedAndSkipped) {
  std::string partners = "name;roles\n";
  for (size_t i = 0; i <= kMaxCsvRows; ++i) partners += "P;C\n";
  State s = base_client();
  const json csv = {{"bp", partners}, {"materials", "id;desc;type;price\nM2;Bulloni;ROH;10\n"}};
  EXPECT_EQ(import_csv_client(s, csv, kToday),
            (std::vector<std::string>{"Sezione bp: più di 5000 righe o 50 colonne, non importata",
                                      clearing_it("0,00")}));
  EXPECT_TRUE(s.bps.empty());
  EXPECT_NE(find<Material>(s, "M2"), nullptr);
}

TEST(SeedCsvImport, WizardClientRecordsTheImportTwice) {
  for (const json& params : {json{{"client", "301"}, {"mode", "import"}},
                             json{{"client", "301"}, {"mode", "import"}, {"csv", kComplete}}}) {
    Result<State> s = create_client(params, kToday);
    ASSERT_TRUE(s) << s.error();
    ASSERT_EQ(s->log.size(), 2u);
    EXPECT_EQ(s->log[0], s->log[1]);
    EXPECT_EQ(s->log[1].tx, "WIZARD");
    EXPECT_EQ(s->log[1].msg, clearing_it("0,00"));
  }
  Result<State> with = create_client(json{{"mode", "import"}, {"csv", kComplete}}, kToday);
  ASSERT_TRUE(with);
  EXPECT_EQ(with->assets.size(), 1u);
}

// Through the wizard as the server runs it, each row beside the transaction that makes its record,
// given the same data on the same client: both refuse it for the same reason, and nothing of the
// row is stored, or both store the same. The partners C-100 (customer) and S1 (supplier) and the
// material M1 exist on both.
struct BesideCase {
  const char* what;
  const char* file;
  std::string text;  // the file, header first
  size_t row;        // the line of the row refused; 0 when both store it
  std::string key;
  const char* tx;  // the transaction given the same data; nullptr where none has the rule
  json params;
  std::string reason;  // without a transaction: the import's own
};

const json kBesideSetup = {
    {"bp", "id;name;roles\nC-100;Rossi;C\nS1;Bianchi;S\n"},
    {"materials", "id;desc;type;uom;price_ctrl;price\nM1;Bulloni;ROH;PC;V;2\n"}};

State through_wizard(const json& files) {
  LangScope keep(Lang::it);
  json csv = kBesideSetup;
  for (const auto& [file, text] : files.items()) csv[file] = text;
  Result<State> s = run_wizard({{"client", "310"}, {"mode", "import"}, {"csv", csv}}, kToday, "it");
  EXPECT_TRUE(s) << s.error();
  return s ? std::move(*s) : State{};
}

// What a client stores, but its log and its token, which differ between two clients made alike.
json stored(State s) {
  s.log.clear();
  s.csrf.clear();
  return json::parse(write_state_json(s));
}

json fb50(const char* gl, double amt) {
  const char* side = amt < 0 ? "H" : "S";
  const char* other = amt < 0 ? "S" : "H";
  const double abs = amt < 0 ? -amt : amt;
  return {{"lines", json::array({{{"gl", gl}, {"dc", side}, {"amt", abs}},
                                 {{"gl", "19900000"}, {"dc", other}, {"amt", abs}}})}};
}

json invoice(const char* bp, const char* gl, double amt) {
  return {{"bp", bp},
          {"tax", "A0"},
          {"lines", json::array({{{"gl", gl}, {"amt", amt}, {"cc", "10101101"}}})}};
}

// The open item of `bp` on `gl` that either road left: what an opening receivable and an invoice
// must agree on.
json partner_item(const State& s, const std::string& gl, const std::string& bp) {
  for (const JDoc& e : s.journal) {
    for (const Line& l : e.lines) {
      if (l.gl == gl && l.bp == bp) return {{"amt", l.amt}, {"due", l.due}, {"company", e.company}};
    }
  }
  return nullptr;
}

TEST(SeedCsvImport, ARowIsCheckedAsItsTransactionChecksIt) {
  const std::string opening = "account;amount;bp;due;text;cc\n";
  const std::string gl = "account;text;type;recon\n";
  const std::string assets = "class;desc;cc;cap_date;acq_value;accum_dep;life_months\n";
  const json as01 = {{"cls", "9999"}, {"desc", "Pressa"}, {"cc", "10101101"}};
  const BesideCase cases[] = {
      {"stock account", "opening", opening + "13100000;100\n", 2, "13100000", "FB50",
       fb50("13100000", 100), ""},
      {"GR/IR without an order", "opening", opening + "21700000;-250\n", 2, "21700000", "FB50",
       fb50("21700000", -250), ""},
      {"output tax", "opening", opening + "22000000;-10\n", 2, "22000000", "FB50",
       fb50("22000000", -10), ""},
      {"input tax", "opening", opening + "12600000;10\n", 2, "12600000", "FB50",
       fb50("12600000", 10), ""},
      {"an account the chart lacks", "opening", opening + "99999999;100\n", 2, "99999999", "FB50",
       fb50("99999999", 100), ""},
      {"after a good row and a blank line", "opening", opening + "11001000;100\n\n13100000;-100\n",
       4, "13100000", "FB50", fb50("13100000", -100), ""},
      {"a partner that does not exist", "opening", opening + "12100000;500;NOBODY\n", 2, "12100000",
       "FB70", invoice("NOBODY", "41000000", 500), ""},
      // BP stored the partner as C-100: both roads find it, and keep the id as stored.
      {"a partner in lower case", "opening", opening + "12100000;300;c-100\n", 0, "12100000",
       "FB70", invoice("c-100", "41000000", 300), ""},
      {"a supplier on receivables", "opening", opening + "12100000;200;S1\n", 2, "12100000", "FB70",
       invoice("S1", "41000000", 200), ""},
      {"a customer on payables", "opening", opening + "21100000;-200;C-100\n", 2, "21100000",
       "FB60", invoice("C-100", "63000000", 200), ""},
      {"a customer's receivable", "opening", opening + "12100000;500;C-100\n33000000;-500\n", 0,
       "12100000", "FB70", invoice("C-100", "41000000", 500), ""},
      {"an unknown type",
       "gl",
       gl + "61700000;Costi vari;XX;\n",
       2,
       "61700000",
       "FS00",
       {{"id", "61700000"}, {"text", "Costi vari"}, {"typ", "XX"}},
       ""},
      {"a type in words",
       "gl",
       gl + "61700000;Costi vari;Balance;\n",
       2,
       "61700000",
       "FS00",
       {{"id", "61700000"}, {"text", "Costi vari"}, {"typ", "Balance"}},
       ""},
      {"no text",
       "gl",
       gl + "61700000;;PL;\n",
       2,
       "61700000",
       "FS00",
       {{"id", "61700000"}, {"text", ""}, {"typ", "PL"}},
       ""},
      {"a secondary cost element",
       "gl",
       gl + "94000000;Allocazione;SEC;\n",
       0,
       "94000000",
       "FS00",
       {{"id", "94000000"}, {"text", "Allocazione"}, {"typ", "SEC"}},
       ""},
      {"an asset class that does not exist", "assets",
       assets + "9999;Pressa;10101101;2020-01-01;1000;;\n", 2, "Pressa", "AS01", as01, ""},
      {"a value below zero",
       "assets",
       assets + "3000;Pressa;10101101;2020-01-01;-1000;;\n",
       2,
       "Pressa",
       nullptr,
       {},
       "Valore di acquisizione -1.000,00 negativo"},
      {"depreciation below zero",
       "assets",
       assets + "3000;Pressa;10101101;2020-01-01;1000;-300;\n",
       2,
       "Pressa",
       nullptr,
       {},
       "Fondo ammortamento -300,00 negativo"},
      {"depreciation above cost",
       "assets",
       assets + "3000;Pressa;10101101;2020-01-01;1000;1500;\n",
       2,
       "Pressa",
       nullptr,
       {},
       "Fondo ammortamento 1.500,00 superiore al valore di acquisizione 1.000,00"},
      {"capitalized after today",
       "assets",
       assets + "3000;Pressa;10101101;2099-01-01;1000;;\n",
       2,
       "Pressa",
       nullptr,
       {},
       "Data di capitalizzazione 2099-01-01 successiva a oggi (2025-06-15)"},
      {"depreciated but never capitalized",
       "assets",
       assets + "3000;Pressa;10101101;;1000;300;\n",
       2,
       "Pressa",
       nullptr,
       {},
       "Data di capitalizzazione mancante: un cespite già ammortizzato è stato capitalizzato"},
      {"a plant that does not exist",
       "stock",
       "material;plant;qty;value\nM1;9999;5;10\n",
       2,
       "M1",
       "MIGO",
       {{"mvt", "561"},
        {"material", "M1"},
        {"plant", "9999"},
        {"sloc", "0001"},
        {"qty", "5"},
        {"value", "10"},
        {"pdate", kToday}},
       ""},
      {"no quantity",
       "stock",
       "material;qty;value\nM1;;10\n",
       2,
       "M1",
       "MIGO",
       {{"mvt", "561"},
        {"material", "M1"},
        {"plant", "1010"},
        {"sloc", "0001"},
        {"qty", ""},
        {"value", "10"},
        {"pdate", kToday}},
       ""},
      {"a material type that does not exist",
       "materials",
       "id;desc;type;uom;price_ctrl;price\nM1;Bulloni;ROH;PC;V;2\nM2;Viti;NOPE;PC;V;1\n",
       3,
       "M2",
       "MM01",
       {{"id", "M2"},
        {"desc", "Viti"},
        {"mtype", "NOPE"},
        {"uom", "PC"},
        {"price_ctrl", "V"},
        {"price", "1"}},
       ""},
      {"a cost center without a profit center",
       "costcenters",
       "id;name;pc\nCC1;Qualità;\n",
       2,
       "CC1",
       "KS01",
       {{"id", "CC1"}, {"name", "Qualità"}, {"pc", ""}, {"company", "1010"}},
       ""},
  };
  const State setup = through_wizard(json::object());
  for (const BesideCase& c : cases) {
    SCOPED_TRACE(c.what);
    const State imported = through_wizard({{c.file, c.text}});
    State beside = setup;
    std::string reason = c.reason;
    if (c.tx != nullptr) {
      LangScope it(Lang::it);
      Result<TxResult> done = run_transaction_as(beside, "IMPORT", kToday, c.tx, c.params);
      ASSERT_EQ(bool(done), c.row == 0) << (done ? done->message : done.error());
      if (!done) reason = done.error();
    }
    const std::string& log = imported.log.back().msg;
    if (c.row == 0) {
      EXPECT_EQ(log.find(", riga "), std::string::npos) << log;
      if (std::string_view(c.file) == "gl") {
        ASSERT_NE(find<GlAccount>(imported, c.key), nullptr);
        EXPECT_EQ(*find<GlAccount>(imported, c.key), *find<GlAccount>(beside, c.key));
      } else {
        const json item = partner_item(imported, c.key, "C-100");
        EXPECT_FALSE(item.is_null());
        EXPECT_EQ(item, partner_item(beside, c.key, "C-100"));
      }
      continue;
    }
    const std::string named =
        c.key.empty() ? fill("{}, riga {}: {}", c.file, std::to_string(c.row), reason)
                      : fill("{}, riga {} ({}): {}", c.file, std::to_string(c.row), c.key, reason);
    EXPECT_NE(log.find(named), std::string::npos) << log << "\nwants: " << named;
    const json kept = stored(setup);
    const json left = stored(imported);
    for (const auto& [list, value] : kept.items()) EXPECT_EQ(left[list], value) << list;
  }
}

}  // namespace
