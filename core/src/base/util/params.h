// The parameter readers: how every handler reads its JSON parameters.
//
// Form inputs arrive as texts, services and the simulator send JSON numbers and flags, so each
// reader accepts every form a field may come in and falls back to a fixed default when the field
// is not given; a value given that the reader cannot take is refused, naming the field, never
// read as the default. Fields are looked up by exact key; a missing field, a null and parameters
// that are not an object all read as the default.
//
// A number typed as text is read as the interface language of the thread writes it
// (`read_amount_text`): with a single mark followed by exactly three digits, the language's
// thousands mark groups ("1.500" is 1500 in Italian, "1,500" in English), and any other single
// mark is the decimal mark in either language ("1,5", "1234.5"); with both marks, the last is the
// decimal mark and the other groups thousands by threes ("1.234,56", "1,234.56"); the language's
// thousands mark may group several times ("1.234.567" in Italian). Blanks are ignored, a sign and
// an exponent may stand. A text that fits none of these ("€ 100", "1_000", "1.234.567" in
// English) is no number: `number_param` refuses it, naming the field, rather than read it as 0.
// The integration services send numbers in their protocols' own plain form (`read_plain_number`:
// "1.500" is one and a half whatever the language), and JSON numbers are taken as they are.
//
// A non-finite number must never reach a State (the client file would store null and could not
// be read back). `number_param`, the reader of every amount, quantity, price, rate and percentage
// that comes from outside (`number_text` for one that comes as bare text), refuses "inf", "nan"
// and overflowing texts, and a finite value that rounding to cents or to three decimals would
// carry past the largest double (1e307 times 1000), so no handler ever rounds its way to an
// infinity. A quantity is rounded to three decimals, the precision of stock, as it is read
// (`qty_param`), so that everything valued from it sees the quantity that is stored.
//
// These readers know no record; the one that needs the client, `company_param`, is in
// tx/client_params.h.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/dates.h"  // parse_date, which date_param applies
#include "util/lang.h"
#include "util/result.h"

// Whether the request gives the field at all: present and not null. For the fields whose absence
// means "leave as it is" while an empty or false value means "change to that".
bool has_param(const nlohmann::json& params, std::string_view key);
std::string json_text(const nlohmann::json& params, std::string_view key);
// The field's text, `def` when it is empty.
std::string text_param(const nlohmann::json& params, std::string_view key, std::string_view def);
bool json_flag(const nlohmann::json& params, std::string_view key);
// A typed text as `read_amount_text` reads it, 0 when it is empty or no number.
double parse_amount(std::string_view text);
// A typed text as the thread's language (or `lang`) writes numbers; nullopt when it is empty or
// fits no form, and the infinity or NaN it names when it names one (so the caller can tell "abc"
// from "1e400").
std::optional<double> read_amount_text(std::string_view text);
std::optional<double> read_amount_text(std::string_view text, Lang lang);
// A number in the plain form of the integration protocols: a sign, digits with at most one "."
// as the decimal mark, an exponent; no grouping, no comma.
std::optional<double> read_plain_number(std::string_view text);
// Whether `v` survives every rounding of the system: finite, and finite times 1000.
bool storable_number(double v);
// The label of a number field of the catalog in the current language ("amt" is "Importo" or
// "Amount"), as the messages that name a field give it; the name itself for a field without one.
std::string number_label(std::string_view key);
// The field as a number: a text as `read_amount_text` reads it, a JSON number as it is; missing,
// null, a flag or a blank text give 0. A text that is no number fails with "Importo o quantità
// non valida nel campo '{}': {}" / "Invalid amount or quantity in field '{}': {}" (the field's
// label and the text); a value that is not `storable_number` with "Importo o quantità non valida:
// {}" / "Invalid amount or quantity: {}" (the value as given).
Result<double> number_param(const nlohmann::json& params, std::string_view key);
// The same for a number that a service sends as text outside a JSON body (an amount in a SOAP
// request), in the plain form: empty text is 0; `field_name` names the element in the message.
Result<double> number_text(std::string_view text, std::string_view field_name);
// A typed text that must be a number, as `read_amount_text` reads it: a text that is none at all
// ("1.234,56 €", "(100)") fails with "Importo o quantità non valida: {}" rather than read as 0,
// for outside files in which a number a spreadsheet wrote its own way would otherwise be stored
// as nothing.
Result<double> strict_number_text(std::string_view text);
// The same for a field of line item `line` (counted from 1): a text that is no number fails with
// "... in line item {}, field '{}': {}", a value that cannot be stored with the posting engine's
// message for such a line, "Invalid amount or quantity in line item {}".
Result<double> line_number_param(const nlohmann::json& el, std::string_view key, size_t line);
// `number_param` and `line_number_param` for a quantity, rounded to three decimals.
Result<double> qty_param(const nlohmann::json& params, std::string_view key);
Result<double> line_qty_param(const nlohmann::json& el, std::string_view key, size_t line);
// "Inserire un valore nel campo obbligatorio '{}'" / "Fill in required entry field '{}'".
std::string required_message(std::string_view label);
// The message of a line item whose amount or quantity cannot be stored, for the sums and
// products that a handler works out from values each fine on its own.
std::string invalid_line_message(size_t line);
// The message of `number_param` for a value worked out by the handler rather than read.
std::string invalid_number_message(double v);
// The field as a whole number, the one rule by which every year, period, count and number of days
// is read: a JSON number, or a text as `read_amount_text` reads it, whose fraction is 0 is that
// number (2026.0 and "2026" are 2026), saturating at the 64-bit limits; missing, null or a blank
// text is `def`. Anything else (a text that is no number, a fraction such as 2025.9, a flag, an
// infinity) fails with "Numero intero non valido nel campo '{}': {}" / "Invalid whole number in
// field '{}': {}", the field's label (`number_label`) and the value as given.
Result<int64_t> whole_number_param(const nlohmann::json& params, std::string_view key,
                                   int64_t def = 0);

