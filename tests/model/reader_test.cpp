/*
 * Checks read_state, the single-list readers and JsonCursor against hand-written JSON and against
 * the writer's own output. Round trips send a State through write_state_json and back; as_arrays
 * and reverse_keys put a State into other accepted shapes, which must read as equal. The table
 * tests pair a small document with a function that edits a default State, and check() either
 * compares the two or expects a refusal. The cursor tests at the end share one position between
 * calls: each reader starts where the one before it stopped, so the calls must follow the order of
 * the text.
 */
#include "model/reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/format.h"
#include "model/writer.h"
#include "support/filled.h"
#include "util/lang.h"

namespace {

// Values at the edges of every type, and texts with every byte the writer escapes.
State extremes() {
  State s;
  s.version = kFileFormat;
  // The length is passed because the first byte is NUL: built from the bare literal, the string
  // would end there and come out empty.
  s.client = std::string("\x00\x01\x1b\x1f\x7f/\"\\\b\f\n\r\t", 13);
  // Two-, three- and four-byte UTF-8, ending with U+FFFF and U+10FFFF, the last code point there
  // is. The table below refuses the bytes f4 90 80 80, which would be the next one.
  s.client_name = "caff\xc3\xa8 \xf0\x9f\x98\x80 \xef\xbf\xbf \xf4\x8f\xbf\xbf";
  s.numbers = {{"", 0}, {"MAX", std::numeric_limits<uint64_t>::max()}};
  Bp bp;
  bp.terms = std::numeric_limits<int64_t>::min();
  bp.dun_level = std::numeric_limits<int32_t>::max();
  bp.credit_limit = std::numeric_limits<double>::max();
  bp.discount = -std::numeric_limits<double>::max();
  s.bps.push_back(bp);
  Asset a;
  a.life_m = std::numeric_limits<int64_t>::max();
  a.dep_posted = {std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int32_t>::max()};
  // The smallest positive double, a subnormal: a parser that flushes such values to zero would
  // lose it.
  a.acq = 5e-324;
  a.accum = -0.0;
  s.assets.push_back(a);
  JDoc d;
  d.year = std::numeric_limits<int32_t>::min();
  // The sum is 0.30000000000000004, not 0.3, so it survives only if the writer gives all 17
  // significant digits.
  d.rate = 0.1 + 0.2;
  // One line with a single field set beside one copied from the filled fixture, so that fields
  // left at their defaults and fields with values meet in one list. The copy needs the fixture to
  // have at least one entry with one line.
  Line only_gl;
  only_gl.gl = "1";
  Line full = filled::state().journal[0].lines[0];
  full.qty = 1e16;
  full.amt = 1.5e-7;
  d.lines = {only_gl, full};
  s.journal.push_back(d);
  s.cycles.push_back({"C", "", "", {{"1101", 40.0}, {"1201", 60.0}}});
  return s;
}

TEST(ClientFileReader, WriterTextReadsBackEqualAndWritesBackIdentical) {
  // The default State is there for the opposite edge: every list empty and every value at its
  // default.
  const State fixtures[] = {filled::state(), extremes(), State{}};
  for (const State& s : fixtures) {
    std::string text = write_state_json(s);
    auto r = read_state(text);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, s);
    // Comparing the texts as well catches what State's == may let pass: the built-in == of
    // doubles, for one, holds between -0.0 and 0.0.
    EXPECT_EQ(write_state_json(*r), text);
  }
}

// The array form of a value, built from the records' own field lists by another route than the
// writer's.
template <class T>
nlohmann::json as_arrays(const T& v) {
  if constexpr (std::is_same_v<T, std::string> || std::is_arithmetic_v<T>) {
    return v;
  } else if constexpr (std::is_same_v<T, std::pair<std::string, double>>) {
    // A pair becomes a two-element array: {"1101", 40.0} gives ["1101",40.0], the only form the
    // pairs cases below accept.
    return nlohmann::json::array({v.first, v.second});
  } else if constexpr (std::is_same_v<T, Counters>) {
    // Counters stay an object even inside the array form, since the reader refuses `"numbers":[]`.
    return nlohmann::json(v.entries());
  } else if constexpr (filled::is_vector<T>::value) {
    // Starting from json::array() matters for an empty list: a default-constructed json is null,
    // and with nothing pushed it would be dumped as null, which the reader refuses for a list.
    nlohmann::json a = nlohmann::json::array();
    for (const auto& e : v) a.push_back(as_arrays(e));
    return a;
  } else {
    nlohmann::json a = nlohmann::json::array();
    // The field name is dropped, so a value's place in the array is the order in which T::fields
    // visits it. That order is what the reader must share.
    T::fields(v, [&](const char*, const auto& field) { a.push_back(as_arrays(field)); });
    return a;
  }
}

