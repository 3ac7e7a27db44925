/*
 * Turns the key text of a URL into name and value pairs, tests entities against those pairs and
 * writes an entity's key back in the same syntax. A predicate loses its outer parentheses, is cut
 * at top-level commas, and each value passes through the literal parser, which ends in plain text.
 * Matching then compares that text with the member's own text, so both sides must be rendered
 * alike: strings as they are, other values through `json_write`. No state is kept between calls. A
 * caller checks for missing keys before matching, because the match tests just the pairs it is
 * given.
 */
#include "odata/keys.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "odata/entity_sets.h"
#include "util/json_write.h"
#include "util/text.h"

namespace {

// The second quote of a pair is skipped, so O''Neil becomes O'Neil, while a quote standing alone
// is kept.
std::string undouble_quotes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    out.push_back(s[i]);
    if (s[i] == '\'' && i + 1 < s.size() && s[i + 1] == '\'') ++i;
  }
  return out;
}

std::string double_quotes(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  for (char c : s) {
    out.push_back(c);
    if (c == '\'') out.push_back('\'');
  }
  return out;
}

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The value text of a literal: its text when it reads as a text, else its compact JSON form.
std::string value_text(std::string_view literal) {
  // The kind of literal is lost here: true and 'true' both give the text true. A bare number has
  // become a double by now, so its text is `json_write`'s form of it and not the digits of the
  // URL.
  nlohmann::json v = parse_odata_literal(literal);
  if (v.is_string()) return v.get<std::string>();
  return json_write(v);
}

// A missing member gives an empty text, but one that holds JSON null gives the word null.
std::string member_text(const nlohmann::json& entity, std::string_view name) {
  auto it = entity.find(name);
  if (it == entity.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  return json_write(*it);
}

bool first_ten_equal(std::string_view a, std::string_view b) {
  return a.size() >= 10 && b.size() >= 10 && a.substr(0, 10) == b.substr(0, 10);
}

}  // namespace

// Success is told by the return value alone: "12abc" returns false, yet `out` may already hold 12.
bool read_decimal(std::string_view text, bool special, double& out) {
  std::string_view s = text;
  // `from_chars` takes no leading plus, so one is removed here and a second one is refused.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return false;
  size_t first = s.front() == '-' ? 1 : 0;
  // `from_chars` would also read "inf" and "nan". Asking for a digit or a point after the sign
  // keeps those words out unless `special` allows them.
  bool digit =
      first < s.size() && (std::isdigit(static_cast<unsigned char>(s[first])) || s[first] == '.');
  if (!digit && !special) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (end != s.data() + s.size()) return false;
  // from_chars leaves the value alone when it is out of range; strtod says which way it went
  // (infinite, or zero for a number too small), and the text is plain decimal by now.
  if (ec == std::errc::result_out_of_range) out = std::strtod(std::string(s).c_str(), nullptr);
  return ec == std::errc() || ec == std::errc::result_out_of_range;
}

// Splitting "A='1,2',B=(3,4),C=5" at "," gives three pieces, since the other commas stand inside
// quotes or parentheses. `sep` must not be empty, because the scan moves on by its length after a
// match.
std::vector<std::string_view> split_top_level(std::string_view text, std::string_view sep) {
  std::vector<std::string_view> pieces;
  int depth = 0;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == '\'') {
      // A doubled quote flips this twice and so leaves the scan inside the text, which needs no
      // lookahead.
      quoted = !quoted;
    } else if (!quoted && c == '(') {
      ++depth;
    } else if (!quoted && c == ')') {
      --depth;
    } else if (!quoted && depth == 0 && ascii_iequal(text.substr(i, sep.size()), sep)) {
      pieces.push_back(text.substr(start, i - start));
      i += sep.size();
      start = i;
      continue;
    }
    ++i;
  }
  // The rest is added even when empty, so an empty text gives one empty piece and a trailing
  // separator gives an empty last one.
  pieces.push_back(text.substr(start));
  return pieces;
}

