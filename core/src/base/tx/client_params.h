// The parameter readers that need the client; every other reader is in util/params.h.
//
// A field that names a document takes the keys the program itself writes in its links and
// columns, so that what a student copies from a screen or picks from a value help is what is
// found: a journal entry "number", "company/number" or "company/number/year", a material document
// "number" or "number/year", an asset "number" or "company/number". The key's company and year
// hold over the separate fields "company" and "year"; a key that contradicts one of them given
// beside it is refused, naming both.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "model/state.h"
#include "util/result.h"

// The year of a document named with one: 0 when none is given (a missing or empty field, or 0).
// The field is read by `whole_number_param`, whose message refuses what is no whole number (a
// text, a fraction); a negative year or one beyond 32 bits is kNoYear, which finds nothing, as
// does the year part of a key that is no year.
inline constexpr int32_t kNoYear = -1;
Result<int32_t> year_param(const nlohmann::json& params);

// A journal entry as a field names it. Without a year it is the entry of the year of
// `implied_date` (the posting date the caller works with, or today) and, when that year has none
// with the number, the entry of the latest year before it that has one, so a December invoice is
// found and reversed in January.
struct EntryName {
  std::string company;  // of the key, else the field "company", else the first company
  std::string doc;
  int32_t year = 0;  // of the key, else the field "year": 0 none given, kNoYear none at all
};
Result<EntryName> entry_name(const State& state, const nlohmann::json& params,
                             std::string_view key);
const JDoc* find_named_entry(const State& state, const EntryName& name,
                             std::string_view implied_date);

// A material document as a field names it, by the same rule.
struct MatDocName {
  std::string id;
  int32_t year = 0;
};
Result<MatDocName> matdoc_name(const nlohmann::json& params, std::string_view key);
const MatDoc* find_named_matdoc(const State& state, const MatDocName& name,
                                std::string_view implied_date);

// The asset of the field "asset" (required, "Cespite"). Named by its number alone and without
// the field "company", it is the asset of the company that holds that number, the first of the
// client's companies when several do; "Asset {} does not exist" when none does. Named with a
// company (the field, or the key "company/number"), it is that company's, and a refusal names
// the company (`require_asset`).
Result<const Asset*> asset_param(const State& state, const nlohmann::json& params);
Result<Asset*> asset_param_mut(State& state, const nlohmann::json& params);

// The field "company", else the first company's code, else "".
std::string company_param(const State& state, const nlohmann::json& params);
// The field "plant", else the plant of the first company. A client without companies has no
// plant to fall back on, so there an empty field fails with a message instead.
Result<std::string> plant_param(const State& state, const nlohmann::json& params);
