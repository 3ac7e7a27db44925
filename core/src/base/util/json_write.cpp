// A plain recursive walk; the values it writes are small (replies, rows), the client file has its
// own writer.
#include "util/json_write.h"

#include "util/json_out.h"

// Appends to `out` without clearing it, which lets the nested calls share one buffer. Each level
// of nesting takes a stack frame, so the depth of `v` must be bounded beforehand, as
// parse_json_body does for parsed text.
void append_json(std::string& out, const nlohmann::json& v) {
  using T = nlohmann::json::value_t;
  switch (v.type()) {
    case T::object: {
      out.push_back('{');
      bool first = true;
      for (const auto& [k, item] : v.items()) {
        if (!first) out.push_back(',');
        first = false;
        append_json_string(out, k);
        out.push_back(':');
        append_json(out, item);
      }
      out.push_back('}');
      break;
    }
    case T::array: {
      out.push_back('[');
      bool first = true;
      for (const auto& item : v) {
        if (!first) out.push_back(',');
        first = false;
        append_json(out, item);
      }
      out.push_back(']');
      break;
    }
    case T::string:
      // Borrows the stored string by reference, so a long text is not copied before it is escaped.
      append_json_string(out, v.get_ref<const std::string&>());
      break;
    case T::boolean:
      out += v.get<bool>() ? "true" : "false";
      break;
    case T::number_integer:
      append_json_int(out, v.get<int64_t>());
      break;
    // Kept apart from the signed case: 18446744073709551615 read as int64_t would come out as -1.
    case T::number_unsigned:
      append_json_uint(out, v.get<uint64_t>());
      break;
    case T::number_float:
      append_json_number(out, v.get<double>());
      break;
    case T::null:
    // Binary and discarded values have no JSON form; null keeps the surrounding text valid.
    case T::binary:
    case T::discarded:
      out += "null";
      break;
  }
}

std::string json_write(const nlohmann::json& v) {
  std::string out;
  append_json(out, v);
  return out;
}
