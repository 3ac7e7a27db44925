// Computed anew from the log and the journal on every request; the log keeps only its newest
// entries, so a code whose entries have all been dropped leaves "by_student" again.
#include "reports/progress.h"

#include <set>
#include <string>

namespace {

nlohmann::json sorted_list(const std::set<std::string>& texts) {
  nlohmann::json out = nlohmann::json::array();
  for (const std::string& t : texts) out.push_back(t);
  return out;
}

}  // namespace

nlohmann::json build_progress(const State& state) {
  std::set<std::string> by_student, in_system;
  for (const LogEntry& e : state.log) {
    if (e.user != "IMPORT" && e.user != "SIMULATOR") by_student.insert(e.tx);
  }
  for (const JDoc& d : state.journal) in_system.insert(d.src);
  return {{"by_student", sorted_list(by_student)}, {"in_system", sorted_list(in_system)}};
}
