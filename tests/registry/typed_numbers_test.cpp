// What a student types in a number field, in Italian and in English, through the users' runner:
// stored as the number that language writes that way, or refused naming the field, and never a
// 0 posted with a success message. A field the catalog marks required is required whoever sends
// the request, and a quantity is read to the three decimals of stock before anything is valued.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "registry/run.h"
#include "seed/csv_import.h"
#include "support/lang_scope.h"
#include "support/pp_client.h"
#include "support/tx_fixture.h"

namespace typed_numbers {

using mm_test::kToday;
using nlohmann::json;

Result<TxRun> run(State& s, std::string_view code, const json& params) {
  return run_transaction(s, fixture::user("ADMIN", {"SAP_ALL"}), code, params, kToday,
                         std::string(kToday) + "T10:00:00");
}

double stock_of(const State& s, std::string_view mat) {
  double qty = 0;
  for (const Stock& st : s.stock)
    if (st.mat == mat) qty += st.qty;
  return qty;
}

// A typed text in one field of one transaction, and where the number it gives is stored.
enum class Field { kFb50Amount, kMm01Price, kMigoQty };

json params_with(Field f, const std::string& text) {
  switch (f) {
    case Field::kFb50Amount:
      return {{"lines",
               json::array({{{"gl", "63000000"}, {"dc", "S"}, {"amt", text}, {"cc", "10101101"}},
                            {{"gl", "11001000"}, {"dc", "H"}, {"amt", text}}})}};
    case Field::kMm01Price:
      return {{"mtype", "ROH"}, {"desc", "Bolt"}, {"price", text}};
    case Field::kMigoQty:
      return {{"mvt", "561"}, {"material", "RM101"}, {"qty", text}};
  }
  return {};
}

const char* code_of(Field f) {
  switch (f) {
    case Field::kFb50Amount:
      return "FB50";
    case Field::kMm01Price:
      return "MM01";
    case Field::kMigoQty:
      return "MIGO";
  }
  return "";
}

double stored(const State& s, Field f) {
  switch (f) {
    case Field::kFb50Amount:
      return s.journal.back().lines.at(0).amt_dc;
    case Field::kMm01Price:
      return s.materials.back().std;
    case Field::kMigoQty:
      return stock_of(s, "RM101");
  }
  return 0;
}

TEST(TypedNumbers, EachTextIsStoredAsItsLanguageWritesItOrRefusedNamingTheField) {
  struct Case {
    Field field;
    Lang lang;
    const char* text;
    double value;         // stored, when `refusal` is empty
    std::string refusal;  // the message otherwise
  };
  const std::string bad_amount_en = "Invalid amount or quantity in line item 1, field 'Amount': ";
  const std::string bad_amount_it = "Importo o quantità non valida nella riga 1, campo 'Importo': ";
  const Case cases[] = {
      // A single mark and three digits: the language's own mark groups thousands.
      {Field::kFb50Amount, Lang::en, "1,234.56", 1234.56, ""},
      {Field::kFb50Amount, Lang::it, "1.234,56", 1234.56, ""},
      {Field::kFb50Amount, Lang::it, "1.500", 1500, ""},
      {Field::kFb50Amount, Lang::it, "1.234", 1234, ""},
      {Field::kFb50Amount, Lang::en, "1,500", 1500, ""},
      {Field::kFb50Amount, Lang::it, "1,500", 1.5, ""},
      {Field::kFb50Amount, Lang::en, "1.500", 1.5, ""},
      {Field::kMm01Price, Lang::en, "1,234.56", 1234.56, ""},
      {Field::kMm01Price, Lang::it, "1.000", 1000, ""},
      {Field::kMigoQty, Lang::en, "1,234.56", 1234.56, ""},
      {Field::kMigoQty, Lang::en, "1,000", 1000, ""},
      {Field::kMigoQty, Lang::it, "1,000", 1, ""},
      // Other than three digits after a single mark, it is the decimal mark in either language.
      {Field::kFb50Amount, Lang::en, "1234.5", 1234.5, ""},
      {Field::kFb50Amount, Lang::en, "1234,5", 1234.5, ""},
      {Field::kFb50Amount, Lang::it, "1234.5", 1234.5, ""},
      {Field::kFb50Amount, Lang::it, "+5", 5, ""},
      {Field::kFb50Amount, Lang::it, ".5", 0.5, ""},
      // Both marks: the last is the decimal mark, the other groups by threes.
      {Field::kFb50Amount, Lang::it, "1.234.567,89", 1234567.89, ""},
      {Field::kFb50Amount, Lang::it, "1,234,567.89", 1234567.89, ""},
      {Field::kFb50Amount, Lang::it, "1.234.567", 1234567, ""},
      // Texts that are no number, in the language they were typed in.
      {Field::kFb50Amount, Lang::en, "€ 100", 0, bad_amount_en + "€ 100"},
      {Field::kFb50Amount, Lang::en, "100 €", 0, bad_amount_en + "100 €"},
      {Field::kFb50Amount, Lang::en, "$100", 0, bad_amount_en + "$100"},
      {Field::kFb50Amount, Lang::it, "100EUR", 0, bad_amount_it + "100EUR"},
      {Field::kFb50Amount, Lang::it, "1_000", 0, bad_amount_it + "1_000"},
      {Field::kFb50Amount, Lang::en, "1.234.567", 0, bad_amount_en + "1.234.567"},
      {Field::kFb50Amount, Lang::it, "1,234,567", 0, bad_amount_it + "1,234,567"},
      {Field::kFb50Amount, Lang::en, "1234,567", 0, bad_amount_en + "1234,567"},
      {Field::kMm01Price, Lang::en, "€ 10", 0, "Invalid amount or quantity in field 'Price': € 10"},
      {Field::kMigoQty, Lang::it, "2 pz", 0,
       "Importo o quantità non valida nel campo 'Quantità': 2 pz"},
      // Empty, where the catalog requires the field, is missing; a price is never below 0.
      {Field::kFb50Amount, Lang::en, "", 0, "Fill in required entry field 'Amount'"},
      {Field::kMm01Price, Lang::it, " ", 0, "Inserire un valore nel campo obbligatorio 'Prezzo'"},
      {Field::kMm01Price, Lang::en, "-10", 0, "A price cannot be negative"},
      {Field::kMm01Price, Lang::en, "0", 0, ""},
  };
  for (const Case& c : cases) {
    const std::string where =
        std::string(code_of(c.field)) + " " + c.text + (c.lang == Lang::it ? " (it)" : " (en)");
    LangScope lang(c.lang);
    State s = mm_test::client();
    const State before = s;
    Result<TxRun> r = run(s, code_of(c.field), params_with(c.field, c.text));
    if (c.refusal.empty()) {
      ASSERT_TRUE(r) << where << ": " << r.error();
      EXPECT_DOUBLE_EQ(stored(s, c.field), c.value) << where;
    } else {
      ASSERT_FALSE(r) << where;
      EXPECT_EQ(r.error(), c.refusal) << where;
      EXPECT_EQ(s, before) << where;
    }
  }
}

// Each of these took the empty field as 0 and saved; the same request with the number given is
// the control.
TEST(TypedNumbers, ARequiredNumberLeftEmptyIsMissingWhoeverSendsIt) {
  LangScope en(Lang::en);
  struct Case {
    const char* code;
    json params;
    const char* key;  // the number left empty, at the top or in the first line of `lines`
    const char* lines;
    std::string refusal;
  };
  const json rent = json::array({{{"gl", "63000000"}, {"dc", "S"}, {"amt", 10}, {"cc", "10101101"}},
                                 {{"gl", "11001000"}, {"dc", "H"}, {"amt", 10}}});
  const Case cases[] = {
      {"FB50", {{"lines", rent}}, "amt", "lines", "Fill in required entry field 'Amount'"},
      {"CS01",
       {{"mat", "FG101"}, {"comps", json::array({{{"mat", "RM101"}, {"qty", 2}}})}},
       "qty",
       "comps",
       "Fill in required entry field 'Quantity'"},
      {"CA01",
       {{"mat", "FG101"}, {"ops", json::array({{{"cc", "1010PROD"}, {"act", "LAB"}, {"hrs", 1}}})}},
       "hrs",
       "ops",
       "Fill in required entry field 'Hours per unit'"},
      {"KP26",
       {{"cc", "1010PROD"}, {"act", "LAB"}, {"rate", 50}},
       "rate",
       "",
       "Fill in required entry field 'Price'"},
      {"KP06",
       {{"cc", "10101101"}, {"gl", "63000000"}, {"amount", 500}},
       "amount",
       "",
       "Fill in required entry field 'Amount'"},
      {"MM01",
       {{"mtype", "ROH"}, {"desc", "Bolt"}, {"price", 2}},
       "price",
       "",
       "Fill in required entry field 'Price'"},
  };
  for (const Case& c : cases) {
    const State start = pp_test::production_client();
    for (const json& empty : {json(""), json(" "), json(nullptr), json(true)}) {
      json p = c.params;
      json& holder = *c.lines ? p[c.lines][0] : p;
      if (empty.is_null()) {
        holder.erase(c.key);
      } else {
        holder[c.key] = empty;
      }
      State s = start;
      Result<TxRun> r = run(s, c.code, p);
      ASSERT_FALSE(r) << c.code << " " << p;
      EXPECT_EQ(r.error(), c.refusal) << c.code << " " << p;
      EXPECT_EQ(s, start) << c.code;
    }
    State s = start;
    Result<TxRun> control = run(s, c.code, c.params);
    EXPECT_TRUE(control) << c.code << ": " << control.error();
  }
  // Without its ledger, FB50L's entry would belong to every ledger.
  State s = pp_test::production_client();
  EXPECT_EQ(run(s, "FB50L", {{"lines", rent}}).error(), "Fill in required entry field 'Ledger'");
  EXPECT_TRUE(run(s, "FB50L", {{"ledger", "2L"}, {"lines", rent}}));
}

// A 561 of 1.0004 at a standard price of 1,000 once stored stock of 1.000, a material document
// of 1.0004 and an inventory value of 1,000.40. Read to three decimals first, the three agree,
// by every road; a quantity that rounds to nothing moves nothing.
TEST(TypedNumbers, AQuantityIsReadToThreeDecimalsBeforeItIsValued) {
  LangScope en(Lang::en);
  State start = mm_test::client();
  ASSERT_TRUE(
      run(start, "MM01", {{"id", "FG9"}, {"mtype", "FERT"}, {"desc", "Press"}, {"price", 1000}}));
  struct Case {
    const char* road;
    json qty;
    double stored;  // 0: refused, nothing moved
  };
  const Case cases[] = {
      {"MIGO", "1.0004", 1}, {"MIGO", 1.0004, 1},     {"MIGO", "1.0005", 1.001},
      {"MIGO", "0.0001", 0}, {"import", "1.0004", 1}, {"import", "0.0001", 0},
  };
  for (const Case& c : cases) {
    const std::string where = std::string(c.road) + " " + c.qty.dump();
    State s = start;
    if (std::string_view(c.road) == "MIGO") {
      Result<TxRun> r = run(s, "MIGO", {{"mvt", "561"}, {"material", "FG9"}, {"qty", c.qty}});
      EXPECT_EQ(r.has_value(), c.stored > 0) << where;
    } else {
      import_csv_client(s, {{"stock", "material;qty\nFG9;" + c.qty.get<std::string>() + "\n"}},
                        kToday);
    }
    EXPECT_DOUBLE_EQ(stock_of(s, "FG9"), c.stored) << where;
    if (c.stored == 0) {
      EXPECT_EQ(s.matdocs.size(), start.matdocs.size()) << where;
      continue;
    }
    ASSERT_EQ(s.matdocs.size(), start.matdocs.size() + 1) << where;
    EXPECT_DOUBLE_EQ(s.matdocs.back().items.at(0).qty, c.stored) << where;
    EXPECT_DOUBLE_EQ(s.matdocs.back().items.at(0).amt, c.stored * 1000) << where;
    EXPECT_DOUBLE_EQ(s.journal.back().lines.at(0).amt_dc, c.stored * 1000) << where;
  }
}

}  // namespace typed_numbers
