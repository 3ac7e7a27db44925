// The document display: any one document of a client, named by its kind and key, as a title,
// header rows, item tables and the document flow around it.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "model/state.h"
#include "util/result.h"

// {"flow", "header", "tables", "title"} of the document of kind `kind` (JE, PR, PO, MD, SO, DLV,
// BILL, ORD, MAT, BP, AS, compared exactly) and key `key` (for JE the company code, the number
// and optionally the fiscal year joined by "/", for MD the number and optionally the year), or
// the message that names what was not found, the expected key form or the unknown kind. A journal
// entry named without its year is the first of its number; a material document named without its
// year is the one of the year of `today`, else of the latest year before it.
Result<nlohmann::json> display_document(const State& state, std::string_view kind,
                                        std::string_view key, std::string_view today);
