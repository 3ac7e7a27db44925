// Unicode rules for texts that users type: white space, upper case and lower case.
//
// Every rule that trims, splits or compares text by Unicode goes through here, over utf8proc, so
// the system has one notion of a blank and one case table. White space is Unicode's White_Space
// set: the separators Zs, Zl and Zp, the controls U+0009 to U+000D and U+0085. Bytes that are not
// valid UTF-8 are kept as they are and count as neither blank nor cased.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

bool is_white_space(int32_t code_point);

// The text without white space at either end.
std::string_view utf8_trim(std::string_view s);

std::string utf8_upper(std::string_view s);
std::string utf8_lower(std::string_view s);
// The number of characters (code points) of the text, an invalid byte counting as one: what a
// rule about the length of something a user types counts, never its bytes.
size_t utf8_length(std::string_view s);

// The text as a reader takes it, for telling names that only look alike: compatibility forms as
// their plain characters (full-width letters, the one-dot leader as a full stop), case folded,
// accents and other marks dropped, every dash and the minus sign as "-", every space as " ",
// characters that show nothing dropped, and the Cyrillic and Greek letters drawn like Latin ones
// as those. Bytes that are not valid UTF-8 are kept.
std::string utf8_as_read(std::string_view s);

// JSON text with every character beyond U+00FF written as its \u escape (a pair of them beyond
// U+FFFF): the same text to a JSON reader. Invalid bytes stay as they are.
std::string utf8_escaped_beyond_latin1(std::string_view json);

// The pieces between the occurrences of `sep`, empty ones included; always at least one.
std::vector<std::string_view> split_at(std::string_view s, char sep);

// The words of a text: the non-empty runs between white space, in order.
std::vector<std::string> utf8_split_white(std::string_view s);
// The items of a list that students type with commas, semicolons or white space between them,
// in any mix; empty items are dropped.
std::vector<std::string> utf8_split_list(std::string_view s);

// Equal when ASCII letters are compared without regard to case; every other byte must match.
// Protocol words (header names, host names, OData keywords) are compared this way, never by
// Unicode rules.
bool ascii_iequal(std::string_view a, std::string_view b);

// Characters that XML 1.0 cannot carry in any form, not even as a character reference: the
// controls below U+0020 but tab, line feed and carriage return, and U+FFFE and U+FFFF. A text
// from outside that holds one is refused, so that no reply written from it is ill-formed; one
// that a client file holds from before is written in XML as U+FFFD.
bool is_xml_char(int32_t code_point);
// The byte offset of the first character of `s` that is not an XML character; npos when none.
size_t first_non_xml_char(std::string_view s);
// `s` with each character that is not an XML character replaced by U+FFFD.
std::string with_xml_chars(std::string_view s);

// An unsigned 64-bit decimal number written as an optional "+" and digits only; nothing for an
// empty, negative, non-digit or too large text. Counts and limits in URLs are read this way.
std::optional<uint64_t> parse_unsigned(std::string_view text);
