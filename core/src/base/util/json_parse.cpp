/*
 * Measures a text's nesting and value count on the raw bytes, and hands it to nlohmann's parser
 * only when both are within their limits. The scan checks no grammar: malformed text within the
 * limits passes it and is refused by the parser, whose exception is turned into an Err. So a
 * caller gets either a value or a message.
 */
#include "util/json_parse.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "util/lang.h"

JsonFault json_shape_fault(std::string_view text, size_t depth_limit, size_t value_limit) {
  size_t depth = 0;
  // Starts at one for the outermost value: "[1,2]" counts 1, then the bracket, then the comma,
  // giving 3.
  size_t values = 1;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;  // the escaped byte, a quote included, never ends the string
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        in_string = true;
        break;
      case '[':
      case '{':
        // Depth is tested before the count, so a bracket that passes both limits reports too_deep.
        if (++depth > depth_limit) return JsonFault::too_deep;
        if (++values > value_limit) return JsonFault::too_large;
        break;
      case ',':
        if (++values > value_limit) return JsonFault::too_large;
        break;
      case ']':
      case '}':
        // A closing bracket with nothing open makes the text malformed; the parser says so.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return JsonFault::none;
}

bool json_nests_deeper_than(std::string_view text, size_t limit) {
  // SIZE_MAX keeps the value count from ending the scan, so only depth can.
  return json_shape_fault(text, limit, SIZE_MAX) == JsonFault::too_deep;
}

std::string json_too_deep_message() {
  return fill(
      lang_text("Testo JSON annidato oltre {} livelli", "JSON text nested deeper than {} levels"),
      std::to_string(kMaxJsonDepth));
}

Result<nlohmann::json> parse_json_body(std::string_view text, JsonFault* fault) {
  auto report = [&](JsonFault f) {
    if (fault) *fault = f;
  };
  switch (json_shape_fault(text, kMaxJsonDepth, kMaxJsonValues)) {
    case JsonFault::too_deep:
      report(JsonFault::too_deep);
      return Err(json_too_deep_message());
    case JsonFault::too_large:
      report(JsonFault::too_large);
      return Err(
          fill(lang_text("Testo JSON con oltre {} valori", "JSON text holding more than {} values"),
               std::to_string(kMaxJsonValues)));
    default:
      break;
  }
  try {
    nlohmann::json v = nlohmann::json::parse(text);
    report(JsonFault::none);
    return v;
  } catch (const nlohmann::json::exception& e) {
    report(JsonFault::malformed);
    return Err(e.what());
  }
}

nlohmann::json json_body_or(Result<nlohmann::json> parsed, nlohmann::json fallback) {
  // The fallback also replaces a text refused for its depth or size, not just a malformed one.
  return parsed ? std::move(*parsed) : std::move(fallback);
}