TEST(ClientFileReader, ArrayFormOfEveryRecordReadsLikeTheObjectForm) {
  State s = filled::state();
  auto r = read_state(as_arrays(s).dump());
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, s);
}

// Needs ordered_json, which keeps keys in insertion order; plain nlohmann::json sorts them, and
// the reversal would be lost.
void reverse_keys(nlohmann::ordered_json& j) {
  if (j.is_object()) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // The keys are gathered first because the loop below walks them backwards while it changes the
    // values in j.
    std::vector<std::string> keys;
    for (auto& [k, v] : j.items()) keys.push_back(k);
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
      // The child is reversed in place before it is copied to `out`, so the copy already has its
      // own keys turned round.
      reverse_keys(j[*k]);
      out[*k] = j[*k];
    }
    j = out;
  } else if (j.is_array()) {
    // Elements keep their places, as order in an array is part of the value; only objects inside
    // them are reversed.
    for (auto& e : j) reverse_keys(e);
  }
}

TEST(ClientFileReader, KeysInAnyOrderReadTheSame) {
  State s = filled::state();
  auto doc = nlohmann::ordered_json::parse(write_state_json(s));
  reverse_keys(doc);
  std::string text = doc.dump();
  // `log` is the last key of the written document, so it must now come first. Without this check
  // the test would also pass on a reversal that did nothing.
  ASSERT_EQ(text.find("{\"log\":"), 0u);
  auto r = read_state(text);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, s);
}

// A document, and the State it reads as, or nothing when it must be refused.
struct Case {
  std::string doc;
  std::function<void(State&)> want;
};
// An empty std::function converts to false, and check() takes that as a refusal. A document that
// reads as the default State has a function that does nothing instead, as `zero` does further
// down.
const std::function<void(State&)> refused;

// Puts the value in place of the first %, so `{"client":%}` and `5` give `{"client":5}`. The
// template must hold a %: with none, find returns npos and replace throws.
std::string at(std::string tmpl, const std::string& value) {
  return tmpl.replace(tmpl.find('%'), 1, value);
}

void check(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    auto r = read_state(c.doc);
    if (!c.want) {
      EXPECT_FALSE(r) << "accepted: " << c.doc;
      continue;
    }
    // ASSERT returns from check() only, so a wrongly refused document ends its table, while a
    // wrongly accepted one above is reported and the loop goes on.
    ASSERT_TRUE(r) << c.doc << ": " << r.error();
    // The expected State starts from the defaults and gets only the edits of the case, so a reader
    // that also touched some other field fails the comparison.
    State want;
    c.want(want);
    EXPECT_EQ(*r, want) << c.doc;
  }
}

