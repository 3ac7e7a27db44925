/*
 * Creates materials with MM01 on a seeded client and checks the stored record, the explanatory
 * lines and the number counters. The material type decides id prefix, valuation class, inventory
 * account and default price control; a typed id or price control takes precedence. Ids are drawn
 * from counters in s.numbers, one for each prefix, which typed ids can also move forward, so
 * drawing, typing and reloading are tested against each other. Refused calls run on a copy that
 * must still equal its start.
 */
#include "mm/materials.h"

#include <gtest/gtest.h>

#include "engine/numbers.h"
#include "model/reader.h"
#include "model/writer.h"
#include "support/mm_client.h"

namespace {

using namespace mm_test;

// Each case starts from a fresh client, so each range begins at 101. The entries fert and Hawa
// show that letter case does not matter, which is why the expected text is built from the stored
// type and not from the typed one.
TEST(Mm01, EachMaterialTypeGetsItsPrefixValuationClassAndPriceControl) {
  LangScope en(Lang::en);
  struct Case {
    const char *mtype, *id, *vclass, *ctrl, *account;
  };
  const Case cases[] = {
      {"ROH", "RM101", "3000", "V", "13100000"},
      {"HALB", "SG101", "7900", "S", "13250000"},
      {"fert", "FG101", "7920", "S", "13200000"},
      {"Hawa", "TG101", "3100", "V", "13300000"},
  };
  for (const Case& c : cases) {
    State s = fi_client::seeded();
    Result<TxResult> r = run(s, "MM01", {{"mtype", c.mtype}, {"desc", "Part"}, {"price", 4}});
    ASSERT_TRUE(r) << c.mtype << ": " << r.error();
    EXPECT_EQ(r->message, fill("Material {} created", c.id));
    EXPECT_EQ(r->docs, (std::vector<DocLink>{{"MAT", c.id}}));
    EXPECT_EQ(r->calc.at(0),
              fill("Type {} → valuation class {} → inventory account {} (account determination "
                   "OBYC, key BSX)",
                   s.materials.back().mtype, c.vclass, c.account));
    const Material& m = s.materials.back();
    EXPECT_EQ(m.id, c.id);
    EXPECT_EQ(m.vclass, c.vclass);
    EXPECT_EQ(m.price_ctrl, c.ctrl);
    // The counter's key is MAT/ plus the first two letters of the id, and it holds the last number
    // given out, so RM101 leaves 101 and not 102.
    EXPECT_EQ(s.numbers.at(fill("MAT/{}", std::string(c.id).substr(0, 2))), 101u);
  }
}

TEST(Mm01, StoresTheEnteredValuesWithTheirDefaults) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  // Values are normalized on entry: the id goes to capitals, 12.345 becomes 12.35 and 20.005
  // becomes 20.01, while the group stays as typed. The entered S replaces the V that ROH gets by
  // default; the unit and pc, not entered, become PC and YB110.
  Result<TxResult> r = run(s, "MM01",
                           {{"mtype", "ROH"},
                            {"id", "bolt-8"},
                            {"desc", "Bolt M8"},
                            {"price", "12.345"},
                            {"sales", 20.005},
                            {"price_ctrl", "s"},
                            {"group", "fasteners"}});
  ASSERT_TRUE(r) << r.error();
  Material expected{"BOLT-8", "Bolt M8", "ROH",  "PC",    "S",        12.35,
                    12.35,    20.01,     "3000", "YB110", "fasteners"};
  EXPECT_EQ(s.materials.back(), expected);
  EXPECT_EQ(r->calc.at(1),
            "Price control S: fixed standard price, differences go to price differences");
  EXPECT_EQ(s.numbers.count("MAT/RM"), 0u);  // a typed id draws no number

