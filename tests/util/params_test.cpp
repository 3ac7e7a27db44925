#include "util/params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "support/lang_scope.h"

// Records are written with designated initializers: the fields left out keep their zero values.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using nlohmann::json;

TEST(ParamsText, ReadsEveryKindOfValueAsText) {
  json p = {{"s", "  A100 "},
            {"i", 5},
            {"neg", -5},
            {"u", 18446744073709551615ULL},
            {"f", 12.5},
            {"whole", 3.0},
            {"t", true},
            {"n", nullptr},
            {"a", json::array({1})},
            {"o", json::object()},
            {"nbsp", "\xc2\xa0x\xc2\xa0"}};
  struct Case {
    const char* key;
    const char* text;
  };
  const Case cases[] = {
      {"s", "A100"}, {"i", "5"},       {"neg", "-5"},   {"u", "18446744073709551615"},
      {"f", "12.5"}, {"whole", "3.0"}, {"t", "true"},   {"n", ""},
      {"a", ""},     {"o", ""},        {"missing", ""}, {"nbsp", "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(json_text(p, c.key), c.text) << c.key;
  EXPECT_EQ(json_text(json::array({"x"}), "s"), "");
  EXPECT_EQ(json_text(json("text"), "s"), "");
  // What reads as empty takes the default; anything else is the text.
  for (const char* key : {"n", "a", "missing", "o"}) EXPECT_EQ(text_param(p, key, "D"), "D") << key;
  EXPECT_EQ(text_param(json{{"s", " \t"}}, "s", "D"), "D");
  EXPECT_EQ(text_param(p, "s", "D"), "A100");
  EXPECT_EQ(text_param(p, "i", "D"), "5");
}

TEST(ParamsFlag, AcceptsTheFixedSpellingsOnly) {
  struct Case {
    json value;
    bool flag;
  };
  const Case cases[] = {
      {json(true), true},   {json(false), false},   {json(2), true},
      {json(0), false},     {json(0.5), true},      {json(0.0), false},
      {json("1"), true},    {json("X"), true},      {json("x"), true},
      {json("on"), true},   {json("true"), true},   {json("TRUE"), false},
      {json(" on"), false}, {json("yes"), false},   {json("0"), false},
      {json("no"), false},  {json(nullptr), false}, {json::array({1}), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(json_flag(json{{"f", c.value}}, "f"), c.flag) << c.value.dump();
  }
  EXPECT_FALSE(json_flag(json::object(), "f"));
}

// A typed text reads as its language writes numbers; a text that fits no form is no number
// (nullopt), never 0. NaN stands for "the infinity or NaN it names", which the caller refuses.
TEST(ReadAmountText, ReadsEachTextAsItsLanguageWritesIt) {
  constexpr double kNone = -999;  // no number
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* text;
    double it;
    double en;
  };
  const Case cases[] = {
      // One mark and three digits: the language's thousands mark groups, the other is decimal.
      {"1.500", 1500, 1.5},
      {"1,500", 1.5, 1500},
      {"-12.345", -12345, -12.345},
      {"1234.500", kNone, 1234.5},  // a first group of four digits groups nothing
      {"1234,500", 1234.5, kNone},
      {".500", 0.5, 0.5},
      {"0.500", 0.5, 0.5},  // no one groups a leading zero
      {"-0,250", -0.25, -0.25},
      {"0.234.567", kNone, kNone},
      {"0.234,5", kNone, kNone},
      // Any other single mark is the decimal mark in either language.
      {"1,5", 1.5, 1.5},
      {"1234.56", 1234.56, 1234.56},
      {"1234,56", 1234.56, 1234.56},
      {"0,0001", 0.0001, 0.0001},
      {"12.", 12, 12},
      // Both marks: the last is the decimal mark, the other groups by threes.
      {"1.234,56", 1234.56, 1234.56},
      {"1,234.56", 1234.56, 1234.56},
      {" 1 234,50 ", 1234.5, 1234.5},
      {"1.234.567,89", 1234567.89, 1234567.89},
      {"1,23.45", kNone, kNone},
      {"1.234,5,6", kNone, kNone},
      // The same mark again only groups, the language's own way.
      {"1.234.567", 1234567, kNone},
      {"1,234,567", kNone, 1234567},
      {"1.23.456", kNone, kNone},
      // Signs and exponents.
      {"-3.7", -3.7, -3.7},
      {"+4", 4, 4},
      {"1e3", 1000, 1000},
      {"1e400", kInf, kInf},
      {"-1e400", -kInf, -kInf},
      {"1e-400", 0, 0},
      {"inf", kInf, kInf},
      // Texts that are no number.
      {"€ 100", kNone, kNone},
      {"100 €", kNone, kNone},
      {"$100", kNone, kNone},
      {"100EUR", kNone, kNone},
      {"1_000", kNone, kNone},
      {"12abc", kNone, kNone},
      {"abc", kNone, kNone},
      {"1\t000", kNone, kNone},
      {"1.2.3", kNone, kNone},
      {"+-1", kNone, kNone},
      {"-", kNone, kNone},
      {"1e", kNone, kNone},
      {"", kNone, kNone},
      {"   ", kNone, kNone},
  };
  for (const auto& c : cases) {
    for (const auto& [lang, want] : {std::pair{Lang::it, c.it}, std::pair{Lang::en, c.en}}) {
      std::optional<double> got = read_amount_text(c.text, lang);
      const std::string where = std::string(c.text) + (lang == Lang::it ? " (it)" : " (en)");
      if (want == kNone) {
        EXPECT_FALSE(got) << where << " read as " << got.value_or(0);
      } else {
        ASSERT_TRUE(got) << where;
        EXPECT_DOUBLE_EQ(*got, want) << where;
      }
    }
  }
  EXPECT_TRUE(std::isnan(*read_amount_text("NaN", Lang::it)));
}

// The integration protocols write numbers one plain way, whatever the language.
TEST(ReadPlainNumber, TakesOnlyThePointAsDecimalMark) {
  LangScope it(Lang::it);
  EXPECT_DOUBLE_EQ(*read_plain_number("1.500"), 1.5);
  EXPECT_DOUBLE_EQ(*read_plain_number("-2.5e3"), -2500);
  for (const char* text : {"1,5", "1.234,56", "1,234.56", "1.234.567", "€ 100", ""}) {
    EXPECT_FALSE(read_plain_number(text)) << text;
  }
}

TEST(ParamsNumber, ReadsTextsAndNumbers) {
  json p = {{"t", "1.234,5"}, {"i", 7}, {"f", -2.5}, {"b", true}, {"blank", " "}};
  EXPECT_DOUBLE_EQ(*number_param(p, "t"), 1234.5);
  EXPECT_DOUBLE_EQ(*number_param(p, "i"), 7);
  EXPECT_DOUBLE_EQ(*number_param(p, "f"), -2.5);
  EXPECT_DOUBLE_EQ(*number_param(p, "b"), 0);
  EXPECT_DOUBLE_EQ(*number_param(p, "blank"), 0);
  EXPECT_DOUBLE_EQ(*number_param(p, "missing"), 0);
  EXPECT_DOUBLE_EQ(*qty_param(json{{"qty", "1,0004"}}, "qty"), 1.0);
  EXPECT_DOUBLE_EQ(*line_qty_param(json{{"qty", 0.0005}}, "qty", 1), 0.001);
}

TEST(ParamsNumber, RefusesATextThatIsNoNumberNamingTheField) {
  const json p = {{"amt", " € 100 "}, {"qty", "1_000"}, {"zz", "x"}};
  EXPECT_EQ(number_param(p, "amt").error(),
            "Importo o quantità non valida nel campo 'Importo': € 100");
  EXPECT_EQ(line_number_param(p, "qty", 2).error(),
            "Importo o quantità non valida nella riga 2, campo 'Quantità': 1_000");
  LangScope en(Lang::en);
  EXPECT_EQ(qty_param(p, "qty").error(), "Invalid amount or quantity in field 'Quantity': 1_000");
  EXPECT_EQ(number_param(p, "zz").error(), "Invalid amount or quantity in field 'zz': x");
  EXPECT_EQ(number_text("1,5", "Amount").error(),
            "Invalid amount or quantity in field 'Amount': 1,5");
  EXPECT_DOUBLE_EQ(*number_text(" ", "Amount"), 0);
  EXPECT_DOUBLE_EQ(*number_text("1.500", "Amount"), 1.5);
}

// Rounding to cents or to three decimals multiplies first: a value near the largest double is
// finite as read and infinite once rounded, and the client file would then hold null.
TEST(ParamsNumber, RefusesWhatNoRoundingKeepsFinite) {
  struct Case {
    json value;
    bool stored;
  };
  const Case cases[] = {
      {json(1e307), false},    {json("1e307"), false}, {json(1e308), false},
      {json("-1e306"), false}, {json("inf"), false},   {json("-Infinity"), false},
      {json("NaN"), false},    {json("1e400"), false}, {json(1.7e305), true},
      {json("1e305"), true},   {json("1e-300"), true}, {json("1e-400"), true},
      {json(-2.5e-308), true},
  };
  for (const Case& c : cases) {
    Result<double> r = number_param(json{{"v", c.value}}, "v");
    EXPECT_EQ(r.has_value(), c.stored) << c.value.dump();
    if (r) {
      EXPECT_TRUE(storable_number(*r)) << c.value.dump();
    }
  }
  EXPECT_EQ(line_number_param(json{{"qty", 1e306}}, "qty", 3).error(),
            "Importo o quantità non valida nella riga 3");
}

TEST(ParamsNumber, RefusalNamesTheValueAsGiven) {
  LangScope en(Lang::en);
  EXPECT_EQ(number_param(json{{"v", "1e307"}}, "v").error(), "Invalid amount or quantity: 1e307");
  EXPECT_EQ(number_param(json{{"v", 1e308}}, "v").error(), "Invalid amount or quantity: 1e+308");
}

// One rule for every whole number: a number whose fraction is 0 is that number, in whatever form it
// comes; what is no whole number is refused, never read as the default.
TEST(ParamsWhole, TakesAWholeNumberInEveryFormAndRefusesTheRest) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  struct Case {
    json value;
    std::optional<int64_t> n;  // nullopt: refused, with the value as given
    const char* shown = "";
  };
  const Case cases[] = {
      {json("2024"), 2024},
      {json(2026.0), 2026},
      {json(" 2026,0 "), 2026},
      {json("1.500"), 1500},  // Italian thousands
      {json(-42), -42},
      {json(9007199254740993LL), 9007199254740993LL},  // exact beyond double precision
      {json(18446744073709551615ULL), kMax},
      {json(1e30), kMax},
      {json(-1e30), kMin},
      {json(nullptr), 7},
      {json(""), 7},
      {json("  "), 7},
      {json("abc"), std::nullopt, "abc"},
      {json(2025.9), std::nullopt, "2025.9"},
      {json("12,9"), std::nullopt, "12,9"},
      {json(true), std::nullopt, "true"},
      {json("1e400"), std::nullopt, "1e400"},
      {json("nan"), std::nullopt, "nan"},
      {json::array({1}), std::nullopt, "[1]"},
  };
  LangScope it(Lang::it);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    Result<int64_t> r = whole_number_param(json{{"n", c.value}}, "n", 7);
    if (c.n) {
      ASSERT_TRUE(r) << r.error();
      EXPECT_EQ(*r, *c.n);
    } else {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), fill("Numero intero non valido nel campo 'n': {}", c.shown));
    }
  }
}