TEST(ClientFileReader, EachValueTypeTakesOnlyItsJsonValues) {
  const std::string text = R"({"client":%})";
  // Range is judged on the whole value, not on the exponent: 0.00000000001e320 is 1e309, past the
  // largest double, and is refused. Too small a value is no error and becomes zero with its sign,
  // so -1e-400 reads as -0.0.
  const std::string flt = R"({"companies":[{"vat_rate":%}]})";
  // The spelling decides as well as the value: 2025.0 and 2e3 are whole numbers, yet an integer
  // field refuses any fraction or exponent.
  const std::string i32 = R"({"journal":[{"year":%}]})";
  const std::string i64 = R"({"bps":[{"terms":%}]})";
  // The limit here is the file format, far below that of the type: 2 is read and 3 is refused.
  const std::string u32 = R"({"version":%})";
  // 18446744073709551615 has to come back exactly, which a detour through double would not allow,
  // and one more must be refused rather than wrap to 0.
  const std::string u64 = R"({"numbers":{"PO":%}})";
  const std::string flag = R"({"gl":[{"oim":%}]})";
  const std::string texts = R"({"modules":%})";
  const std::string ints = R"({"assets":[{"dep_posted":%}]})";
  const std::string pairs = R"({"cycles":[{"receivers":%}]})";
  // An element may be an object or an array, and `{}` and `[]` both give a record at its defaults,
  // so `[{},[]]` is two companies.
  const std::string records = R"({"companies":%})";
  const std::string map = R"({"numbers":%})";
  // These makers return a lambda that holds its value by copy, because it runs inside check(),
  // after the maker's own parameter is gone.
  auto client = [](std::string v) { return [v](State& s) { s.client = v; }; };
  auto vat = [](double v) { return [v](State& s) { s.companies.emplace_back().vat_rate = v; }; };
  auto year = [](int32_t v) { return [v](State& s) { s.journal.emplace_back().year = v; }; };
  auto terms = [](int64_t v) { return [v](State& s) { s.bps.emplace_back().terms = v; }; };
  auto version = [](uint32_t v) { return [v](State& s) { s.version = v; }; };
  auto po = [](uint64_t v) { return [v](State& s) { s.numbers["PO"] = v; }; };
  auto oim = [](bool v) { return [v](State& s) { s.gl.emplace_back().oim = v; }; };
  check({
      {at(text, R"("abc")"), client("abc")},
      {at(text, R"("")"), client("")},
      {at(text, R"("\"\\\/\b\f\n\r\t")"), client("\"\\/\b\f\n\r\t")},
      {at(text, R"("\u0000\u00e8\u20AC\ud83d\ude00")"),
       client(std::string("\0", 1) + "\xc3\xa8\xe2\x82\xac\xf0\x9f\x98\x80")},
      {at(text, "\"caff\xc3\xa8\""), client("caff\xc3\xa8")},
      {at(text, "null"), refused},
      {at(text, "5"), refused},
      {at(text, "true"), refused},
      {at(text, "[\"a\"]"), refused},
      {at(text, R"("\ud800")"), refused},
      {at(text, R"("\ud800x")"), refused},
      {at(text, R"("\ud800\u0041")"), refused},
      {at(text, R"("\udc00\ud800")"), refused},
      {at(text, R"("\x")"), refused},
      {at(text, R"("\u12")"), refused},
      {at(text, R"("\u12G4")"), refused},
      {at(text, "\"a\tb\""), refused},
      {at(text, "\"a\nb\""), refused},
      {at(text, "\"\xc3\x28\""), refused},
      {at(text, "\"\xc0\xaf\""), refused},
      {at(text, "\"\xed\xa0\x80\""), refused},
      {at(text, "\"\xf4\x90\x80\x80\""), refused},
      {at(text, "\"\xe2\x82\""), refused},
      {at(text, "\"\xff\""), refused},
      {at(text, R"("abc)"), refused},
      {at(text, "'abc'"), refused},

      {at(flt, "5"), vat(5.0)},
      {at(flt, "-0.5"), vat(-0.5)},
      {at(flt, "1e2"), vat(100.0)},
      {at(flt, "1E-2"), vat(0.01)},
      {at(flt, "2.5e+1"), vat(25.0)},
      {at(flt, "0"), vat(0.0)},
      {at(flt, "-0"), vat(-0.0)},
      {at(flt, "1.7976931348623157e308"), vat(std::numeric_limits<double>::max())},
      {at(flt, "123456789012345678901234567890"), vat(123456789012345678901234567890.0)},
      {at(flt, "1e-400"), vat(0.0)},
      {at(flt, "-1e-400"), vat(-0.0)},
      {at(flt, "0.0000000000000000000000000000000001e-300"), vat(0.0)},
      {at(flt, "1e400"), refused},
      {at(flt, "-1e400"), refused},
      {at(flt, "1.7976931348623159e308"), refused},
      {at(flt, "1000000000000000000000e300"), refused},
      {at(flt, "0.00000000001e320"), refused},
      {at(flt, "null"), refused},
      {at(flt, R"("5")"), refused},
      {at(flt, "true"), refused},
      {at(flt, "01"), refused},
      {at(flt, "1."), refused},
      {at(flt, ".5"), refused},
      {at(flt, "-"), refused},
      {at(flt, "+1"), refused},
      {at(flt, "1e"), refused},
      {at(flt, "1e+"), refused},
      {at(flt, "NaN"), refused},
      {at(flt, "Infinity"), refused},
      {at(flt, "0x10"), refused},

      {at(i32, "2025"), year(2025)},
      {at(i32, "-0"), year(0)},
      {at(i32, "2147483647"), year(2147483647)},
      {at(i32, "-2147483648"), year(-2147483647 - 1)},
      {at(i32, "2147483648"), refused},
      {at(i32, "-2147483649"), refused},
      {at(i32, "2025.0"), refused},
      {at(i32, "2e3"), refused},
      {at(i32, "null"), refused},
      {at(i32, R"("2025")"), refused},

      {at(i64, "4294967296"), terms(4294967296)},
      {at(i64, "9223372036854775807"), terms(std::numeric_limits<int64_t>::max())},
      {at(i64, "-9223372036854775808"), terms(std::numeric_limits<int64_t>::min())},
      {at(i64, "9223372036854775808"), refused},
      {at(i64, "30.0"), refused},

      {at(u32, "0"), version(0)},
      {at(u32, "-0"), version(0)},
      {at(u32, "2"), version(2)},
      // A version past this program's format is a newer program's file.
      {at(u32, "3"), refused},
      {at(u32, "4294967295"), refused},
      {at(u32, "4294967296"), refused},
      {at(u32, "-1"), refused},
      {at(u32, "1.0"), refused},

      {at(u64, "18446744073709551615"), po(std::numeric_limits<uint64_t>::max())},
      {at(u64, "18446744073709551616"), refused},
      {at(u64, "-1"), refused},
      {at(u64, "1e3"), refused},
      {at(u64, R"("1")"), refused},

      {at(flag, "true"), oim(true)},
      {at(flag, "false"), oim(false)},
      {at(flag, "0"), refused},
      {at(flag, "1"), refused},
      {at(flag, R"("true")"), refused},
      {at(flag, "null"), refused},
      {at(flag, "tru"), refused},
      {at(flag, "truex"), refused},

      {at(texts, "[]"), [](State&) {}},
      {at(texts, R"(["FI","CO"])"),
       [](State& s) {
         s.modules = {"FI", "CO"};
       }},
      {at(texts, "null"), refused},
      {at(texts, R"("FI")"), refused},
      {at(texts, "{}"), refused},
      {at(texts, "[1]"), refused},
      {at(texts, R"(["FI",])"), refused},
      {at(texts, R"(["FI" "CO"])"), refused},

      {at(ints, "[202501,-7]"),
       [](State& s) {
         s.assets.emplace_back().dep_posted = {202501, -7};
       }},
      {at(ints, "[1.5]"), refused},
      {at(ints, "[2147483648]"), refused},
      {at(ints, R"(["1"])"), refused},

      {at(pairs, R"([["1101",40],["1201",60.5]])"),
       [](State& s) {
         s.cycles.emplace_back().receivers = {{"1101", 40.0}, {"1201", 60.5}};
       }},
      {at(pairs, "[]"), [](State& s) { s.cycles.emplace_back(); }},
      {at(pairs, R"([{"cc":"1101","pct":40}])"), refused},
      {at(pairs, "[[]]"), refused},
      {at(pairs, R"([["1101"]])"), refused},
      {at(pairs, R"([["1101",40,1]])"), refused},
      {at(pairs, R"([[40,"1101"]])"), refused},
      {at(pairs, R"([["1101",null]])"), refused},
      {at(pairs, "null"), refused},

      {at(records, "[]"), [](State&) {}},
      {at(records, "[{},[]]"), [](State& s) { s.companies.resize(2); }},
      {at(records, R"([["1010","A"],{"name":"B","code":"1020"}])"),
       [](State& s) {
         // The array fills code and then name by position, the object goes by key in whichever
         // order it has them, and both forms may stand in one list.
         s.companies.emplace_back().code = "1010";
         s.companies.mut_back().name = "A";
         s.companies.emplace_back().code = "1020";
         s.companies.mut_back().name = "B";
       }},
      {at(records, "null"), refused},
      {at(records, "{}"), refused},
      {at(records, "[null]"), refused},
      {at(records, "[5]"), refused},
      {at(records, R"(["1010"])"), refused},

      {at(map, "{}"), [](State&) {}},
      {at(map, R"({"PO":1,"MD/2025":2})"),
       [](State& s) {
         s.numbers = {{"PO", 1}, {"MD/2025", 2}};
       }},
      {at(map, R"({"PO":1,"PO":2})"),
       [](State& s) {
         // In the counters a repeated key is allowed and the last value wins, unlike a repeated
         // field of a record, which is refused as a duplicate.
         s.numbers = {{"PO", 2}};
       }},
      {at(map, R"({"P\u004f":1})"),
       [](State& s) {
         s.numbers = {{"PO", 1}};
       }},
      {at(map, "null"), refused},
      {at(map, "[]"), refused},
      {at(map, R"({"PO":-1})"), refused},
      {at(map, R"({"PO":1.0})"), refused},
      {at(map, R"({"PO":"1"})"), refused},
      {at(map, R"({"PO":1,})"), refused},
      {at(map, R"({PO:1})"), refused},
  });
}

