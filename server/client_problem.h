// Why a client's files refuse it, as the store, the start-up pass and the listing tell it.
#pragma once

#include <optional>
#include <string>

struct ClientProblem {
  enum class Kind { unreadable_file, damaged_log, newer_format };
  Kind kind = Kind::unreadable_file;
  std::string path;  // the file that refuses the client
  std::string why;   // in both languages
  bool operator==(const ClientProblem&) const = default;
};

// What a client's files hold, read without keeping them: the client's name, or why they refuse it.
struct ClientCheck {
  std::string name;
  std::optional<ClientProblem> problem;
};
