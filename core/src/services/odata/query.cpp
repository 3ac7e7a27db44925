/*
 * Turns the text of a $filter into a tree of nodes, tests JSON entities against that tree, and
 * reads the $orderby, count and name-list options. Parsing descends from parse_or through
 * parse_and to parse_unary, which goes back to parse_or for a parenthesised group and otherwise
 * ends in parse_function or parse_comparison. filter_matches later walks the finished tree, with
 * comparison_holds and function_holds reading the entity at its leaves. The nodes own copies of
 * their names and literals and nothing changeable is shared between calls, so one parsed filter
 * serves a whole collection.
 */
#include "odata/query.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "odata/keys.h"
#include "tx/tx_result.h"
#include "util/json_write.h"
#include "util/lang.h"
#include "util/text.h"

namespace {

using nlohmann::json;

bool starts_with_ci(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && ascii_iequal(s.substr(0, prefix.size()), prefix);
}

// The position of the ")" that closes the "(" at `open`, quotes respected; npos when none does.
size_t closing_paren(std::string_view t, size_t open) {
  int depth = 0;
  bool quoted = false;
  for (size_t i = open; i < t.size(); ++i) {
    // A quote doubled inside a literal flips the flag twice and leaves it as it was, so
    // parentheses in the rest of that literal still do not count.
    if (t[i] == '\'') {
      quoted = !quoted;
    } else if (!quoted && t[i] == '(') {
      // The "(" at `open` itself raises the depth to 1, so the first return to 0 is its partner:
      // for "(a (b)) c" from 0 the result is 6, not 5.
      ++depth;
    } else if (!quoted && t[i] == ')' && --depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

// A parsed value that is neither string, number nor boolean leaves `kind` at its default, null.
FilterLiteral literal_of(std::string_view text) {
  json v = parse_odata_literal(text);
  FilterLiteral lit;
  if (v.is_string()) {
    lit.kind = FilterLiteral::Kind::text;
    lit.text = v.get<std::string>();
  } else if (v.is_number()) {
    lit.kind = FilterLiteral::Kind::number;
    lit.number = v.get<double>();
  } else if (v.is_boolean()) {
    lit.kind = FilterLiteral::Kind::flag;
    lit.flag = v.get<bool>();
  }
  return lit;
}

// Declared ahead because the grammar is circular: parse_unary calls parse_or for the inside of
// parentheses.
Result<FilterNode> parse_or(std::string_view text, int depth);

// `name` includes its "(" and the caller has matched it at the start of `t`, so its last index is
// also the position of the parenthesis in `t`.
Result<FilterNode> parse_function(std::string_view t, std::string_view name) {
  Err invalid(fill(same_text("Invalid function {}"), t));
  size_t open = name.size() - 1;
  size_t close = closing_paren(t, open);
  if (close == std::string_view::npos) return invalid;
  FilterNode node;
  node.kind = FilterNode::Kind::function;
  std::vector<std::string> tail = utf8_split_white(t.substr(close + 1));
  if (!tail.empty()) {
    // After the ")" either nothing follows or exactly two words do; "contains(Name,'x') eq false"
    // sets `negated`, while "eq true" leaves the node as if nothing had followed.
    bool compared = tail.size() == 2 && ascii_iequal(tail[0], "eq") &&
                    (ascii_iequal(tail[1], "true") || ascii_iequal(tail[1], "false"));
    if (!compared) return invalid;
    node.negated = ascii_iequal(tail[1], "false");
  }
  std::vector<std::string_view> args = split_top_level(t.substr(open + 1, close - open - 1), ",");
  if (args.size() != 2) return invalid;
  // substringof takes the needle first and the property second, the reverse of the other three. It
  // is stored as "contains" with the arguments swapped, so the evaluation knows one form only.
  bool reversed = ascii_iequal(name, "substringof(");
  node.property = std::string(utf8_trim(args[reversed ? 1 : 0]));
  json lit = parse_odata_literal(args[reversed ? 0 : 1]);
  node.needle = lit.is_string() ? utf8_lower(lit.get<std::string>()) : std::string();
  // Taken from the lower-case `name`, not from the request's spelling, because function_holds
  // compares it exactly.
  node.function = reversed ? "contains" : std::string(name.substr(0, name.size() - 1));
  return node;
}

Result<FilterNode> parse_comparison(std::string_view t) {
  size_t first = t.find(' ');
  // For "Price gt 10" the blanks are at 5 and 8, which gives "Price", "gt" and "10". A second
  // blank after the property would make the operator empty, and that is refused below.
  size_t second = first == std::string_view::npos ? first : t.find(' ', first + 1);
  if (second == std::string_view::npos)
    return Err(fill(same_text("Invalid filter expression '{}'"), t));
  FilterNode node;
  node.kind = FilterNode::Kind::comparison;
  node.property = std::string(t.substr(0, first));
  node.op = utf8_lower(t.substr(first + 1, second - first - 1));
  static constexpr std::string_view kOps[] = {"eq", "ne", "gt", "ge", "lt", "le"};
  if (std::find(std::begin(kOps), std::end(kOps), node.op) == std::end(kOps))
    return Err(fill(same_text("Unsupported operator '{}'"), node.op));
  node.literal = literal_of(t.substr(second + 1));
  return node;
}

// A negation, a parenthesised expression or one term.
Result<FilterNode> parse_unary(std::string_view text, int depth) {
  // Only "not" and parentheses add a level, while "and" and "or" pass the depth on unchanged.
  // Level 64 is still read, so 64 nested parentheses parse and 65 fail.
  if (depth > kMaxFilterDepth)
    return Err(fill(same_text("Invalid filter expression: nested deeper than {} levels"),
                    std::to_string(kMaxFilterDepth)));
  std::string_view t = utf8_trim(text);
  // The character after "not" must be a blank or "(", otherwise a property such as "Notes" would
  // be taken for a negation.
  if (starts_with_ci(t, "not") && t.size() > 3 && (t[3] == ' ' || t[3] == '(')) {
    Result<FilterNode> inner = parse_unary(t.substr(3), depth + 1);
    if (!inner) return inner;
    FilterNode node;
    node.kind = FilterNode::Kind::negation;
    node.children.push_back(std::move(*inner));
    return node;
  }
  // The group is unwrapped only if its first "(" closes at the very last character; otherwise the
  // outer characters do not belong together and cutting them off would change the term.
  if (!t.empty() && t.front() == '(' && closing_paren(t, 0) == t.size() - 1)
    return parse_or(t.substr(1, t.size() - 2), depth + 1);
  for (std::string_view fn : {"substringof(", "contains(", "startswith(", "endswith("})
    if (starts_with_ci(t, fn)) return parse_function(t, fn);
  return parse_comparison(t);
}

// Pieces joined by `sep` at the top level: one piece stands for itself, several make a node of
// `kind`; the first failing piece, left to right, is the result.
template <class Next>
Result<FilterNode> parse_joined(std::string_view text, std::string_view sep, FilterNode::Kind kind,
                                int depth, Next next) {
  std::vector<std::string_view> pieces = split_top_level(text, sep);
  if (pieces.size() == 1) return next(pieces[0], depth);
  FilterNode node;
  node.kind = kind;
  for (std::string_view piece : pieces) {
    Result<FilterNode> child = next(piece, depth);
    if (!child) return child;
    node.children.push_back(std::move(*child));
  }
  return node;
}

Result<FilterNode> parse_and(std::string_view text, int depth) {
  return parse_joined(text, " and ", FilterNode::Kind::all_of, depth, parse_unary);
}

// Splitting at "or" first makes it bind loosest: "A eq 1 or B eq 2 and C eq 3" becomes any_of with
// A and an all_of of B and C.
Result<FilterNode> parse_or(std::string_view text, int depth) {
  return parse_joined(text, " or ", FilterNode::Kind::any_of, depth, parse_and);
}

// `none` means that the two sides cannot be ordered. It fails every operator but "ne".
enum class Order { less, equal, greater, none };

template <class T>
Order order_of(const T& a, const T& b) {
  if (a < b) return Order::less;
  if (b < a) return Order::greater;
  return a == b ? Order::equal : Order::none;  // a NaN is equal to nothing
}

// Tells where the entity's value stands relative to the literal: `less` is value before literal.
// If one side is a number and the other a text that reads as a decimal, they compare as numbers,
// so "10.50" is greater than 9. Two texts compare character by character, so "10" is less than
// "9".
Order compare(const json& value, const FilterLiteral& lit) {
  using K = FilterLiteral::Kind;
  double x = 0;
  switch (lit.kind) {
    case K::text:
      if (value.is_string()) return order_of(value.get_ref<const std::string&>(), lit.text);
      if (value.is_number() && read_decimal(lit.text, true, x))
        return order_of(value.get<double>(), x);
      return Order::none;
    case K::number:
      if (value.is_number()) return order_of(value.get<double>(), lit.number);
      if (value.is_string() && read_decimal(value.get_ref<const std::string&>(), true, x))
        return order_of(x, lit.number);
      return Order::none;
    case K::flag:
      return value.is_boolean() ? order_of(value.get<bool>(), lit.flag) : Order::none;
    case K::null:
      if (value.is_null()) return Order::equal;
      // An empty text counts as null, so "eq null" finds it as well; any other text only has to
      // differ from `equal` for "ne null" to hold.
      if (value.is_string())
        return value.get_ref<const std::string&>().empty() ? Order::equal : Order::greater;
      return Order::none;
  }
  return Order::none;
}

bool comparison_holds(const FilterNode& n, const json& entity) {
  static const json kNull;
  auto it = entity.find(n.property);
  // A member the entity lacks is compared as null. The static null lets both branches yield a
  // reference, so no value is copied per entity.
  Order o = compare(it == entity.end() ? kNull : *it, n.literal);
  if (n.op == "eq") return o == Order::equal;
  // Values of kinds that do not compare, such as a boolean against a number, also count as
  // unequal.
  if (n.op == "ne") return o != Order::equal;
  // Null is no value in an order: "gt null" holds for nothing, as a value served as null is
  // neither before nor after any literal.
  if (n.literal.kind == FilterLiteral::Kind::null) return false;
  if (n.op == "gt") return o == Order::greater;
  if (n.op == "ge") return o == Order::greater || o == Order::equal;
  if (n.op == "lt") return o == Order::less;
  return o == Order::less || o == Order::equal;
}

bool function_holds(const FilterNode& n, const json& entity) {
  std::string value;
  auto it = entity.find(n.property);
  // A value that is no string is searched in its written JSON form; a missing member is searched
  // as empty text.
  if (it != entity.end()) value = it->is_string() ? it->get<std::string>() : json_write(*it);
  value = utf8_lower(value);
  bool found = false;
  if (n.function == "contains") {
    found = value.find(n.needle) != std::string::npos;
  } else if (n.function == "startswith") {
    found = value.compare(0, n.needle.size(), n.needle) == 0;
  } else {
    // The size test must come first: with a needle longer than the value the subtraction would
    // wrap and `compare` would throw. The prefix test above needs none, as it starts at 0.
    found = value.size() >= n.needle.size() &&
            value.compare(value.size() - n.needle.size(), n.needle.size(), n.needle) == 0;
  }
  return found != n.negated;
}

// Must name every member the leaves read, because read_collection projects only these before it
// calls filter_matches; one left out would be tested as missing. A new node kind that reads a
// property belongs in `reads`.
void add_members(const FilterNode& n, std::vector<std::string>& names) {
  bool reads = n.kind == FilterNode::Kind::comparison || n.kind == FilterNode::Kind::function;
  if (reads && std::find(names.begin(), names.end(), n.property) == names.end())
    names.push_back(n.property);
  for (const FilterNode& c : n.children) add_members(c, names);
}

}  // namespace

Result<std::optional<FilterNode>> parse_filter(std::string_view text) {
  if (utf8_trim(text).empty()) return std::optional<FilterNode>();
  Result<FilterNode> node = parse_or(text, 0);
  if (!node) return Err(node.error());
  return std::optional<FilterNode>(std::move(*node));
}

// Stops at the first child that decides the result. It relies on the parser for the one child of a
// negation, and its recursion is bounded by the parser's depth limit.
bool filter_matches(const FilterNode& f, const json& entity) {
  switch (f.kind) {
    case FilterNode::Kind::any_of:
      for (const FilterNode& c : f.children)
        if (filter_matches(c, entity)) return true;
      return false;
    case FilterNode::Kind::all_of:
      for (const FilterNode& c : f.children)
        if (!filter_matches(c, entity)) return false;
      return true;
    case FilterNode::Kind::negation:
      return !filter_matches(f.children.front(), entity);
    case FilterNode::Kind::comparison:
      return comparison_holds(f, entity);
    case FilterNode::Kind::function:
      return function_holds(f, entity);
  }
  return false;
}

std::vector<std::string> filter_members(const FilterNode& f) {
  std::vector<std::string> names;
  add_members(f, names);
  return names;
}

Result<std::vector<json>> eval_filter(std::vector<json> entities, std::string_view text) {
  Result<std::optional<FilterNode>> filter = parse_filter(text);
  if (!filter) return Err(filter.error());
  if (!*filter) return entities;
  std::vector<json> kept;
  // The vector is the function's own, so passing entities are moved out, not copied.
  for (json& e : entities)
    if (filter_matches(**filter, e)) kept.push_back(std::move(e));
  return kept;
}

std::vector<OrderKey> parse_orderby(std::string_view text) {
  std::vector<OrderKey> keys;
  for (std::string_view item : split_at(text, ',')) {
    std::vector<std::string> words = utf8_split_white(item);
    if (words.empty()) continue;
    keys.push_back({words[0], words.size() > 1 && ascii_iequal(words[1], "desc")});
    // Tested after the push, so empty items do not use up the limit.
    if (keys.size() == kMaxOrderKeys) break;
  }
  return keys;
}

void sort_entities(std::vector<json>& entities, const std::vector<OrderKey>& keys) {
  if (keys.empty()) return;
  // Each key is asked in both directions; if neither entity comes first, the next key decides.
  // Equality on all keys must return false, as stable_sort needs a strict order and then keeps the
  // original sequence.
  std::stable_sort(entities.begin(), entities.end(), [&](const json& a, const json& b) {
    for (const OrderKey& k : keys) {
      if (compare_by_field(k.property, k.descending, a, b)) return true;
      if (compare_by_field(k.property, k.descending, b, a)) return false;
    }
    return false;
  });
}

// The result does not show whether the fallback was used, which is why read_collection parses $top
// itself to learn whether the caller bounded the page.
uint64_t count_option(std::string_view text, uint64_t fallback) {
  return parse_unsigned(text).value_or(fallback);
}

// Order and duplicates are kept: "B,A,B" gives three names.
std::vector<std::string> name_list(std::string_view text) {
  std::vector<std::string> names;
  for (std::string_view piece : split_at(text, ',')) {
    if (!piece.empty()) names.emplace_back(utf8_trim(piece));
  }
  return names;
}