TEST(ClientFileReader, DocumentFormsAndTheirLimits) {
  auto zero = [](State&) {};
  // Builds one value for each place of State's array form: 5 here, 32 in the loop and 3 after it
  // make 40. Closed there it reads as the default State; a 41st value is refused. A new field in
  // State changes these counts.
  std::string forty = "[0,\"\",\"\",\"\",[]";
  for (int i = 0; i < 32; ++i) forty += ",[]";
  forty += ",{},\"\",[]";
  check({
      {"{}", zero},
      {"[]", zero},
      {" \t\r\n{} \r\n\t ", zero},
      {"[1]", [](State& s) { s.version = 1; }},
      {R"([2,"200"])",
       [](State& s) {
         s.version = 2;
         s.client = "200";
       }},
      {"[7]", refused},
      {forty + "]", zero},
      {forty + ",0]", refused},
      {R"({"csrf":"t","version":2})",
       [](State& s) {
         // The version may come after other keys, and its limit still holds there, as the next
         // case shows with 3.
         s.version = 2;
         s.csrf = "t";
       }},
      {R"({"csrf":"t","version":3})", refused},

      // Keys the record does not have are skipped whatever they hold, as often as they come.
      {R"({"Version":3})", zero},
      {R"({"x":{"a":[1,{"b":null,"c":[true,false,-1.5e3]}],"d":"e"},"version":2,"x":[]})",
       [](State& s) { s.version = 2; }},
      {R"({"companies":[{"pernr":"1","Code":"2","code":"3"}]})",
       [](State& s) { s.companies.emplace_back().code = "3"; }},
      {R"({"journal":[{"lines":[{"gl":"1","year":2025}]}]})",
       [](State& s) { s.journal.emplace_back().lines.emplace_back().gl = "1"; }},
      {R"({"x":[1,}"})", refused},
      {R"({"x":[1 2]})", refused},
      {R"({"x":{"a" 1}})", refused},
      {R"({"x":{"a":1,}})", refused},
      {R"({"x":{1:1}})", refused},
      {R"({"x":nul})", refused},
      {R"({"x":[})", refused},
      {R"({"x":)", refused},
      {"{\"x\":\"\xc3\x28\"}", refused},

      // Record arrays: short ones leave the rest at zero, long ones are refused.
      {R"({"bps":[["1","n"]]})",
       [](State& s) {
         s.bps.emplace_back().id = "1";
         s.bps.mut_back().name = "n";
       }},
      {R"({"orders":[["1","PP","","","","","","","","",1,2,3]]})",
       [](State& s) {
         // The values fill the fields in order up to conf_qty; comps, ops and created are not
         // given and keep their defaults.
         Order& o = s.orders.emplace_back();
         o.id = "1";
         o.otype = "PP";
         o.qty = 1;
         o.gr_qty = 2;
         o.conf_qty = 3;
       }},
      {R"({"orders":[["","","","","","","","","","",0,0,0,[["M",1,2]],[{"op":"10"}],"2025-01-02"]]})",
       [](State& s) {
         Order& o = s.orders.emplace_back();
         // Records nested in an array-form record may themselves take either form: the component
         // is an array, the operation an object. `created` has the last place, so the next case,
         // with one more text after it, is refused.
         o.comps = {{"M", 1, 2}};
         o.ops.emplace_back().op = "10";
         o.created = "2025-01-02";
       }},
      {R"({"orders":[["","","","","","","","","","",0,0,0,[],[],"",""]]})", refused},
      {R"({"pos":[{"items":[["","","",0,0,"","","","","","",0,0,0,"","",""]]}]})", refused},
      {R"({"companies":[["1",]]})", refused},

      // Structure and what surrounds the document.
      {"", refused},
      {" \n\t ", refused},
      {"\xef\xbb\xbf{}", refused},
      {"{} x", refused},
      {"{}{}", refused},
      {"[][]", refused},
      {"{}]", refused},
      {"{}\f", refused},
      {std::string("{}\0", 3), refused},
      {"5", refused},
      {R"("x")", refused},
      {"true", refused},
      {"null", refused},
      {"{", refused},
      {"[", refused},
      {R"({"version":1)", refused},
      {R"({"version" 1})", refused},
      {R"({"version":1,})", refused},
      {R"({"version":1 "csrf":""})", refused},
      {"[1,]", refused},
      {"[,1]", refused},
      {"{,}", refused},
      {"{version:1}", refused},
      {"{'version':1}", refused},
      {"\xc2\xa0{}", refused},
  });
}

