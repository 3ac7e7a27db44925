/*
 * Checks the text the JSON helpers and the client file writer produce, byte by byte. The first
 * tests fix how single numbers and strings look, and the later ones rely on those forms for whole
 * records. A second, slower serializer written here gives the text that the state writer must
 * match, and the reader then has to turn that text back into an equal state. Two tables hold the
 * key order of the records and the record type of each nested list, so a walk over the parsed text
 * can check every level. The last tests cover values with a form of their own, the fields a
 * journal line leaves out, and the independence of a cloned state.
 */
#include "model/writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "model/reader.h"
#include "seed/client.h"
#include "support/filled.h"
#include "util/json_out.h"

namespace {

// `text` is the whole expected output, down to the ".0" of a whole number and the sign of an
// exponent.
struct NumberCase {
  double value;
  const char* text;
};

// The rows sit on both sides of each change of notation: 0.00001 is still written out while
// 0.000001 becomes 1e-6, and 1e15 is still written out while 1e16 becomes 1e+16. A whole number
// gets ".0" only in the written-out form. NaN and both infinities give null, since JSON has no
// number for them.
TEST(JsonNumber, ShortestFormInTwoNotations) {
  const double inf = std::numeric_limits<double>::infinity();
  const NumberCase cases[] = {
      {100, "100.0"},
      {1, "1.0"},
      {0.0, "0.0"},
      {-0.0, "0.0"},  // a reply must not show a debt of nothing
      {0.1 + 0.2, "0.30000000000000004"},
      {1234.56, "1234.56"},
      {-1234.56, "-1234.56"},
      {0.5, "0.5"},
      {0.00001, "0.00001"},
      {0.000001, "1e-6"},
      {0.00012345, "0.00012345"},
      {1.5e-7, "1.5e-7"},
      {1e15, "1000000000000000.0"},
      {9.999999999999998e15, "9999999999999998.0"},
      {1e16, "1e+16"},
      {1.2345678901234568e20, "1.2345678901234568e+20"},
      {-2.5e100, "-2.5e+100"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {0.22, "0.22"},
      {120000.0, "120000.0"},
      {std::nan(""), "null"},
      {inf, "null"},
      {-inf, "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(json_number_text(c.value), c.text) << c.text;
}

// Amounts and quantities take a shortcut; it must give the general form's text exactly, also
// next to the values where the grid of thousandths and the doubles part ways.
TEST(JsonNumber, AmountsAndQuantitiesGiveTheShortestFixedForm) {
  // Values chosen by hand: some lie on the grid of thousandths, such as 12.3 and 2.675, others
  // between its points, such as 1.0005 and 1e-3 / 3. 0.1 + 0.2 lies just beside 0.3 and must not
  // be rounded to it.
  std::vector<double> values = {
      0.001,        -0.001,     0.01,      0.5,    12.3,  -12.34,  999999999999.999,
      1e11 + 0.125, 123456.789, 0.1 + 0.2, 1.0005, 2.675, 1e-3 / 3};
  // State of a small xorshift generator. The constant start makes each run test the same values,
  // so a failure can be repeated. It must not be zero, because the shifts and xors below would
  // then give zero for good.
  uint64_t x = 88172645463325252ull;
  for (int i = 0; i < 20000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // The remainder is made signed before the subtraction, which would otherwise wrap around for
    // small remainders. The result runs from -1000000000000 to 999999999999.
    auto milli = static_cast<int64_t>(x % 2000000000000ull) - 1000000000000ll;
    // Odd rounds give thousandths and even rounds hundredths: 123456 becomes 123.456 or 1234.56.
    double v = static_cast<double>(milli) / (i % 2 ? 1000.0 : 100.0);
    values.push_back(v);
    // The next double upwards is off the grid by the least possible step, so a shortcut that
    // rounds to thousandths without checking back would print the neighbour's text here.
    values.push_back(std::nextafter(v, 1e300));
  }
  for (double v : values) {
    // Zero has no logarithm: log10 gives minus infinity, which cannot be converted to the int
    // below. The table in the test above covers both zeros.
    if (v == 0.0) continue;
    // Roomy because the text is made before the range of the exponent is checked. Should a
    // generated value be 0, its neighbour 5e-324 needs 326 characters when written out.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    std::string want(buf, r.ptr);
    // to_chars writes a whole number without a point, so 120 comes out as "120" and is brought to
    // the expected "120.0".
    if (want.find('.') == std::string::npos) want += ".0";
    // The decimal exponent of the value: 1234.56 has a logarithm of about 3.09 and gives 3,
    // 0.00012345 has one of about -3.9 and gives -4.
    int exp = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    if (exp < -5 || exp > 15) continue;  // the scientific form, which the table above covers
    EXPECT_EQ(json_number_text(v), want) << want;
  }
}

TEST(JsonString, EscapesOnlyQuoteBackslashAndControlBytes) {
  // The case with a zero byte states its length of 3, because a string built from the literal
  // alone would end at that first byte and test nothing.
  const std::pair<std::string, std::string> cases[] = {
      {"", "\"\""},
      {"plain", "\"plain\""},
      {"a\nb\tc\"d\\e\x1f", "\"a\\nb\\tc\\\"d\\\\e\\u001f\""},
      {"\b\f\r", "\"\\b\\f\\r\""},
      {std::string("\x00\x01\x1b", 3), "\"\\u0000\\u0001\\u001b\""},
      {"/ \x7f", "\"/ \x7f\""},
      {"caff\xc3\xa8", "\"caff\xc3\xa8\""},
  };
  for (const auto& [in, want] : cases) {
    std::string out;
    append_json_string(out, in);
    EXPECT_EQ(out, want);
  }
}

// The string form byte by byte, as the file format states it.
std::string escaped_by_rule(const std::string& s) {
  std::string out = "\"";
  // Read as unsigned: where char is signed, a byte such as 0xc3 would be negative, pass the test
  // for less than 0x20 and be escaped.
  for (unsigned char c : s) {
    const char* shorts = "\b\t\n\f\r";
    const char* hit = c != 0 ? std::strchr("\b\t\n\f\r", c) : nullptr;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (hit != nullptr) {
      out += '\\';
      out += "btnfr"[hit - shorts];
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Texts are tested and copied a word at a time, with the edges of short ones covered by
// overlapping words: every length up to a few words, with each kind of byte at every place.
TEST(JsonString, EveryLengthAndPlaceOfAnEscapedByte) {
  // The bytes next to each limit are here: 0x1f is the last control byte and 0x20 the first one
  // after them. Those from 0x80 up have the top bit set, which a test on whole words could mistake
  // for a sign or a carry.
  const unsigned char bytes[] = {0x00, 0x1f, '"', '\\', '\n', 0x20, 0x7f, 0x80, 0xc3, 0xff};
  // 26 is two more than three words of eight bytes. Lengths 1 to 26 give 351 pairs of length and
  // place, and ten bytes at each make 3510 cases.
  for (size_t len = 1; len <= 26; ++len) {
    for (size_t at = 0; at < len; ++at) {
      for (unsigned char b : bytes) {
        std::string s(len, 'a');
        s[at] = static_cast<char>(b);
        std::string out = "x";  // appended after what is there
        append_json_string(out, s);
        // ASSERT ends the test at the first mismatch, as one mistake would otherwise be reported
        // for a great many of the cases.
        ASSERT_EQ(out, "x" + escaped_by_rule(s))
            << "length " << len << " byte " << int{b} << " at " << at;
      }
    }
  }
}

// The client file text by a plain route: every value through the std::string helpers, each
// record from its `fields`, nothing reserved or overwritten.
template <class T>
void plain_text(std::string& out, const T& v) {
  // The branch is picked at compile time and their order matters. bool also counts as an unsigned
  // integral type, so it has to be tested before the integers or it would go out as a number.
  // Whatever matches no branch is taken for a record with a static `fields`.
  if constexpr (std::is_same_v<T, std::string>) {
    append_json_string(out, v);
  } else if constexpr (std::is_same_v<T, bool>) {
    out += v ? "true" : "false";
  } else if constexpr (std::is_same_v<T, double>) {
    // The plain number form of NaN or infinity is null, which the client file does not allow in
    // place of a number, so such a value becomes 0.0.
    append_json_number(out, std::isfinite(v) ? v : 0.0);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    append_json_int(out, v);
  } else if constexpr (std::is_integral_v<T>) {
    append_json_uint(out, v);
  } else if constexpr (std::is_same_v<T, std::pair<std::string, double>>) {
    // A pair is an array of two, without keys: {"1101", 40.0} becomes ["1101",40.0].
    out += '[';
    plain_text(out, v.first);
    out += ',';
    plain_text(out, v.second);
    out += ']';
  } else if constexpr (std::is_same_v<T, Counters>) {
    out += '{';
    v.for_each([&](const std::string& key, uint64_t value) {
      // Only the first entry directly follows the opening brace. Each later one follows the last
      // digit of a value, so looking at the final character is enough to place the commas.
      if (out.back() != '{') out += ',';
      plain_text(out, key);
      out += ':';
      plain_text(out, value);
    });
    out += '}';
  } else if constexpr (filled::is_vector<T>::value) {
    out += '[';
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) out += ',';
      plain_text(out, v[i]);
    }
    out += ']';
  } else {
    out += '{';
    int index = 0;
    T::fields(v, [&](const char* key, const auto& field) {
      if constexpr (CompactRecord<T>) {
        // `index` is advanced for omitted fields too, so it stays the field's place in the
        // declared order. Which fields to omit is left to compact_field_omitted here; the literal
        // texts in the JournalWriter test are what pin that choice down.
        if (compact_field_omitted<T>(index++, field)) return;
      }
      // No value ends in an opening brace, since even an empty object closes its own, so this also
      // holds after nested records and when leading fields were omitted.
      if (out.back() != '{') out += ',';
      out += '"';
      out += key;
      out += "\":";
      plain_text(out, field);
    });
    out += '}';
  }
}

// Real clients as the wizard makes them, and one whose length the writer cannot foresee: the
// records between those it samples hold long texts that escape every byte.
TEST(StateWriter, WritesThePlainRouteBytesAndReadsBack) {
  struct Case {
    const char* name;
    nlohmann::json params;
  };
  const Case cases[] = {
      {"fresh", {{"client", "200"}}},
      {"client 100", {{"client", "100"}, {"mode", "sim"}, {"months", 6}, {"volume", "M"}}},
  };
  std::vector<std::pair<std::string, State>> states;
  for (const auto& c : cases) {
    auto made = create_client(c.params, "2025-06-13");
    // The state is taken out of `made` on the next line, which needs a successful result, so a
    // failed creation ends the test with its error.
    ASSERT_TRUE(made) << made.error();
    states.emplace_back(c.name, std::move(*made));
  }
  State unforeseen = filled::state();
  // A copy, not a reference into the journal, because the journal grows while the entry is being
  // changed and appended.
  JDoc entry = unforeseen.journal[0];
  for (int i = 0; i < 500; ++i) {
    // One entry in seven is long, 71 of the 500. Each 0x01 byte is written as six characters, so
    // such a text grows from 2000 to 12000, and together they add 852000 characters.
    entry.text = i % 7 == 3 ? std::string(2000, '\x01') : "short";
    unforeseen.journal.push_back(entry);
  }
  states.emplace_back("unforeseen", std::move(unforeseen));
  for (const auto& [name, s] : states) {
    std::string text = write_state_json(s);
    std::string plain;
    plain_text(plain, s);
    EXPECT_TRUE(text == plain) << name;  // not the megabytes of both in the message
    // Equal bytes show only that the two routes agree. Reading the text back shows that it holds
    // enough to rebuild the state.
    auto back = read_state(text);
    ASSERT_TRUE(back) << name << ": " << back.error();
    EXPECT_TRUE(*back == s) << name;
  }
}

// Shows each empty form once and for all: 0 for a number, "" for a text, [] for a list and {} for
// the counters. Nothing is left out at this level, unlike in a journal line. A new field in the
// state changes this literal as well as the key table below.
TEST(StateWriter, EmptyStateHasTheFortyKeysWithEmptyValues) {
  EXPECT_EQ(write_state_json(State{}),
            "{\"version\":0,\"client\":\"\",\"client_name\":\"\",\"created\":\"\",\"modules\":[],"
            "\"companies\":[],\"users\":[],\"gl\":[],\"bps\":[],\"materials\":[],\"stock\":[],"
            "\"ccs\":[],\"pcs\":[],\"acts\":[],\"rates\":[],\"orders\":[],\"plan\":[],"
            "\"cycles\":[],\"assets\":[],\"asset_classes\":[],\"journal\":[],\"prs\":[],"
            "\"pos\":[],\"matdocs\":[],\"sos\":[],\"dlvs\":[],\"bills\":[],\"boms\":[],"
            "\"routings\":[],\"fcs\":[],\"budget\":[],\"commits\":[],\"employees\":[],"
            "\"payrolls\":[],\"dunning\":[],\"periods\":[],\"fx\":[],\"numbers\":{},\"csrf\":\"\","
            "\"log\":[]}");
}

// The key order of every record as the client file fixes it.
const std::map<std::string, std::vector<std::string>> kFileKeys = {
    {"Company",
     {"code", "name", "country", "city", "curr", "plant", "sorg", "porg", "fm_active", "vat_rate"}},
    {"User", {"id", "name", "pwd", "roles", "desc", "done"}},
    {"GlAccount", {"id", "text", "typ", "cat", "recon", "oim", "group", "def_cc", "ci", "blocked"}},
    {"Bp", {"id",   "name",     "cust",    "supp",      "country",   "city",    "street",
            "vat",  "email",    "iban",    "recon_ar",  "recon_ap",  "terms",   "credit_limit",
            "risk", "discount", "blocked", "pay_block", "dun_level", "partner", "created"}},
    {"Material",
     {"id", "desc", "mtype", "uom", "price_ctrl", "std", "map", "sales", "vclass", "pc", "group",
      "vals"}},
    {"MatVal", {"company", "map", "value"}},
    {"Stock", {"mat", "plant", "sloc", "qty"}},
    {"CostCenter", {"id", "name", "company", "pc", "cat", "resp", "fc"}},
    {"ProfitCenter", {"id", "name", "segment"}},
    {"ActType", {"id", "name", "uom"}},
    {"FundsCenter", {"id", "name", "company"}},
    {"PeriodCtl", {"company", "from", "to"}},
    {"Fx", {"from", "to", "rate", "date"}},
    {"LogEntry", {"ts", "user", "tx", "msg", "msg_en"}},
    {"Line",
     {"gl",    "amt",      "amt_dc",  "bp",     "cc",  "order",  "pc",       "asset", "material",
      "plant", "qty",      "tax",     "text",   "due", "clr",    "clr_date", "block", "fc",
      "ci",    "customer", "partner", "refdoc", "act", "sender", "commit",   "ttype"}},
    {"JDoc",
     {"company", "doc", "year", "typ", "pdate", "ddate", "text", "refr", "curr", "rate", "user",
      "src", "ledger", "rev_of", "rev_by", "rev_year", "rev_date", "lines"}},
    {"PrItem", {"item", "mat", "text", "qty", "plant", "date", "cc", "gl", "price", "po"}},
    {"Pr", {"id", "date", "user", "items"}},
    {"PoItem",
     {"item", "mat", "text", "qty", "price", "plant", "sloc", "acct", "cc", "gl", "tax", "gr_qty",
      "ir_qty", "ir_amt", "pr", "pr_item"}},
    {"Po", {"id", "supp", "company", "porg", "date", "curr", "user", "items"}},
    {"MdItem",
     {"mat", "plant", "sloc", "qty", "amt", "po", "po_item", "order", "cc", "dlv", "to_sloc",
      "map"}},
    {"MatDoc",
     {"id", "year", "date", "mvt", "text", "user", "fi_doc", "cancelled_by", "cancelled_year",
      "items"}},
    {"SoItem", {"item", "mat", "qty", "price", "disc", "net", "tax", "dlv_qty", "bill_qty"}},
    {"So",
     {"id", "cust", "sorg", "company", "date", "curr", "cref", "user", "credit_block", "items"}},
    {"DlvItem", {"item", "so_item", "mat", "qty", "plant", "sloc"}},
    {"Dlv", {"id", "so", "date", "pgi_doc", "bill", "items"}},
    {"BillItem", {"item", "mat", "qty", "net", "tax"}},
    {"Bill",
     {"id", "dlv", "so", "cust", "company", "date", "net", "tax", "fi_doc", "cancelled", "items"}},
    {"BomComp", {"mat", "qty"}},
    {"Bom", {"mat", "plant", "comps"}},
    {"RtOp", {"op", "text", "cc", "act", "hrs"}},
    {"Routing", {"mat", "plant", "ops"}},
    {"OrdComp", {"mat", "qty_per", "issued"}},
    {"OrdOp", {"op", "cc", "act", "hrs_per", "conf_hrs"}},
    {"Order",
     {"id", "otype", "text", "company", "cc_resp", "pc", "settle_to", "status", "material", "plant",
      "qty", "gr_qty", "conf_qty", "comps", "ops", "created"}},
    {"ActRate", {"cc", "act", "year", "rate"}},
    {"PlanLine", {"cc", "gl", "year", "period", "amt"}},
    {"Cycle", {"id", "text", "sender", "receivers"}},
    {"AssetClass", {"id", "text", "gl_acq", "gl_dep", "life_m"}},
    {"Asset",
     {"id", "cls", "desc", "company", "cap_date", "cc", "acq", "accum", "life_m", "dep_posted",
      "retired", "ret_date", "serial"}},
    {"FmBudget", {"doc", "fc", "ci", "year", "typ", "amt", "text", "date", "user"}},
    {"FmCommit",
     {"id", "typ", "fc", "ci", "year", "amt", "consumed", "text", "bp", "date", "ref_doc",
      "closed"}},
    {"Employee",
     {"pernr", "name", "orgunit", "position", "cc", "company", "gross", "start", "active"}},
    {"Payroll", {"company", "period", "doc", "gross", "heads"}},
    {"DunNotice", {"run", "date", "cust", "level", "amount", "items", "company"}},
    {"State",
     {"version",  "client", "client_name", "created", "modules",   "companies",     "users",
      "gl",       "bps",    "materials",   "stock",   "ccs",       "pcs",           "acts",
      "rates",    "orders", "plan",        "cycles",  "assets",    "asset_classes", "journal",
      "prs",      "pos",    "matdocs",     "sos",     "dlvs",      "bills",         "boms",
      "routings", "fcs",    "budget",      "commits", "employees", "payrolls",      "dunning",
      "periods",  "fx",     "numbers",     "csrf",    "log"}},
};

// Which record type each nested array holds, so the check below can walk the whole text.
const std::map<std::string, std::string> kListType = {
    {"companies", "Company"},
    {"users", "User"},
    {"gl", "GlAccount"},
    {"bps", "Bp"},
    {"materials", "Material"},
    {"stock", "Stock"},
    {"ccs", "CostCenter"},
    {"pcs", "ProfitCenter"},
    {"acts", "ActType"},
    {"rates", "ActRate"},
    {"orders", "Order"},
    {"plan", "PlanLine"},
    {"cycles", "Cycle"},
    {"assets", "Asset"},
    {"asset_classes", "AssetClass"},
    {"journal", "JDoc"},
    {"prs", "Pr"},
    {"pos", "Po"},
    {"matdocs", "MatDoc"},
    {"sos", "So"},
    {"dlvs", "Dlv"},
    {"bills", "Bill"},
    {"boms", "Bom"},
    {"routings", "Routing"},
    {"fcs", "FundsCenter"},
    {"budget", "FmBudget"},
    {"commits", "FmCommit"},
    {"employees", "Employee"},
    {"payrolls", "Payroll"},
    {"dunning", "DunNotice"},
    {"periods", "PeriodCtl"},
    {"fx", "Fx"},
    {"log", "LogEntry"},
    {"lines", "Line"},
    {"vals", "MatVal"},
    {"comps", "*comps"},
    {"ops", "*ops"},
};

// comps and ops name different records under Bom, Routing and Order.
std::string nested_type(const std::string& parent, const std::string& key) {
  // "items" names a different record under each kind of document, so the parent decides. A parent
  // that is not listed gives an empty string, which check_keys reports as a failure.
  if (key == "items") {
    static const std::map<std::string, std::string> items = {
        {"Pr", "PrItem"}, {"Po", "PoItem"},   {"MatDoc", "MdItem"},
        {"So", "SoItem"}, {"Dlv", "DlvItem"}, {"Bill", "BillItem"}};
    auto it = items.find(parent);
    return it == items.end() ? "" : it->second;
  }
  // These two keys return before the lookup in kListType, so its entries "*comps" and "*ops" are
  // not handed out as types. Any parent other than Bom or Routing is taken for an Order, so
  // another record with such a list needs a case here.
  if (key == "comps") return parent == "Bom" ? "BomComp" : "OrdComp";
  if (key == "ops") return parent == "Routing" ? "RtOp" : "OrdOp";
  auto it = kListType.find(key);
  return it == kListType.end() ? "" : it->second;
}

// Checks one record and then, depth first, the records nested in it, and adds each type it meets
// to `seen`, repeats included. The object must be an ordered_json: the plain json type sorts its
// keys and would lose the order being tested.
void check_keys(const nlohmann::ordered_json& obj, const std::string& type,
                std::vector<std::string>& seen) {
  seen.push_back(type);
  std::vector<std::string> keys;
  for (const auto& [k, v] : obj.items()) {
    keys.push_back(k);
    // Only lists of records are followed. Plain values, empty lists, lists of texts and the pairs
    // of "receivers" stop here, and so does the "numbers" object, whose keys are data.
    if (!v.is_array() || v.empty() || !v[0].is_object()) continue;
    std::string child = nested_type(type, k);
    // ASSERT returns from this call alone, so the callers carry on with their other keys. It also
    // requires the function to return void.
    ASSERT_FALSE(child.empty()) << type << "." << k;
    for (const auto& e : v) check_keys(e, child, seen);
  }
  // Comparing the whole lists catches a missing, an extra and a misplaced key alike. A journal
  // line omits what holds nothing, so the fixture has to fill all the fields of its lines for this
  // to match.
  EXPECT_EQ(keys, kFileKeys.at(type)) << type;
}

TEST(StateWriter, EveryRecordListsEveryKeyInDeclaredOrder) {
  State s = filled::state();
  std::string text = write_state_json(s);
  auto doc = nlohmann::ordered_json::parse(text);
  std::vector<std::string> seen;
  check_keys(doc, "State", seen);
  // unique drops only neighbouring repeats, so the list is sorted first. The map below yields its
  // names in the same sorted order, which lets the two lists be compared directly.
  std::sort(seen.begin(), seen.end());
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  std::vector<std::string> all;
  for (const auto& [name, keys] : kFileKeys) all.push_back(name);
  EXPECT_EQ(seen, all) << "the fixture must reach every record type";
  // The search looks inside strings too, so the texts of the fixture must themselves contain no
  // spaces.
  EXPECT_EQ(text.find_first_of(" \n\r\t"), std::string::npos) << "no whitespace outside strings";
}

// The text may depend on the state alone, not on anything left over from an earlier call.
TEST(StateWriter, WritesTheSameBytesTwice) {
  State s = filled::state();
  EXPECT_EQ(write_state_json(s), write_state_json(s));
}

// The counters are entered as PO, JE, MD and must come out in key order as JE, MD, PO. The largest
// is the highest unsigned 64-bit value, which a signed integer or a double could not hold exactly.
// The checks look for pieces of the text and leave the rest to the other tests.
TEST(StateWriter, SpecialValueForms) {
  State s;
  s.numbers["PO"] = 4500000001;
  s.numbers["JE/1010/2025/SA"] = 100000000;
  s.numbers["MD/2025"] = 18446744073709551615ull;
  s.cycles.push_back({"C1", "t", "1101", {{"1101", 40.0}, {"1201", 60.0}}});
  s.cycles.push_back({"C2", "", "", {}});
  Asset a;
  a.dep_posted = {202501, -7};
  a.life_m = -60;
  s.assets.push_back(a);
  auto text = write_state_json(s);
  EXPECT_NE(text.find("\"numbers\":{\"JE/1010/2025/SA\":100000000,\"MD/2025\":"
                      "18446744073709551615,\"PO\":4500000001}"),
            std::string::npos);
  EXPECT_NE(text.find("\"receivers\":[[\"1101\",40.0],[\"1201\",60.0]]"), std::string::npos);
  EXPECT_NE(text.find("\"receivers\":[]"), std::string::npos);
  EXPECT_NE(text.find("\"life_m\":-60,\"dep_posted\":[202501,-7]"), std::string::npos);
}

TEST(JournalWriter, LinesLeaveOutWhatHoldsNothing) {
  struct Case {
    Line line;
    const char* text;
  };
  // Despite its name this is the shortest kind of line with an account. Its quantity of -0.0
  // counts as nothing and is left out, while the two amounts are written even at zero, and without
  // a minus sign.
  Line full;
  full.gl = "11001000";
  full.amt = -0.0;
  full.amt_dc = 0.0;
  full.qty = -0.0;
  // Quantity is set before partner number here, yet "bp" is expected before "qty": the text
  // follows the declared order of the fields.
  Line with_qty = full;
  with_qty.qty = 2.5;
  with_qty.bp = "10100001";
  with_qty.ttype = "100";
  // NaN is not equal to zero, so the quantity is not omitted. It is then written as 0.0, as is the
  // infinite amount.
  Line nan_qty = full;
  nan_qty.qty = std::nan("");
  nan_qty.amt = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {full, "{\"gl\":\"11001000\",\"amt\":0.0,\"amt_dc\":0.0}"},
      {with_qty,
       "{\"gl\":\"11001000\",\"amt\":0.0,\"amt_dc\":0.0,\"bp\":\"10100001\",\"qty\":2.5,"
       "\"ttype\":\"100\"}"},
      // Never null where the file has a number: that would make the whole client unreadable.
      {nan_qty, "{\"gl\":\"11001000\",\"amt\":0.0,\"amt_dc\":0.0,\"qty\":0.0}"},
      {Line{}, "{\"gl\":\"\",\"amt\":0.0,\"amt_dc\":0.0}"},
  };
  // The document around the line is left empty on purpose: its own keys are still all written, so
  // leaving out empty fields applies to the line and not to its header.
  for (const auto& c : cases) {
    JDoc d;
    d.lines = {c.line};
    std::string out;
    write_journal_json(out, {d});
    EXPECT_EQ(out,
              std::string("[{\"company\":\"\",\"doc\":\"\",\"year\":0,\"typ\":\"\",\"pdate\":\"\","
                          "\"ddate\":\"\",\"text\":\"\",\"refr\":\"\",\"curr\":\"\",\"rate\":0.0,"
                          "\"user\":\"\",\"src\":\"\",\"ledger\":\"\",\"rev_of\":\"\","
                          "\"rev_by\":\"\",\"rev_year\":0,\"rev_date\":\"\",\"lines\":[") +
                  c.text + "]}]");
  }
}

TEST(CloneState, CopySharesNothingWithItsSource) {
  State s = filled::state();
  State c = clone_state(s);
  // The copy has to start out equal, or the differences checked at the end would prove nothing.
  ASSERT_EQ(c, s);
  // Each write goes to a different nested container, such as lines, items or roles, because a copy
  // could separate the outer lists and still share an inner one.
  c.journal.mut(0).lines[0].amt = -1;
  c.pos.mut(0).items[0].qty = -1;
  c.orders.mut(0).comps[0].issued = -1;
  c.orders.mut(0).ops[0].conf_hrs = -1;
  c.cycles.mut(0).receivers[0].second = -1;
  c.users.mut(0).roles[0] = "changed";
  c.numbers["NEW"] = 1;
  // A freshly built fixture serves as the reference, which relies on filled::state() giving equal
  // states on each call. The final inequality confirms that the writes did reach the copy.
  State again = filled::state();
  EXPECT_EQ(s, again);
  EXPECT_NE(c, s);
}

}  // namespace
