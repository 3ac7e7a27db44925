// Every reader goes through `field`, so a missing key, a null and parameters that are not an
// object all read as the reader's default the same way.
#include "util/params.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "util/format.h"
#include "util/json_out.h"
#include "util/json_write.h"
#include "util/lang.h"
#include "util/text.h"

namespace {
// Turns loosely typed JSON fields and typed texts into checked C++ values or a message in the
// user's language. `field` does the lookup, and the pointer it returns leads into the caller's
// JSON, so it holds only while that JSON lives unchanged. Texts become numbers in `read_number`,
// where `plain_digits` first settles which mark is the decimal one. `read_field` adds the storable
// check, and `number_param` and `line_number_param` turn its outcome into a value or an error.
// Whole numbers take a separate path, from `whole_number_param` through `whole_param` to the year
// and period readers.
const nlohmann::json* field(const nlohmann::json& params, std::string_view key) {
  if (!params.is_object()) return nullptr;
  auto it = params.find(key);
  if (it == params.end() || it->is_null()) return nullptr;
  return &*it;
}

// NaN and both infinities become 0, so `parse_amount` hands its callers a finite number.
double finite_or_zero(double v) { return std::isfinite(v) ? v : 0.0; }
}  // namespace

bool has_param(const nlohmann::json& params, std::string_view key) {
  return field(params, key) != nullptr;
}

// Arrays, objects and non-finite floats come out as empty text, which the text, date, tax and
// required readers built on this treat as a field not given. The number 0 and the flag false give
// "0" and "false", so they do count as given.
std::string json_text(const nlohmann::json& params, std::string_view key) {
  const nlohmann::json* v = field(params, key);
  if (!v) return {};
  switch (v->type()) {
    case nlohmann::json::value_t::string:
      return std::string(utf8_trim(v->get_ref<const std::string&>()));
    case nlohmann::json::value_t::boolean:
      return v->get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::number_integer:
      return std::to_string(v->get<int64_t>());
    case nlohmann::json::value_t::number_unsigned:
      // Unsigned values have their own case because reading them as int64_t would turn
      // 18446744073709551615 into -1.
      return std::to_string(v->get<uint64_t>());
    case nlohmann::json::value_t::number_float: {
      double d = v->get<double>();
      return std::isfinite(d) ? json_number_text(d) : std::string();
    }
    default:
      return {};
  }
}

std::string text_param(const nlohmann::json& params, std::string_view key, std::string_view def) {
  std::string v = json_text(params, key);
  // The text is already trimmed, so one of blanks alone also yields the default.
  return v.empty() ? std::string(def) : v;
}

bool json_flag(const nlohmann::json& params, std::string_view key) {
  const nlohmann::json* v = field(params, key);
  if (!v) return false;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) return v->get<double>() != 0.0;
  if (v->is_string()) {
    const auto& s = v->get_ref<const std::string&>();
    // The comparison is exact, without trimming or case folding beyond the two forms of X: "TRUE"
    // and " on" read as false. Numbers are looser, since every non-zero one, negative ones
    // included, is true.
    return s == "1" || s == "X" || s == "x" || s == "on" || s == "true";
  }
  return false;
}

