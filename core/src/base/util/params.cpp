// Every reader goes through `field`, so a missing key, a null and parameters that are not an
// object all read as the reader's default the same way.
#include "util/params.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "util/json_out.h"
#include "util/lang.h"
#include "util/text.h"

namespace {
const nlohmann::json* field(const nlohmann::json& params, std::string_view key) {
  if (!params.is_object()) return nullptr;
  auto it = params.find(key);
  if (it == params.end() || it->is_null()) return nullptr;
  return &*it;
}

double finite_or_zero(double v) { return std::isfinite(v) ? v : 0.0; }
}  // namespace

bool has_param(const nlohmann::json& params, std::string_view key) {
  return field(params, key) != nullptr;
}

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
  return v.empty() ? std::string(def) : v;
}

bool json_flag(const nlohmann::json& params, std::string_view key) {
  const nlohmann::json* v = field(params, key);
  if (!v) return false;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) return v->get<double>() != 0.0;
  if (v->is_string()) {
    const auto& s = v->get_ref<const std::string&>();
    return s == "1" || s == "X" || s == "x" || s == "on" || s == "true";
  }
  return false;
}

std::optional<double> read_amount_text(std::string_view text) {
  std::string_view trimmed = utf8_trim(text);
  std::string s;
  s.reserve(trimmed.size());
  for (char c : trimmed) {
    if (c != ' ') s.push_back(c);
  }
  if (s.empty()) return std::nullopt;
  const bool comma = s.find(',') != std::string::npos;
  const bool point = s.find('.') != std::string::npos;
  if (comma && point) {
    std::string t;
    t.reserve(s.size());
    for (char c : s) {
      if (c != '.') t.push_back(c == ',' ? '.' : c);
    }
    s.swap(t);
  } else if (comma) {
    for (char& c : s) {
      if (c == ',') c = '.';
    }
  }
  std::string_view num = s;
  // from_chars takes no leading "+"; a second sign after it stays unreadable.
  if (num.size() > 1 && num[0] == '+' && num[1] != '-' && num[1] != '+') num.remove_prefix(1);
  double v = 0.0;
  auto r = std::from_chars(num.data(), num.data() + num.size(), v);
  if (r.ptr != num.data() + num.size()) return std::nullopt;
  if (r.ec == std::errc::result_out_of_range) {
    // from_chars leaves `v` alone on overflow and underflow: tell the two apart by the exponent's
    // sign, an underflow being an amount of 0 for every purpose here.
    const bool tiny =
        num.find("e-") != std::string_view::npos || num.find("E-") != std::string_view::npos;
    if (tiny) return 0.0;
    return num[0] == '-' ? -std::numeric_limits<double>::infinity()
                         : std::numeric_limits<double>::infinity();
  }
  if (r.ec != std::errc()) return std::nullopt;
  return v;
}

double parse_amount(std::string_view text) {
  return finite_or_zero(read_amount_text(text).value_or(0.0));
}

bool storable_number(double v) { return std::isfinite(v) && std::isfinite(v * 1000.0); }

namespace {
std::string invalid_number_text(std::string_view shown) {
  return fill(lang_text("Importo o quantità non valida: {}", "Invalid amount or quantity: {}"),
              shown);
}

// The number a field that is not text holds (0 for what no number can be read from) and, in
// `shown`, the value as given, for the message.
double field_number(const nlohmann::json* v, std::string* shown) {
  if (!v || !v->is_number()) return 0.0;
  const double d = v->get<double>();
  *shown = std::isfinite(d) ? json_number_text(d) : std::string("inf");
  return d;
}
}  // namespace

Result<double> number_text(std::string_view text) {
  const double d = read_amount_text(text).value_or(0.0);
  if (!storable_number(d)) return Err(invalid_number_text(text));
  return d;
}

Result<double> strict_number_text(std::string_view text) {
  const std::optional<double> d = read_amount_text(text);
  if (!d || !storable_number(*d)) return Err(invalid_number_text(text));
  return *d;
}

std::string invalid_number_message(double v) {
  if (std::isfinite(v)) return invalid_number_text(json_number_text(v));
  return invalid_number_text(std::isnan(v) ? "NaN" : (v > 0 ? "inf" : "-inf"));
}

std::string invalid_line_message(size_t line) {
  return fill(lang_text("Importo o quantità non valida nella riga {}",
                        "Invalid amount or quantity in line item {}"),
              std::to_string(line));
}

Result<double> number_param(const nlohmann::json& params, std::string_view key) {
  const nlohmann::json* v = field(params, key);
  if (v && v->is_string()) return number_text(v->get_ref<const std::string&>());
  std::string shown;
  const double d = field_number(v, &shown);
  if (!storable_number(d)) return Err(invalid_number_text(shown));
  return d;
}

Result<double> line_number_param(const nlohmann::json& el, std::string_view key, size_t line) {
  Result<double> v = number_param(el, key);
  if (!v) return Err(invalid_line_message(line));
  return v;
}

int64_t json_int(const nlohmann::json& params, std::string_view key) {
  const nlohmann::json* v = field(params, key);
  if (!v) return 0;
  if (v->is_number_integer() && !v->is_number_unsigned()) return v->get<int64_t>();
  if (v->is_number_unsigned()) {
    uint64_t u = v->get<uint64_t>();
    constexpr auto kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    return u > kMax ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(u);
  }
  double d = 0.0;
  if (v->is_string()) {
    d = parse_amount(v->get_ref<const std::string&>());
  } else if (v->is_number_float()) {
    d = v->get<double>();
  } else {
    return 0;
  }
  if (std::isnan(d)) return 0;
  if (d >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

int32_t whole_param(const nlohmann::json& params, std::string_view key, int32_t def) {
  // json_int already truncates and saturates at 64 bits; saturating again at 32 keeps an absurd
  // year from wrapping round to a plausible one.
  int64_t v = std::clamp<int64_t>(json_int(params, key), std::numeric_limits<int32_t>::min(),
                                  std::numeric_limits<int32_t>::max());
  return v <= 0 ? def : static_cast<int32_t>(v);
}

int32_t entry_year_param(const nlohmann::json& params, std::string_view implied_date) {
  return whole_param(params, "year", year_of_date(implied_date));
}

Result<PeriodRun> period_run_param(const nlohmann::json& params, std::string_view today) {
  PeriodRun run;
  run.year = whole_param(params, "year", year_of_date(today));
  run.period = whole_param(params, "period", date_month(today));
  Result<std::string> end = month_end_date(run.year, run.period);
  if (!end) return Err(end.error());
  run.month_end = std::move(*end);
  return run;
}

std::string tax_param(const nlohmann::json& params, std::string_view def) {
  std::string code = utf8_upper(json_text(params, "tax"));
  return code.empty() ? std::string(def) : code;
}

Result<std::string> date_param(const nlohmann::json& params, std::string_view key,
                               const std::string& def) {
  std::string s = json_text(params, key);
  if (s.empty()) return def;
  auto d = parse_date(s);
  if (!d) return Err(d.error());
  return date_text(*d);
}

Result<std::string> required_param(const nlohmann::json& params, std::string_view key,
                                   std::string_view label) {
  std::string s = json_text(params, key);
  if (s.empty()) {
    return Err(fill(lang_text("Inserire un valore nel campo obbligatorio '{}'",
                              "Fill in required entry field '{}'"),
                    label));
  }
  return s;
}

namespace {
bool is_filled(const nlohmann::json& v) {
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
      if (!any) continue;
    }
    out.push_back(el);
  }
  return out;
}
