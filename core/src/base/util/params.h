// The parameter readers: how every handler reads its JSON parameters.
//
// Form inputs arrive as texts, services and the simulator send JSON numbers and flags, so each
// reader accepts every form a field may come in and falls back to a fixed default; only
// `parse_date`, `date_param` and `required_param` can fail. Fields are looked up by exact key; a
// missing field, a null and parameters that are not an object all read as the default.
//
// A non-finite number must never reach a State (the client file would store null and could not
// be read back). `parse_amount` reads "inf", "nan" and overflowing texts as unreadable, 0;
// `number_param`, the reader of every amount, quantity, price, rate and percentage that comes
// from outside (`number_text` for one that comes as bare text), refuses them, and refuses a
// finite value that rounding to cents or to three decimals would carry past the largest double
// (1e307 times 1000), so no handler ever rounds its way to an infinity.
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
#include "util/result.h"

// Whether the request gives the field at all: present and not null. For the fields whose absence
// means "leave as it is" while an empty or false value means "change to that".
bool has_param(const nlohmann::json& params, std::string_view key);
std::string json_text(const nlohmann::json& params, std::string_view key);
// The field's text, `def` when it is empty.
std::string text_param(const nlohmann::json& params, std::string_view key, std::string_view def);
bool json_flag(const nlohmann::json& params, std::string_view key);
double parse_amount(std::string_view text);
// The text as `parse_amount` reads it, but nullopt when it is no number at all, and the infinity
// or NaN it names when it names one (so the caller can tell "abc" from "1e400").
std::optional<double> read_amount_text(std::string_view text);
// Whether `v` survives every rounding of the system: finite, and finite times 1000.
bool storable_number(double v);
// The field as a number: a text as `parse_amount` reads it, a JSON number as it is; missing,
// null, a flag or an unreadable text give 0. A value that is not `storable_number` fails with
// "Importo o quantità non valida: {}" / "Invalid amount or quantity: {}" (the value as given).
Result<double> number_param(const nlohmann::json& params, std::string_view key);
// The same for a number that arrives as text outside a JSON body (an amount in a SOAP request):
// unreadable or empty text is 0, a value that is not `storable_number` fails with that message.
Result<double> number_text(std::string_view text);
// The same for a field of line item `line` (counted from 1), failing with the posting engine's
// message for such a line: "Invalid amount or quantity in line item {}".
Result<double> line_number_param(const nlohmann::json& el, std::string_view key, size_t line);
// The message of a line item whose amount or quantity cannot be stored, for the sums and
// products that a handler works out from values each fine on its own.
std::string invalid_line_message(size_t line);
// The message of `number_param` for a value worked out by the handler rather than read.
std::string invalid_number_message(double v);
int64_t json_int(const nlohmann::json& params, std::string_view key);

// The field's text, `def` when it is empty; a non-empty text must pass `parse_date` and is
// returned as YYYY-MM-DD ("2026-3-5" gives "2026-03-05"), the one form dates are kept in.
Result<std::string> date_param(const nlohmann::json& params, std::string_view key,
                               const std::string& def);
// `label` is the field's label in the message's language: lang_text(Italian, English).
Result<std::string> required_param(const nlohmann::json& params, std::string_view key,
                                   std::string_view label);
// The field truncated toward zero and held in 32 bits; 0 or less means "not given": `def`.
int32_t whole_param(const nlohmann::json& params, std::string_view key, int32_t def);

// The month of a period run (depreciation, assessment, payroll): "year" and "period", each
// defaulting, when missing or below 1, to the year and month of `today`, and the month's last
// day, on which the run posts. A period outside 1 to 12 is refused (month_end_date's message).
struct PeriodRun {
  int32_t year = 0;
  int32_t period = 0;
  std::string month_end;
};
Result<PeriodRun> period_run_param(const nlohmann::json& params, std::string_view today);

// The tax code "tax", upper-cased as the tax table writes its codes (v1 reads as V1), `def` when
// the field is empty.
std::string tax_param(const nlohmann::json& params, std::string_view def);

// The fiscal year of a journal entry named by its number: the field "year", else the year of
// `implied_date` (the posting date the caller works with, or today). Number ranges start again
// every year, so a number alone can name an entry of each year; no lookup by number searches
// "any year".
int32_t entry_year_param(const nlohmann::json& params, std::string_view implied_date);

// The elements of an array field, leaving out the objects in which nothing is filled: the web
// client's line grid always sends its empty rows.
std::vector<nlohmann::json> lines_param(const nlohmann::json& params, std::string_view key);