namespace {

// Whether `s`, digits and the mark `g` only, groups its digits by threes: one to three digits
// first, not starting with 0 (no one groups a leading zero), exactly three after every mark.
bool grouped_by_threes(std::string_view s, char g) {
  size_t start = 0;
  for (bool first = true;; first = false) {
    const size_t mark = s.find(g, start);
    const size_t len = (mark == std::string_view::npos ? s.size() : mark) - start;
    // `s[0]` is read only after `len` has proved the first group non-empty. "1.234.567" gives
    // lengths 1, 3, 3 and passes; "1234.567" fails on 4, and "1..234" or a trailing mark fails on
    // a group of length 0.
    if (first ? len < 1 || len > 3 || s[0] == '0' : len != 3) return false;
    if (mark == std::string_view::npos) return true;
    start = mark + 1;
  }
}

// The digits and marks of a number, the part before any exponent, with its thousands marks
// removed and its decimal mark as "."; nothing when the marks fit no form. `lang` is the language
// the text was typed in; without one (a service's number) only a single "." may stand.
std::optional<std::string> plain_digits(std::string_view m, std::optional<Lang> lang) {
  const size_t points = static_cast<size_t>(std::count(m.begin(), m.end(), '.'));
  const size_t commas = static_cast<size_t>(std::count(m.begin(), m.end(), ','));
  // Without marks there is nothing to settle, and the digits pass in either mode, leading zeros
  // included.
  if (points + commas == 0) return std::string(m);
  if (!lang) {
    if (commas > 0 || points > 1) return std::nullopt;
    return std::string(m);
  }
  std::string out;
  out.reserve(m.size());
  const auto without = [&](std::string_view part, char mark) {
    for (char c : part)
      if (c != mark) out += c;
  };
  if (points > 0 && commas > 0) {
    // Both marks: the last is the decimal mark, and it stands once; the other groups by threes.
    const size_t at = m.find_last_of(".,");
    const char decimal = m[at];
    const char group = decimal == '.' ? ',' : '.';
    // The language plays no part here, because the order of the marks decides. For "1.234,56" `at`
    // is 5, the head "1.234" groups by threes and the result is "1234.56"; "12.34,5" is refused
    // for its group of two, and "1,2.3,4" because its decimal mark occurs twice.
    if ((decimal == '.' ? points : commas) != 1 || !grouped_by_threes(m.substr(0, at), group))
      return std::nullopt;
    without(m.substr(0, at), group);
    out += '.';
    out += m.substr(at + 1);
    return out;
  }
  const char mark = points > 0 ? '.' : ',';
  // Each language other than English groups with the point.
  const char thousands = *lang == Lang::en ? ',' : '.';
  if (points + commas > 1) {
    // The same mark more than once can only group thousands, the language's own way.
    if (mark != thousands || !grouped_by_threes(m, mark)) return std::nullopt;
    without(m, mark);
    return out;
  }
  const size_t at = m.find(mark);
  // All the conditions must hold for a single mark to group. In Italian "1.500" becomes "1500",
  // while "1.50" has two digits after the mark and "1,500" uses the other mark, so both are
  // decimals. With nothing before the mark, ".500" is also a decimal. "1234.500" meets the
  // conditions but has four digits in front, so it is refused rather than read either way.
  if (mark == thousands && at > 0 && m[0] != '0' && m.size() - at - 1 == 3) {
    // "1.500" in Italian and "1,500" in English: the language's thousands, if they group;
    // "0.500" groups nothing and is a decimal in either language.
    if (at > 3) return std::nullopt;
    without(m, mark);
    return out;
  }
  out = m;
  // `std::from_chars` knows only the point as decimal mark, so a comma is replaced in place: "1,5"
  // becomes "1.5".
  out[at] = '.';
  return out;
}

std::optional<double> read_number(std::string_view text, std::optional<Lang> lang) {
  std::string_view trimmed = utf8_trim(text);
  std::string s;
  s.reserve(trimmed.size());
  for (char c : trimmed) {
    // Blanks inside the text go too, so "1 234" reads as 1234 and "- 5" as -5.
    if (c != ' ') s.push_back(c);
  }
  if (s.empty()) return std::nullopt;
  const bool negative = s[0] == '-';
  std::string_view rest = s;
  // `std::from_chars` accepts a leading minus but no plus, so the sign is taken off here and only
  // a minus is put back into `num`. A second sign, as in "--5", stays in `rest`, leaves the
  // mantissa empty and is refused below.
  if (s[0] == '-' || s[0] == '+') rest.remove_prefix(1);
  std::string num = negative ? "-" : "";
  const size_t body = rest.find_first_not_of("0123456789.,");
  std::string_view mantissa = rest.substr(0, body);
  if (mantissa.find_first_of("0123456789") == std::string_view::npos) {
    // No digits: only the names of the values no amount can have ("inf", "nan"), which the
    // caller refuses as such rather than as unreadable.
    if (!mantissa.empty() || rest.empty() || !std::isalpha(static_cast<unsigned char>(rest[0])))
      return std::nullopt;
    // The word goes in unchecked, and `std::from_chars` is the judge: it consumes "inf" whole, but
    // stops at the start of "abc" and after three letters of "info", so the end-pointer test
    // refuses those two.
    num += rest;
  } else {
    std::optional<std::string> digits = plain_digits(mantissa, lang);
    if (!digits) return std::nullopt;
    std::string_view exponent = body == std::string_view::npos ? "" : rest.substr(body);
    if (!exponent.empty()) {
      // `e` walks past the letter and an optional sign, after which at least one digit and nothing
      // else must follow. "1e5" and "1E+5" pass; "1e", "1e+" and "1kg" are refused.
      size_t e = 1;
      if (exponent[0] != 'e' && exponent[0] != 'E') return std::nullopt;
      if (e < exponent.size() && (exponent[e] == '+' || exponent[e] == '-')) ++e;
      if (e == exponent.size() ||
          exponent.find_first_not_of("0123456789", e) != std::string_view::npos)
        return std::nullopt;
    }
    num += *digits;
    num += exponent;
  }
  double v = 0.0;
  auto r = std::from_chars(num.data(), num.data() + num.size(), v);
  // This test comes before the range test because an out-of-range number is still consumed to its
  // end, while a text that is no number, or has something left over, stops short.
  if (r.ptr != num.data() + num.size()) return std::nullopt;
  if (r.ec == std::errc::result_out_of_range) {
    // from_chars leaves `v` alone on overflow and underflow: tell the two apart by the exponent's
    // sign, an underflow being an amount of 0 for every purpose here.
    const bool tiny = num.find("e-") != std::string::npos || num.find("E-") != std::string::npos;
    if (tiny) return 0.0;
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  }
  if (r.ec != std::errc()) return std::nullopt;
  return v;
}

}  // namespace

