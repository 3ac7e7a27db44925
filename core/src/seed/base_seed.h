// The base seed: the State with which every new client starts, whatever its mode.
//
// It holds the client's identity, the company codes, the fifteen seed users, the chart of
// accounts, the controlling organisation, asset classes, funds centers, open posting periods, two
// years of monthly exchange rates and the CSRF token; every other list, the number ranges and the
// activity log stay empty. All texts are in the one language chosen by the caller and stay so.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"
#include "util/lang.h"
#include "util/result.h"

// `companies` is never empty: the first one also owns the funds centers and gives the chart's
// default cost center. Posting periods, exchange rates and activity prices cover the years from
// `first_year` to today's, and at least the year before today's: a simulated history that starts
// earlier needs them from its first month on. Fails only when the operating system yields no
// random bytes for the token.
Result<State> seed_base_client(const std::string& client, const std::string& client_name,
                               const RecordList<Company>& companies, Lang lang,
                               const std::string& today, int32_t first_year);

// A seed user with the initial password in the clear (the client store seals it before saving)
// and the description of the chosen language.
User new_seed_user(Lang lang, std::string id, std::string name, std::vector<std::string> roles,
                   std::string_view desc_it, std::string_view desc_en);

// A cost center of `company` named company code + `suffix`; it gets `fc` only when the company
// uses funds management.
CostCenter new_cost_center(const Company& company, std::string_view suffix, std::string name,
                           std::string pc, std::string cat, std::string_view fc);

// 64 bits from the operating system's secure random source as 16 lower-case hex digits.
Result<std::string> new_csrf_token();