  // A numeric id becomes text, and a price of 0 counts as entered, unlike the blank price refused
  // further down.
  ASSERT_TRUE(run(s, "MM01",
                  {{"mtype", "HALB"},
                   {"id", 4711},
                   {"desc", "Frame"},
                   {"uom", "kg"},
                   {"price", "0"},
                   {"pc", "YB120"},
                   {"price_ctrl", "v"}}));
  const Material& m = s.materials.back();
  EXPECT_EQ(m.id, "4711");
  EXPECT_EQ(m.uom, "KG");
  EXPECT_EQ(m.pc, "YB120");
  EXPECT_EQ(m.price_ctrl, "V");
  EXPECT_EQ(m.std, 0);
  EXPECT_EQ(run(s, "MM01", {{"mtype", "HALB"}, {"desc", "Nut"}, {"price", 1}, {"price_ctrl", "V"}})
                ->calc.at(1),
            "Price control V: moving average price, recalculated at each goods receipt");
}

TEST(Mm01, NumbersEachTypeInItsOwnRangeAndPassesOverTypedIds) {
  State s = fi_client::seeded();
  // Returns the new id or the error text, so a failed creation shows its message in the
  // comparison.
  auto create = [&](const char* mtype, std::string id = "") {
    json p = {{"mtype", mtype}, {"desc", "x"}, {"price", 1}};
    if (!id.empty()) p["id"] = id;
    Result<TxResult> r = run(s, "MM01", p);
    return r ? r->docs.at(0).id : r.error();
  };
  EXPECT_EQ(create("ROH"), "RM101");
  EXPECT_EQ(create("HAWA"), "TG101");
  EXPECT_EQ(create("ROH"), "RM102");
  // Ids typed by hand that the range would hand out next are passed over, not run into.
  EXPECT_EQ(create("ROH", "rm103"), "RM103");
  EXPECT_EQ(create("ROH", "RM104"), "RM104");
  EXPECT_EQ(create("ROH"), "RM105");
  EXPECT_EQ(create("ROH"), "RM106");
  // RM103 and RM104 were typed, so the draws gave 101, 102, 105 and 106, and the counter ends on
  // the last of them.
  EXPECT_EQ(s.numbers.at("MAT/RM"), 106u);
}

// What a client reads back is what it saved: a material or partner typed past its range's
// counter moves the counter when it is made, as a load of the file would, so the next number is
// the same before and after a restart and the load moves nothing.
TEST(Mm01, ATypedIdPastTheCounterMovesItAsARestartWould) {
  State s = fi_client::seeded();
  ASSERT_TRUE(run(s, "MM01", {{"mtype", "ROH"}, {"id", "RM650"}, {"desc", "x"}, {"price", 1}}));
  ASSERT_TRUE(run(s, "BP", {{"id", "10300050"}, {"name", "Typed"}, {"cust", true}}));
  // Copied before the reload, so the comparison shows that raise_counters finds nothing to raise:
  // typing RM650 and 10300050 had already moved both counters.
  const auto counters = s.numbers;
  Result<State> restarted = read_state(write_state_json(s));
  ASSERT_TRUE(restarted) << restarted.error();
  raise_counters(*restarted);
  EXPECT_EQ(restarted->numbers, counters);
  // The live and the reloaded state each create one more of both kinds. Getting RM651 and 10300051
  // twice shows that a restart does not change the numbering.
  for (State* t : {&s, &*restarted}) {
    EXPECT_EQ(run(*t, "MM01", {{"mtype", "ROH"}, {"desc", "y"}, {"price", 1}})->docs.at(0).id,
              "RM651");
    EXPECT_EQ(run(*t, "BP", {{"name", "Drawn"}, {"cust", true}})->docs.at(0).id, "10300051");
  }
}

