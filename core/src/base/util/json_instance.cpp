/*
 * Supplies the single instantiation that the header's extern template declaration relies on.
 */
#include "util/json_instance.h"

template class nlohmann::basic_json<>;
