#include "seed/csv_import.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "model/check.h"
#include "model/lookups.h"
#include "seed/client.h"
#include "seed/csv.h"
#include "support/lang_scope.h"
#include "util/lang.h"

namespace {

using nlohmann::json;

constexpr const char* kToday = "2025-06-15";

State base_client() {
  Result<State> s = create_client(json{{"client", "300"}, {"mode", "empty"}}, kToday);
  EXPECT_TRUE(s) << s.error();
  return s ? std::move(*s) : State{};
}

std::string clearing_it(const std::string& amount) {
  return "Saldo conto transitorio migrazione 19900000 = " + amount +
         " (deve essere zero a migrazione completata)";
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

TEST(SeedCsvImport, FailingRowsAreNamedAndTheRestGoesOn) {
  State s = base_client();
  const json csv = {
      {"costcenters", "id;name;pc\nCCX;;YB110\n"},
      {"bp", "name;roles\nSenza ruolo;\nVerdi;c\n"},
      {"materials", "id;desc;type;price\nM1;;ROH;1\nM2;Bulloni;ROH;10\n"},
      {"stock", "material;qty\nNOPE;5\nM2;5\n"},
      {"assets",
       "class;desc;cc;acq_value;accum_dep\n9999;Fantasma;10101101;100;\n"
       "3100;Scrivania;10101101;1000;200\n"},
  };
  const std::vector<std::string> want = {"KS01 CCX", "BP Senza ruolo", "MM01 M1",
                                         "561 NOPE", "AS91 Fantasma",  clearing_it("-850,00")};
  EXPECT_EQ(import_csv_client(s, csv, kToday), want);
  EXPECT_TRUE(check_state(s)) << check_state(s).error();
  ASSERT_EQ(s.bps.size(), 1u);
  EXPECT_EQ(s.bps[0].name, "Verdi");
  EXPECT_EQ(find<Material>(s, "M1"), nullptr);
  ASSERT_EQ(s.stock.size(), 1u);
  EXPECT_EQ(s.stock[0].mat, "M2");
  ASSERT_EQ(s.assets.size(), 1u);
  EXPECT_EQ(s.assets[0].desc, "Scrivania");
  EXPECT_EQ(s.assets[0].cap_date, kToday);  // none given
}

TEST(SeedCsvImport, NoSectionsImportNothingButTheBalance) {
  const json inputs[] = {
      json::object(),
      json::array({"gl"}),
      json(5),
      json("account;text\n1;x\n"),
      json(nullptr),
      {{"gl", 5}, {"bp", json::array({"name;roles", "A;C"})}, {"opening", {{"a", 1}}}},
      {{"opening", "account;amount\n"}}};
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
  LangScope en(Lang::en);
  State s = base_client();
  EXPECT_EQ(import_csv_client(s, json::object(), kToday),
            std::vector<std::string>{
                "Migration clearing 19900000 balance = 0.00 (must be zero when migration is "
                "complete)"});
}

TEST(SeedCsvImport, NewAccountsAreAddedAndExistingOnesKept) {
  State s = base_client();
  const GlAccount bank = *find<GlAccount>(s, "11001000");
  const json csv = {
      {"gl",
       "Account;Text;Type;Recon\n41900000;Ricavi;pl;\n61600000;Costi;PL;\n"
       "12900000;Crediti diversi;bs;ar\n;Senza numero;BS;\n11001000;Cambiato;PL;AP\n"}};
  (void)import_csv_client(s, csv, kToday);
  struct Want {
    const char* id;
    const char* typ;
    const char* cat;
    const char* recon;
  };
  for (const Want& w : {Want{"41900000", "PL", "11", ""}, Want{"61600000", "PL", "1", ""},
                        Want{"12900000", "BS", "", "AR"}}) {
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
      EXPECT_EQ(msgs.front(), "BP Rossi") << c.roles;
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
      {"11001000;100,004\n33000000;-50.006\n", {100, -50.01, -49.99}},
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
  const Case cases[] = {
      {"opening", "account;amount\n33000000;-10\n11001000;1.234,56 €\n",
       "Opening: Importo o quantità non valida nella riga 2"},
      {"opening", "account;amount\n33000000;-10\n11001000;100-\n",
       "Opening: Importo o quantità non valida nella riga 2"},
      {"opening", "account;amount\n33000000;-10\n11001000;(100)\n",
       "Opening: Importo o quantità non valida nella riga 2"},
      {"opening", "account;amount\n33000000;-10\n11001000;1e307\n",
       "Opening: Importo o quantità non valida nella riga 2"},
      {"materials", "id;type;desc;price\nRM9;ROH;Steel;1e308\n", "MM01 RM9"},
      {"materials", "id;type;desc;price\nRM9;ROH;Steel;10 EUR\n", "MM01 RM9"},
      {"stock", "material;qty\nRM9;1e308\n", "561 RM9"},
      {"stock", "material;qty;value\nRM9;1e-300;1e300\n", "561 RM9"},
      {"stock", "material;qty\nRM9;1,7e305\nRM9;1,7e305\n", "561 RM9"},
      {"bp", "name;roles;credit_limit\nRossi;C;5.000 EUR\n", "BP Rossi"},
  };
  for (const Case& c : cases) {
    State s = base_client();
    json csv = {{c.section, c.text}};
    if (std::string_view(c.section) == "stock") csv["materials"] = material;
    const std::vector<std::string> msgs = import_csv_client(s, csv, kToday);
    ASSERT_GE(msgs.size(), 2u) << c.text;
    EXPECT_EQ(msgs[msgs.size() - 2], c.failed) << c.text;
    EXPECT_TRUE(check_state(s)) << c.text << check_state(s).error();
  }
}

// Either every opening balance posts or none does, and the reason is reported.
TEST(SeedCsvImport, RefusedOpeningPostsNothing) {
  State probe = base_client();
  const std::string no_account = "Opening: " + require<GlAccount>(probe, "").error();
  const std::string no_customer = "Opening: Il conto riconciliazione 12100000 richiede un cliente";
  struct Case {
    const char* rows;
    std::string message;
  };
  const Case cases[] = {
      {"11001000;100;;\n;-100;;\n", no_account},
      {"11001000;100;;\n12100000;-100;;\n", no_customer},
      // A due date that is no date would give an open item that no report can age.
      {"11001000;100;;\n12100000;-100;C1;domani\n",
       "Opening: Data non valida 'domani' (formato AAAA-MM-GG)"},
      // Nor would the rows beside an amount that cannot be read be the whole opening.
      {"11001000;100;;\n12100000;1.234,56 €;C1;\n",
       "Opening: Importo o quantità non valida nella riga 2"},
      // A balance on inventory would be a value without stock.
      {"11001000;-100;;\n13100000;100;;\n",
       "Opening: il conto 13100000 è un conto di magazzino: lo stock si importa con le righe "
       "dello stock (561)"},
  };
  for (const Case& c : cases) {
    State s = base_client();
    const json csv = {{"bp", "id;name;roles\nC1;Rossi;C\n"},
                      {"opening", std::string("account;amount;bp;due\n") + c.rows}};
    const std::vector<std::string> msgs = import_csv_client(s, csv, kToday);
    EXPECT_EQ(msgs, (std::vector<std::string>{c.message, clearing_it("0,00")})) << c.rows;
    EXPECT_TRUE(s.journal.empty()) << c.rows;
  }
}

// Values that cannot be taken over leave the asset as AS01 made it, and the row is named.
TEST(SeedCsvImport, AssetWhoseValuesCannotPostIsReported) {
  const char* header = "class;desc;cc;acq_value;accum_dep;cap_date\n";
  {
    State s = base_client();
    const json csv = {{"assets", std::string(header) + "3000;Pressa;10101101;100;;31/12/2020\n"}};
    EXPECT_EQ(import_csv_client(s, csv, kToday),
              (std::vector<std::string>{"AS91 Pressa", clearing_it("0,00")}));
    ASSERT_EQ(s.assets.size(), 1u);
    EXPECT_EQ(s.assets[0].acq, 0);
    EXPECT_EQ(s.assets[0].cap_date, "");
  }
  {
    State s = base_client();
    find<GlAccount>(s, "16000000")->blocked = true;
    const json csv = {{"assets", std::string(header) + "3000;Pressa;10101101;100;;\n"}};
    EXPECT_EQ(import_csv_client(s, csv, kToday),
              (std::vector<std::string>{"AS91 Pressa", clearing_it("0,00")}));
    ASSERT_EQ(s.assets.size(), 1u);
    EXPECT_EQ(s.assets[0].acq, 0);
    EXPECT_TRUE(s.journal.empty());
  }
}

TEST(SeedCsvImport, ClearingBalanceSpeaksTheThreadsLanguage) {
  const json csv = {
      {"materials", "id;desc;type;price\nRM900;Lamiera;ROH;12,5\n"},
      {"stock", "material;qty;value\nRM900;48;600\n"},
      {"assets", "class;desc;cc;acq_value;accum_dep\n3000;Pressa;10101101;85000;25500\n"}};
  {
    State s = base_client();
    EXPECT_EQ(import_csv_client(s, csv, kToday).back(), clearing_it("-60.100,00"));
  }
  LangScope en(Lang::en);
  State s = base_client();
  EXPECT_EQ(import_csv_client(s, csv, kToday).back(),
            "Migration clearing 19900000 balance = -60,100.00 (must be zero when migration is "
            "complete)");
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

}  // namespace