std::optional<double> read_amount_text(std::string_view text, Lang lang) {
  return read_number(text, lang);
}

std::optional<double> read_amount_text(std::string_view text) {
  return read_number(text, typed_lang());
}

std::optional<double> read_plain_number(std::string_view text) {
  return read_number(text, std::nullopt);
}

double parse_amount(std::string_view text) {
  // Unreadable text, an empty one, "nan" and "1e400" all end as 0 here, so a caller that must
  // report bad input needs one of the readers that return a `Result`.
  return finite_or_zero(read_amount_text(text).value_or(0.0));
}

// The limit lies near 1.8e305: 1e305 passes, since 1e308 is still a finite double, and 1e306 does
// not.
bool storable_number(double v) { return std::isfinite(v) && std::isfinite(v * 1000.0); }

namespace {
std::string invalid_number_text(std::string_view shown) {
  return fill(lang_text("Importo o quantità non valida: {}", "Invalid amount or quantity: {}"),
              shown);
}

std::string unreadable_text(std::string_view field, std::string_view text) {
  return fill(lang_text("Importo o quantità non valida nel campo '{}': {}",
                        "Invalid amount or quantity in field '{}': {}"),
              field, text);
}

// The number a field that is not text holds (0 for what no number can be read from) and, in
// `shown`, the value as given, for the message.
double field_number(const nlohmann::json* v, std::string* shown) {
  // A missing field, a flag, an array or an object leaves `shown` empty and gives 0, which is
  // storable, so `read_field` reports them as a valid 0.
  if (!v || !v->is_number()) return 0.0;
  const double d = v->get<double>();
  *shown = std::isfinite(d) ? json_number_text(d) : std::string("inf");
  return d;
}

// A field's number, or what is wrong with it: `unreadable` when its text is no number at all,
// else the message of a value that cannot be stored.
struct FieldRead {
  // Empty in two cases that the callers must tell apart: with `unreadable` set the text was no
  // number, and without it the number was read but cannot be stored. Test `unreadable` first.
  std::optional<double> value;
  bool unreadable = false;
  std::string shown;
};

FieldRead read_field(const nlohmann::json& params, std::string_view key) {
  FieldRead out;
  const nlohmann::json* v = field(params, key);
  double d = 0.0;
  if (v && v->is_string()) {
    out.shown = utf8_trim(v->get_ref<const std::string&>());
    // A blank text skips the parser, which would call it unreadable, and keeps `d` at 0.
    if (!out.shown.empty()) {
      std::optional<double> read = read_amount_text(out.shown);
      if (!read) {
        out.unreadable = true;
        return out;
      }
      d = *read;
    }
  } else {
    d = field_number(v, &out.shown);
  }
  // An infinity, a NaN or 1e307 leaves `value` empty while `unreadable` stays false.
  if (storable_number(d)) out.value = d;
  return out;
}
}  // namespace