TEST(ClientFileReader, KnownKeyGivenTwiceIsNamed) {
  // The same value given twice is still a duplicate, and an escaped key counts as its decoded
  // name. In the last two cases the second value is itself wrong, a text for a number and a broken
  // array, so the error names the key only if the repeat is noticed before that value is read.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"csrf":"a","csrf":"b"})", "csrf"},
      {R"({"csrf":"a","c\u0073rf":"a"})", "csrf"},
      {R"({"journal":[{"lines":[{"gl":"1","amt":5,"amt":5}]}]})", "amt"},
      {R"({"pos":[{"items":[{"qty":1,"price":2,"qty":1}]}]})", "qty"},
      {R"({"commits":[{"amt":1,"amt":"x"}]})", "amt"},
      {R"({"version":1,"x":0,"version":[})", "version"},
  };
  for (const auto& [doc, key] : cases) {
    auto r = read_state(doc);
    ASSERT_FALSE(r) << doc;
    // The whole message is compared, so nothing, not even a place in the text, may follow the
    // key's name.
    EXPECT_EQ(r.error(), std::string("duplicate field `") + key + "`") << doc;
  }
}

TEST(ClientFileReader, SkippedValuesMayNestBeyondTheAllowance) {
  // 100000 levels, far past the 127 that open_bracket admits: a skipped value must not draw on
  // that allowance, nor take a stack frame per level.
  std::string deep(100000, '[');
  deep += std::string(100000, ']');
  auto r = read_state(R"({"x":)" + deep + R"(,"version":2})");
  ASSERT_TRUE(r) << r.error();
  // The key after the skipped value is read properly only if the skip stopped exactly at the last
  // closing bracket.
  EXPECT_EQ(r->version, 2u);
  // One closing bracket too many: the skip has to keep count of the depth, not just run to the end
  // of the brackets.
  EXPECT_FALSE(read_state(R"({"x":)" + deep + "]}"));
}

