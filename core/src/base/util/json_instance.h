// The JSON value type is compiled once, in json_instance.cpp, instead of in every file that uses
// it: the build puts this header before each file of ours. Member templates (conversions, parse)
// are still made where they are used.
#pragma once

#include <nlohmann/json.hpp>

extern template class nlohmann::basic_json<>;