// The quoted form is tested before the words and numbers, so 'null' and '10' in quotes stay texts.
nlohmann::json parse_odata_literal(std::string_view text) {
  std::string_view t = utf8_trim(text);
  if (t.empty()) return "";
  if (t.size() >= 2 && t.front() == '\'' && t.back() == '\'')
    return undouble_quotes(t.substr(1, t.size() - 2));
  // The quote is part of each prefix, so "datetime'" cannot match the start of a datetimeoffset
  // literal. For example, datetime'2024-03-15T00:00:00' yields 2024-03-15.
  for (std::string_view prefix : {"datetime'", "datetimeoffset'", "guid'"}) {
    if (t.substr(0, prefix.size()) != prefix) continue;
    std::string_view rest = t.substr(prefix.size());
    while (!rest.empty() && rest.back() == '\'') rest.remove_suffix(1);
    // Only the date of a date-time counts: the records hold dates, and ten bytes that split a
    // character are no date at all.
    if (rest.size() < 10 || (rest.size() > 10 && is_continuation_byte(rest[10]))) return "";
    return std::string(rest.substr(0, 10));
  }
  if (t == "true") return true;
  if (t == "false") return false;
  if (t == "null") return nullptr;
  // The suffix is cut from a copy: 10.50M reads as 10.5, while a word such as "abcd" fails as a
  // number and is returned whole from `t`.
  std::string_view num = t;
  while (!num.empty() &&
         (num.back() == 'L' || num.back() == 'M' || num.back() == 'd' || num.back() == 'm'))
    num.remove_suffix(1);
  // JSON has no infinity, so a number too large for a double, such as 1e999, becomes null.
  double v = 0;
  if (read_decimal(num, false, v))
    return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr);
  return std::string(t);
}

std::vector<KeyPair> parse_key_predicate(std::span<const std::string_view> key_names,
                                         std::string_view key_part) {
  // The outer parentheses must go before the split, or every comma would stand at depth one and
  // none would separate.
  std::string_view inner = key_part;
  while (!inner.empty() && inner.front() == '(') inner.remove_prefix(1);
  while (!inner.empty() && inner.back() == ')') inner.remove_suffix(1);
  std::vector<std::string_view> pieces = split_top_level(inner, ",");
  std::vector<KeyPair> pairs;
  if (pieces.size() == 1 && pieces[0].find('=') == std::string_view::npos) {
    // A bare value is the key of a set with one; of a set with several it names no key.
    if (key_names.size() == 1)
      pairs.push_back({std::string(key_names.front()), value_text(pieces[0])});
    return pairs;
  }
  for (std::string_view piece : pieces) {
    // The first "=" ends the name, so a value may hold more of them: A='x=y' gives A and x=y.
    // Names are not checked against the set here; one that no entity has fails later in the match.
    size_t eq = piece.find('=');
    if (eq == std::string_view::npos) continue;
    pairs.push_back(
        {std::string(utf8_trim(piece.substr(0, eq))), value_text(piece.substr(eq + 1))});
  }
  return pairs;
}

std::vector<std::string_view> missing_keys(const EntitySetDef& def,
                                           const std::vector<KeyPair>& pairs) {
  std::vector<std::string_view> missing;
  for (std::string_view key : def.keys) {
    // Names compare exactly, and pairs that name other members neither help nor harm: with keys A
    // and B, a pair for A alone leaves B missing.
    bool named = false;
    for (const KeyPair& p : pairs) named = named || p.name == key;
    if (!named) missing.push_back(key);
  }
  return missing;
}

bool entity_matches_key(const EntitySetDef& def, const std::vector<KeyPair>& pairs,
                        const nlohmann::json& entity) {
  for (const KeyPair& p : pairs) {
    // An entity projected without a member that a pair names is rejected, so a projection used for
    // matching must include those names.
    auto it = entity.find(p.name);
    if (it == entity.end()) return false;
    if (it->is_string()) {
      const std::string& member = it->get_ref<const std::string&>();
      if (member == p.value) continue;
      // Only a date is its first ten bytes; any other text is the whole of it, or product
      // 'TEN6184XYZ-B' would answer for 'TEN6184XYZ-A'.
      const EdmProperty* prop = find_property(def, p.name);
      if (prop == nullptr || prop->edm_type != "Edm.DateTime" || !first_ten_equal(member, p.value))
        return false;
    } else if (json_write(*it) != p.value) {
      return false;
    }
  }
  return true;
}

// The result is appended directly to a set name. Values that are not texts are quoted too: a
// member 10 is written '10', which reads back as the text 10 and equals the member's JSON text.
std::string entity_key_string(const EntitySetDef& def, const nlohmann::json& entity) {
  if (def.keys.size() == 1)
    return "('" + double_quotes(member_text(entity, def.keys.front())) + "')";
  std::string out = "(";
  for (size_t i = 0; i < def.keys.size(); ++i) {
    std::string_view key = def.keys[i];
    if (i > 0) out += ',';
    out += key;
    std::string value = double_quotes(member_text(entity, key));
    const EdmProperty* prop = find_property(def, key);
    // The time is appended to the member as it stands, so a date key should hold just its ten
    // bytes. Reading cuts the literal back to those ten.
    if (prop != nullptr && prop->edm_type == "Edm.DateTime") {
      out += "=datetime'" + value + "T00:00:00'";
    } else {
      out += "='" + value + "'";
    }
  }
  return out + ")";
}