TEST(Mm01, RefusalsChangeNothing) {
  State s = fi_client::seeded();
  // Gives the duplicate cases an id to run into; the typed rm9 also shows that capitals are
  // applied before ids are compared.
  ASSERT_TRUE(run(s, "MM01", {{"mtype", "ROH"}, {"id", "RM9"}, {"desc", "x"}, {"price", 1}}));
  struct Case {
    json params;
    const char *it, *en;
  };
  // All cases but one break a single field, so the message can come from that field alone. The
  // exception has a duplicate id and no description, which pins the order of the two checks.
  const Case cases[] = {
      {{{"mtype", "FER"}, {"desc", "x"}, {"price", 1}},
       "Tipo materiale: ROH (materia prima), HALB (semilavorato), FERT (prodotto finito), HAWA "
       "(merce)",
       "Material type: ROH (raw), HALB (semi-finished), FERT (finished), HAWA (trading goods)"},
      {{{"desc", "x"}, {"price", 1}},
       "Tipo materiale: ROH (materia prima), HALB (semilavorato), FERT (prodotto finito), HAWA "
       "(merce)",
       "Material type: ROH (raw), HALB (semi-finished), FERT (finished), HAWA (trading goods)"},
      {{{"mtype", "HAWA"}, {"id", "rm9"}, {"desc", "x"}, {"price", 1}},
       "Materiale RM9 esiste già",
       "Material RM9 already exists"},
      {{{"mtype", "ROH"}, {"desc", "  "}, {"price", 1}},
       "Inserire un valore nel campo obbligatorio 'Descrizione'",
       "Fill in required entry field 'Description'"},
      // Nothing but S and V: any other control was half valued as a moving price.
      {{{"mtype", "ROH"}, {"desc", "x"}, {"price", 1}, {"price_ctrl", "X"}},
       "Controllo prezzo: S (prezzo standard) o V (prezzo medio mobile)",
       "Price control: S (standard price) or V (moving average price)"},
      // The description is checked after the id, so a duplicate wins over a missing text.
      {{{"mtype", "ROH"}, {"id", "RM9"}, {"price", 1}},
       "Materiale RM9 esiste già",
       "Material RM9 already exists"},
      // Stock is valued at the price: none, a text that is no number or one below 0 is refused.
      {{{"mtype", "ROH"}, {"desc", "x"}, {"price", " "}},
       "Inserire un valore nel campo obbligatorio 'Prezzo'",
       "Fill in required entry field 'Price'"},
      {{{"mtype", "ROH"}, {"desc", "x"}, {"price", "€ 10"}},
       "Importo o quantità non valida nel campo 'Prezzo': € 10",
       "Invalid amount or quantity in field 'Price': € 10"},
      {{{"mtype", "ROH"}, {"desc", "x"}, {"price", -10}},
       "Il prezzo non può essere negativo",
       "A price cannot be negative"},
      {{{"mtype", "ROH"}, {"desc", "x"}, {"price", 10}, {"sales", "-1"}},
       "Il prezzo non può essere negativo",
       "A price cannot be negative"},
  };
  for (const Case& c : cases) {
    for (Lang lang : {Lang::it, Lang::en}) {
      LangScope scope(lang);
      // A copy for each case and language keeps the runs independent. The comparison covers the
      // whole state, so a refused creation may not use up a number either.
      State t = s;
      Result<TxResult> r = run(t, "MM01", c.params);
      ASSERT_FALSE(r) << c.params;
      EXPECT_EQ(r.error(), lang == Lang::it ? c.it : c.en);
      EXPECT_TRUE(t == s) << c.params;
    }
  }
}

TEST(Mm01, SpeaksItalian) {
  LangScope it(Lang::it);
  State s = fi_client::seeded();
  Result<TxResult> r = run(s, "MM01", {{"mtype", "FERT"}, {"desc", "Pompa"}, {"price", "1.500"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "Materiale FG101 creato");
  // Compares the complete list, so an extra or missing line fails as well as a wrong text.
  EXPECT_EQ(r->calc,
            (std::vector<std::string>{
                "Tipo FERT → classe di valorizzazione 7920 → conto magazzino 13200000 "
                "(determinazione conti OBYC, chiave BSX)",
                "Controllo prezzo S: prezzo standard fisso, le differenze vanno a differenze "
                "prezzo"}));
}

}  // namespace
