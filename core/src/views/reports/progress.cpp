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

// The code of the transaction that posted an entry. Its source is that code, except where the
// journal names it otherwise: an FX valuation is "FCV", a cost estimate's release "CK24", and the
// controlling postings share "CO" and write their code first in the text ("KSU5 …").
std::string posting_code(const JDoc& entry) {
  if (entry.src == "FCV") return "FAGL_FCV";
  if (entry.src == "CK24") return "CK11N";
  if (entry.src == "CO") return entry.text.substr(0, entry.text.find(' '));
  return entry.src;
}

}  // namespace

nlohmann::json build_progress(const State& state, std::string_view user, TxTable table) {
  std::set<std::string> by_student, in_system, documents;
  auto count = [&](const std::string& code) {
    if (find_tx_def(table, code) != nullptr) by_student.insert(code);
  };
  if (const User* u = find<User>(state, user)) {
    for (const std::string& code : u->done) count(code);
  }
  for (const LogEntry& e : state.log) {
    if (e.user == user) count(e.tx);
  }
  for (const JDoc& d : state.journal) {
    in_system.insert(d.src);
    if (d.user == user) documents.insert(posting_code(d));
  }
  // A goods movement says what it moved for: a purchase order's receipt and a production
  // order's receipt or issue are steps of two processes.
  for (const MatDoc& md : state.matdocs) {
    if (md.user != user) continue;
    for (const MdItem& it : md.items) {
      if (!it.po.empty()) documents.insert("MIGO:PO");
      if (!it.order.empty()) documents.insert("MIGO:ORD");
    }
  }
  return {{"by_student", sorted_list(by_student)},
          {"documents", sorted_list(documents)},
          {"in_system", sorted_list(in_system)}};
}
