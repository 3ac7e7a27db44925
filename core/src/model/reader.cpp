/*
 * Answers each call with the same error, whatever the text.
 */
#include "model/reader.h"

Result<State> read_state(std::string_view) { return Err("client file reader not available"); }