// A year or period typed absurdly large must saturate, not wrap round to a plausible number; a
// value that is no whole number is refused, naming the field in the request's language.
TEST(ParamsWhole, TakesTheDefaultForNothingPositiveAndSaturatesAt32Bits) {
  struct Case {
    json value;
    int32_t n;
  };
  const Case cases[] = {
      {json("2024"), 2024},
      {json(7.0), 7},
      {json(0), 99},
      {json(-5), 99},
      {json(nullptr), 99},
      {json(1e12), 2147483647},
      {json(4294969320LL), 2147483647},  // 2^32 + 2024
  };
  for (const auto& c : cases) {
    Result<int32_t> r = whole_param(json{{"y", c.value}}, "y", 99);
    ASSERT_TRUE(r) << c.value.dump() << " " << r.error();
    EXPECT_EQ(*r, c.n) << c.value.dump();
  }
  {
    LangScope it(Lang::it);
    Result<int32_t> r = whole_param(json{{"year", "abc"}}, "year", 99);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Numero intero non valido nel campo 'Esercizio': abc");
  }
  {
    LangScope en(Lang::en);
    Result<int32_t> r = fiscal_year_param(json{{"year", 2025.9}}, "2025-03-15");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Invalid whole number in field 'Fiscal year': 2025.9");
    Result<PeriodRun> run = period_run_param(json{{"period", "abc"}}, "2025-03-15");
    ASSERT_FALSE(run);
    EXPECT_EQ(run.error(), "Invalid whole number in field 'Period': abc");
  }
  EXPECT_EQ(*fiscal_year_param(json::object(), "2025-03-15"), 2025);
  EXPECT_EQ(*fiscal_year_param(json{{"year", 2023}}, "2025-03-15"), 2023);
}

