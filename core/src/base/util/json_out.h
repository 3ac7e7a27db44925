// The text forms of JSON strings and numbers, shared by the client file and every free-form JSON
// reply, so that both write a value the same way.
//
// Strings: byte for byte between quotes; only the quote, the backslash and bytes below 0x20 are
// escaped (\b \t \n \f \r, else \u00xx in lower case). Numbers: the shortest digits that read
// back exactly, plain for a decimal exponent from -5 to 15 (always with a fraction, 100.0) and
// scientific otherwise (1e+16, 1.5e-7); null for NaN and the infinities.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

void append_json_string(std::string& out, std::string_view s);
void append_json_number(std::string& out, double v);
void append_json_int(std::string& out, int64_t v);
void append_json_uint(std::string& out, uint64_t v);

std::string json_number_text(double v);