TEST(ClientFileReader, MessagesTellTheRecordAndThePlaceInEitherLanguage) {
  struct MsgCase {
    const char* doc;
    const char* en;
    const char* it;
  };
  const MsgCase cases[] = {
      {R"({"companies":[5]})",
       "invalid type in `companies` of struct State: found a number, expected struct Company",
       "tipo non valido in `companies` di struct State: trovato un numero, atteso struct Company"},
      {"\n 7", "invalid type: found a number, expected struct State at line 2 column 2",
       "tipo non valido: trovato un numero, atteso struct State (riga 2, colonna 2)"},
      {R"({"journal":[{"year":2025.0}]})",
       "number with a fraction or an exponent in `year` of struct JDoc: expected a 32-bit "
       "integer",
       "numero con decimali o esponente in `year` di struct JDoc: atteso un intero a 32 bit"},
      {R"({"fx":[["EUR","USD",1,"",0]]})", "too many values for struct Fx: at most 4",
       "troppi valori per struct Fx: al massimo 4"},
  };
  for (const auto& c : cases) {
    // The language is set before each read, and the English result is looked at only after the
    // switch to Italian, so a message must be worded during the read and stay as it was.
    set_lang(Lang::en);
    auto en = read_state(c.doc);
    set_lang(Lang::it);
    auto it = read_state(c.doc);
    ASSERT_FALSE(en);
    ASSERT_FALSE(it);
    // Only the start of the message is fixed; finding the text at 0 leaves room for more after it.
    EXPECT_EQ(en.error().find(c.en), 0u) << en.error();
    EXPECT_EQ(it.error().find(c.it), 0u) << it.error();
  }
}