std::string number_label(std::string_view key) {
  struct Label {
    std::string_view key, it, en;
  };
  static constexpr Label kLabels[] = {
      {"amt", "Importo", "Amount"},
      {"amount", "Importo", "Amount"},
      {"counted", "Quantità contata", "Counted quantity"},
      {"credit_limit", "Fido", "Credit limit"},
      {"discount", "Sconto cliente %", "Customer discount %"},
      {"from", "Da (AAAAPP)", "From (YYYYPP)"},
      {"gross", "Importo lordo (controllo)", "Gross amount (check)"},
      {"hrs", "Ore per unità", "Hours per unit"},
      {"life_m", "Vita utile (mesi)", "Useful life (months)"},
      {"months", "Mesi", "Months"},
      {"pct", "%", "%"},
      {"period", "Periodo", "Period"},
      {"price", "Prezzo", "Price"},
      {"qty", "Quantità", "Quantity"},
      {"rate", "Tariffa", "Price"},
      {"revenue", "Ricavo di vendita", "Sales revenue"},
      {"sales", "Prezzo di vendita", "Sales price"},
      {"terms", "Giorni di pagamento", "Payment terms (days)"},
      {"to", "A (AAAAPP)", "To (YYYYPP)"},
      {"value", "Valore", "Value"},
      {"year", "Esercizio", "Fiscal year"},
  };
  for (const Label& l : kLabels)
    if (l.key == key) return lang_text(l.it, l.en);
  return std::string(key);
}

Result<double> number_text(std::string_view text, std::string_view field_name) {
  // Blank text has to be caught here, since `read_plain_number` returns nothing for it and it
  // would be refused as unreadable.
  if (utf8_trim(text).empty()) return 0.0;
  std::optional<double> d = read_plain_number(text);
  if (!d) return Err(unreadable_text(field_name, utf8_trim(text)));
  if (!storable_number(*d)) return Err(invalid_number_text(text));
  return *d;
}

Result<double> strict_number_text(std::string_view text) {
  const std::optional<double> d = read_amount_text(text);
  // Unlike `number_text`, this refuses an empty text too, because `read_amount_text` gives nothing
  // for it.
  if (!d || !storable_number(*d)) return Err(invalid_number_text(text));
  return *d;
}

std::string invalid_number_message(double v) {
  // A finite value can still be the one refused: 1e307 is finite but not storable.
  if (std::isfinite(v)) return invalid_number_text(json_number_text(v));
  return invalid_number_text(std::isnan(v) ? "NaN" : (v > 0 ? "inf" : "-inf"));
}

std::string invalid_line_message(size_t line) {
  return fill(lang_text("Importo o quantità non valida nella riga {}",
                        "Invalid amount or quantity in line item {}"),
              std::to_string(line));
}

Result<double> number_param(const nlohmann::json& params, std::string_view key) {
  FieldRead r = read_field(params, key);
  if (r.unreadable) return Err(unreadable_text(number_label(key), r.shown));
  if (!r.value) return Err(invalid_number_text(r.shown));
  return *r.value;
}