TEST(ParamsDate, DefaultsWhenEmptyAndKeepsTheDateAsYearMonthDay) {
  json p = {{"d", " 2025-3-7 "}, {"bad", "2025-13-01"}, {"blank", ""}};
  EXPECT_EQ(*date_param(p, "d", "2025-01-01"), "2025-03-07");
  EXPECT_EQ(*date_param(p, "blank", "not a date"), "not a date");
  EXPECT_EQ(*date_param(p, "missing", "2025-06-30"), "2025-06-30");
  auto bad = date_param(p, "bad", "2025-01-01");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "Data non valida '2025-13-01'");
}

TEST(ParamsRequired, NamesTheLabelItIsGiven) {
  json p = {{"plant", " 1010 "}, {"blank", "  "}};
  EXPECT_EQ(*required_param(p, "plant", "Divisione"), "1010");
  {
    LangScope it(Lang::it);
    EXPECT_EQ(required_param(p, "blank", lang_text("Magazzino", "Storage location")).error(),
              "Inserire un valore nel campo obbligatorio 'Magazzino'");
  }
  LangScope en(Lang::en);
  EXPECT_EQ(required_param(p, "missing", lang_text("Magazzino", "Storage location")).error(),
            "Fill in required entry field 'Storage location'");
}

TEST(ParamsLines, DropsRowsInWhichNothingIsFilled) {
  json p = {{"lines", json::array({
                          json{{"mat", " "}, {"qty", ""}},
                          json{{"mat", "M1"}, {"qty", "2"}},
                          json{{"flag", false}},
                          json{{"qty", 0}},
                          json::object(),
                          json{{"x", nullptr}, {"sub", json::array()}},
                          json("kept"),
                      })},
            {"notarray", json::object({{"a", 1}})}};
  auto lines = lines_param(p, "lines");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["mat"], "M1");
  EXPECT_EQ(lines[1]["qty"], 0);
  EXPECT_TRUE(lines[2].contains("sub"));
  EXPECT_EQ(lines[3], "kept");
  EXPECT_TRUE(lines_param(p, "notarray").empty());
  EXPECT_TRUE(lines_param(p, "missing").empty());
}

