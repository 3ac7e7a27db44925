#include "reports/progress.h"

#include <set>
#include <string>

#include "model/lookups.h"

namespace {

nlohmann::json sorted_list(const std::set<std::string>& texts) {
  nlohmann::json out = nlohmann::json::array();
  for (const std::string& t : texts) out.push_back(t);
  return out;
}

}  // namespace

nlohmann::json build_progress(const State& state, std::string_view user, TxTable table) {
  std::set<std::string> by_student, in_system;
  auto count = [&](const std::string& code) {
    if (find_tx_def(table, code) != nullptr) by_student.insert(code);
  };
  if (const User* u = find<User>(state, user)) {
    for (const std::string& code : u->done) count(code);
  }
  for (const LogEntry& e : state.log) {
    if (e.user == user) count(e.tx);
  }
  for (const JDoc& d : state.journal) in_system.insert(d.src);
  return {{"by_student", sorted_list(by_student)}, {"in_system", sorted_list(in_system)}};
}
