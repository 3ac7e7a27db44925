// Why a client's files refuse it, as the store, the start-up pass and the listing tell it.
#pragma once

#include <optional>
#include <string>

#include "util/lang.h"

struct ClientProblem {
  enum class Kind { unreadable_file, damaged_log, newer_format };
  Kind kind = Kind::unreadable_file;
  std::string path;  // the file that refuses the client
  TextPair why;
  bool operator==(const ClientProblem&) const = default;
};

// What a client's files hold, read without keeping them: the client's name, or why they refuse it,
// and whether a load would set a change log aside as not belonging to the client file.
struct ClientCheck {
  std::string name;
  std::optional<ClientProblem> problem;
  bool log_to_set_aside = false;
};