// A text anywhere in what was sent is found, and the refusal names it by its path and quotes it
// as JSON, where the character is readable.
TEST(ParamsXmlTexts, RefusalNamesTheFieldThatHoldsTheCharacter) {
  LangScope en(Lang::en);
  struct Case {
    json value;
    std::string field;
    const char* error;  // nullptr: accepted
  } cases[] = {
      {json{{"name", "Rossi"}, {"qty", 3}, {"items", {{{"text", "ok\tfine\n"}}}}}, "", nullptr},
      {json{{"name", "Repro\x01 S.r.l."}}, "", R"(Invalid value for name: "Repro\u0001 S.r.l.")"},
      {json{{"items", {{{"text", "a"}}, {{"text", "b\x1F"}}}}}, "",
       R"(Invalid value for items[2].text: "b\u001f")"},
      {json{{"a", {{"b", "\xEF\xBF\xBF"}}}}, "", "Invalid value for a.b: \"\xEF\xBF\xBF\""},
      {json("x\x08"), "Description", R"(Invalid value for Description: "x\b")"},
      {json{{"k\x01", "key names are not kept as text"}}, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.dump());
    Result<void> r = check_xml_texts(c.value, c.field);
    if (c.error == nullptr) {
      EXPECT_TRUE(r);
    } else {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), c.error);
    }
  }
  LangScope it(Lang::it);
  EXPECT_EQ(check_xml_texts(json{{"name", "\x02"}}).error(),
            R"(Valore non valido per name: "\u0002")");
}

}  // namespace