Result<double> line_number_param(const nlohmann::json& el, std::string_view key, size_t line) {
  FieldRead r = read_field(el, key);
  if (r.unreadable) {
    return Err(fill(lang_text("Importo o quantità non valida nella riga {}, campo '{}': {}",
                              "Invalid amount or quantity in line item {}, field '{}': {}"),
                    std::to_string(line), number_label(key), r.shown));
  }
  if (!r.value) return Err(invalid_line_message(line));
  return *r.value;
}

Result<double> qty_param(const nlohmann::json& params, std::string_view key) {
  Result<double> v = number_param(params, key);
  if (!v) return v;
  // The storable check in `number_param` has already passed, so scaling by 1000 to round to three
  // decimals cannot overflow.
  return round_qty(*v);
}

Result<double> line_qty_param(const nlohmann::json& el, std::string_view key, size_t line) {
  Result<double> v = line_number_param(el, key, line);
  if (!v) return v;
  return round_qty(*v);
}

std::string required_message(std::string_view label) {
  return fill(lang_text("Inserire un valore nel campo obbligatorio '{}'",
                        "Fill in required entry field '{}'"),
              label);
}

namespace {
std::string not_whole_text(std::string_view key, std::string_view shown) {
  return fill(lang_text("Numero intero non valido nel campo '{}': {}",
                        "Invalid whole number in field '{}': {}"),
              number_label(key), shown);
}

// A whole double held in 64 bits, saturating: every double beyond 2^53 is whole, so the largest
// ones are read as the limits rather than refused.
int64_t saturated(double d) {
  // The bound is 2^63, which a double holds exactly, whereas the int64_t maximum, one less, has no
  // exact double. Converting a double of 2^63 or more is undefined, so equality must saturate as
  // well.
  if (d >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}
}  // namespace

Result<int64_t> whole_number_param(const nlohmann::json& params, std::string_view key,
                                   int64_t def) {
  const nlohmann::json* v = field(params, key);
  if (!v) return def;
  // This must come before the signed test, since the JSON library counts unsigned values as
  // integers too, and reading one above the int64_t maximum as signed would wrap it to a negative
  // number.
  if (v->is_number_unsigned()) {
    constexpr auto kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    const uint64_t u = v->get<uint64_t>();
    return u > kMax ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(u);
  }
  if (v->is_number_integer()) return v->get<int64_t>();
  // Stays empty for flags, arrays and objects, which is how they reach the refusal below.
  std::optional<double> d;
  std::string shown;
  if (v->is_string()) {
    shown = utf8_trim(v->get_ref<const std::string&>());
    if (shown.empty()) return def;
    d = read_amount_text(shown);
  } else if (v->is_number_float()) {
    d = v->get<double>();
    shown = std::isfinite(*d) ? json_number_text(*d) : std::string("inf");
  } else {
    shown = json_write(*v);
  }
  // The finite test is needed beside the fraction test, because an infinity equals its own
  // truncation. 2025.9 truncates to 2025 and is refused; 2026.0 passes.
  if (!d || !std::isfinite(*d) || std::trunc(*d) != *d) return Err(not_whole_text(key, shown));
  return saturated(*d);
}

Result<int32_t> whole_param(const nlohmann::json& params, std::string_view key, int32_t def) {
  // No default is passed, so a missing field reads as 0 and is replaced by `def` at the end
  // together with 0 and negative values.
  Result<int64_t> read = whole_number_param(params, key);
  if (!read) return Err(read.error());
  // Clamping comes before the narrowing cast: 4294969322, which is 2^32 + 2026, becomes 2147483647
  // instead of wrapping to 2026.
  const int64_t v = std::clamp<int64_t>(*read, std::numeric_limits<int32_t>::min(),
                                        std::numeric_limits<int32_t>::max());
  return v <= 0 ? def : static_cast<int32_t>(v);
}

Result<int32_t> fiscal_year_param(const nlohmann::json& params, std::string_view implied_date) {
  return whole_param(params, "year", year_of_date(implied_date));
}

Result<PeriodRun> period_run_param(const nlohmann::json& params, std::string_view today) {
  PeriodRun run;
  Result<int32_t> year = fiscal_year_param(params, today);
  if (!year) return Err(year.error());
  // Year and period default separately: with "year" 2025, no "period" and `today` in March 2026,
  // the run is for March 2025.
  Result<int32_t> period = whole_param(params, "period", date_month(today));
  if (!period) return Err(period.error());
  run.year = *year;
  run.period = *period;
  // Zero and negative periods have already become the month of `today`, so what this call still
  // has to refuse is a period above 12.
  Result<std::string> end = month_end_date(run.year, run.period);
  if (!end) return Err(end.error());
  run.month_end = std::move(*end);
  return run;
}

std::string tax_param(const nlohmann::json& params, std::string_view def) {
  std::string code = utf8_upper(json_text(params, "tax"));
  // Only the field's text is upper-cased; `def` is returned as the caller wrote it.
  return code.empty() ? std::string(def) : code;
}

Result<std::string> date_param(const nlohmann::json& params, std::string_view key,
                               const std::string& def) {
  std::string s = json_text(params, key);
  // `def` is returned without being parsed, so the caller must pass it in the form it wants back.
  if (s.empty()) return def;
  auto d = parse_date(s);
  if (!d) return Err(d.error());
  return date_text(*d);
}

Result<std::string> required_param(const nlohmann::json& params, std::string_view key,
                                   std::string_view label) {
  std::string s = json_text(params, key);
  if (s.empty()) return Err(required_message(label));
  return s;
}

namespace {
bool is_filled(const nlohmann::json& v) {
  // A number counts even when it is 0, and an array or object even when empty. Flags and nulls do
  // not count, so a row holding nothing but a ticked flag is dropped.
  if (v.is_number() || v.is_array() || v.is_object()) return true;
  if (v.is_string()) return !utf8_trim(v.get_ref<const std::string&>()).empty();
  return false;
}
}  // namespace

std::vector<nlohmann::json> lines_param(const nlohmann::json& params, std::string_view key) {
  std::vector<nlohmann::json> out;
  const nlohmann::json* v = field(params, key);
  if (!v || !v->is_array()) return out;
  out.reserve(v->size());
  for (const auto& el : *v) {
    if (el.is_object()) {
      bool any = false;
      for (const auto& item : el) {
        if (is_filled(item)) {
          any = true;
          break;
        }
      }
      // Dropping a row shifts those after it: with the second of three rows empty, the third comes
      // back as the second element. Positions in the result are therefore not positions in the
      // request.
      if (!any) continue;
    }
    // Elements that are not objects, nulls included, are kept as they are, so callers must not
    // assume that each element is an object.
    out.push_back(el);
  }
  return out;
}

std::string invalid_value_message(std::string_view field, const nlohmann::json& value) {
  return fill(lang_text("Valore non valido per {}: {}", "Invalid value for {}: {}"), field,
              json_write(value));
}

Result<void> check_xml_texts(const nlohmann::json& value, const std::string& field) {
  if (value.is_string()) {
    if (first_non_xml_char(value.get_ref<const std::string&>()) == std::string::npos) return {};
    return Err(invalid_value_message(field, value));
  }
  if (value.is_object()) {
    for (const auto& [key, member] : value.items()) {
      // The test for an empty `field` avoids a leading dot at the top level. For a bad text in the
      // second item, the path grows from "items" to "items[2]" to "items[2].text".
      Result<void> r = check_xml_texts(member, field.empty() ? key : field + "." + key);
      if (!r) return r;
    }
  } else if (value.is_array()) {
    for (size_t i = 0; i < value.size(); ++i) {
      Result<void> r = check_xml_texts(value[i], field + "[" + std::to_string(i + 1) + "]");
      if (!r) return r;
    }
  }
  // Reached by numbers, flags and nulls, which hold no text, and by containers whose members all
  // passed.
  return {};
}