// The field's text, `def` when it is empty; a non-empty text must pass `parse_date` and is
// returned as YYYY-MM-DD ("2026-3-5" gives "2026-03-05"), the one form dates are kept in.
Result<std::string> date_param(const nlohmann::json& params, std::string_view key,
                               const std::string& def);
// `label` is the field's label in the message's language: lang_text(Italian, English).
Result<std::string> required_param(const nlohmann::json& params, std::string_view key,
                                   std::string_view label);
// `whole_number_param` held in 32 bits, saturating, so that an absurd year never wraps round to a
// plausible one; 0 or less means "not given": `def`.
Result<int32_t> whole_param(const nlohmann::json& params, std::string_view key, int32_t def);

// The month of a period run (depreciation, assessment, payroll): "year" and "period", each
// defaulting, when missing or below 1, to the year and month of `today`, and the month's last
// day, on which the run posts. A period outside 1 to 12 is refused (month_end_date's message), as
// is a year or period that is no whole number (`whole_param`'s).
struct PeriodRun {
  int32_t year = 0;
  int32_t period = 0;
  std::string month_end;
};
Result<PeriodRun> period_run_param(const nlohmann::json& params, std::string_view today);

// The tax code "tax", upper-cased as the tax table writes its codes (v1 reads as V1), `def` when
// the field is empty.
std::string tax_param(const nlohmann::json& params, std::string_view def);

// The fiscal year a transaction works in: the field "year" (`whole_param`), else the year of
// `implied_date` (the posting date the caller works with, or today). Number ranges start again
// every year, so a number alone can name an entry of each year; no lookup by number searches
// "any year".
Result<int32_t> fiscal_year_param(const nlohmann::json& params, std::string_view implied_date);

// The message of a value refused as it was given: "Valore non valido per {}: {}" / "Invalid value
// for {}: {}", with the field's name and the value's JSON text.
std::string invalid_value_message(std::string_view field, const nlohmann::json& value);

// Nothing when every text in `value`, at any depth, holds only characters that XML can carry
// (`is_xml_char`); else the invalid-value message naming the first text that does not by its
// path below `field`: "name", "items[2].text" (items counted from 1). Keys are not looked at.
// Every text from outside that the system keeps passes here, since any of them may be written
// into an XML reply later.
Result<void> check_xml_texts(const nlohmann::json& value, const std::string& field = "");

// The elements of an array field, leaving out the objects in which nothing is filled: the web
// client's line grid always sends its empty rows.
std::vector<nlohmann::json> lines_param(const nlohmann::json& params, std::string_view key);
