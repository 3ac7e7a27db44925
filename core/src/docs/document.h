// The document display: any document of a client with its header, tables and document flow.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "model/state.h"
#include "util/result.h"

// The display of the document of kind `type` (JE, PR, PO, MD, SO, DLV, BILL, ORD, MAT, BP, AS,
// compared exactly) and key `key` (for JE the company code and the number joined by "/"), or a
// message naming what was not found.
Result<nlohmann::json> display_document(const State& state, std::string_view type,
                                        std::string_view key);