TEST(JsonCursor, NestingAllowanceAdmits127OpenBrackets) {
  // More brackets than the allowance, so that the refusal comes from the nesting and not from the
  // end of the text.
  std::string text(200, '[');
  JsonCursor c;
  c.text = text;
  for (int i = 1; i <= 127; ++i) ASSERT_TRUE(open_bracket(c)) << i;
  EXPECT_FALSE(open_bracket(c));
  // The refused 128th bracket is not consumed: the position stays just after the 127th.
  EXPECT_EQ(c.pos, 127u);
  EXPECT_FALSE(c.error.empty());
}

// A client holds hundreds of thousands of short lists (an entry's lines): read, each holds the
// room of exactly its items, as many as the file gives, whatever the lists read before it on the
// thread, one refused half-way included.
TEST(ClientFileReader, ListsHoldExactlyTheirItems) {
  State s;
  // With storage that doubles, 3, 5, 9 and 300 items would leave spare room (5 items in a room of
  // 8). The 2 after the 300 shows that a long list leaves no extra room to the next one.
  for (size_t n : {0u, 1u, 2u, 3u, 5u, 9u, 300u, 2u}) {
    JDoc d;
    // The entry is named after its number of lines, so a failure below tells which size went
    // wrong.
    d.doc = std::to_string(n);
    for (size_t i = 0; i < n; ++i) {
      Line l;
      l.gl = std::to_string(i);
      d.lines.push_back(std::move(l));
    }
    s.journal.push_back(std::move(d));
  }
  const std::string text = write_state_json(s);
  // The third item has a number where a text belongs, so this read fails with two items already
  // taken, just before the full read on the same thread.
  JsonCursor refused;
  refused.text = R"([{"gl":"1"},{"gl":"2"},{"gl":3}])";
  EXPECT_FALSE(read_line_list(refused));
  auto r = read_state(text);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, s);
  for (const JDoc& d : r->journal)
    EXPECT_EQ(d.lines.capacity(), d.lines.size()) << d.doc << " lines";
}

TEST(ListReaders, EachConsumesExactlyItsValue) {
  JsonCursor c;
  // Several values in one text, read in turn by one cursor. The last is broken on purpose: its
  // array is closed by a brace.
  c.text = R"( [{"code":"1010"},["1020","B"]] ,[{"gl":"1","amt":5}] ["9","n",true] {"amt_dc":[})";
  auto companies = read_company_list(c);
  ASSERT_TRUE(companies) << companies.error();
  ASSERT_EQ(companies->size(), 2u);
  EXPECT_EQ((*companies)[1].name, "B");
  // The reader stops right behind the closing bracket and leaves the blank and the comma alone.
  // Blanks before a value are skipped by the next reader, but the comma belongs to no value, so
  // the test steps over it by hand.
  EXPECT_EQ(c.text.substr(c.pos, 2), " ,");
  c.pos += 2;
  auto lines = read_line_list(c);
  ASSERT_TRUE(lines) << lines.error();
  EXPECT_EQ((*lines)[0].amt, 5.0);
  auto bp = read_bp(c);
  ASSERT_TRUE(bp) << bp.error();
  // `cust` is the third place of the array form, so the true in `["9","n",true]` lands in it.
  EXPECT_TRUE(bp->cust);
  EXPECT_FALSE(read_line(c));
  JsonCursor empty;
  // A list reader takes null as a wrong type, not as an empty list.
  empty.text = "null";
  EXPECT_FALSE(read_order_list(empty));
}

}  // namespace
