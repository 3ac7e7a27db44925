/*
 * Serves the entities of a set by its name, finding the set's table row and calling that row's
 * readers on the State. A caller either lists the positions first and projects the ones it needs,
 * or has all of them projected at once. An unknown name gives an empty list or an empty object.
 */
#include "odata/entities.h"

#include <nlohmann/json.hpp>

namespace {

// The row that projects `set`; nullptr for a name that is not a set, or a row without readers.
const EntitySetDef* projecting_row(std::string_view set) {
  const EntitySetDef* def = find_entity_set(set);
  return def != nullptr && def->refs != nullptr && def->project != nullptr ? def : nullptr;
}

}  // namespace

std::vector<EntityRef> entity_refs(const State& state, std::string_view set) {
  std::vector<EntityRef> refs;
  if (const EntitySetDef* def = projecting_row(set)) def->refs(state, refs);
  return refs;
}

nlohmann::json project_entity(const State& state, std::string_view set, EntityRef ref) {
  const EntitySetDef* def = projecting_row(set);
  return def == nullptr ? nlohmann::json::object() : def->project(state, ref, nullptr);
}

nlohmann::json project_members(const State& state, std::string_view set, EntityRef ref,
                               const MemberNames& names) {
  const EntitySetDef* def = projecting_row(set);
  return def == nullptr ? nlohmann::json::object() : def->project(state, ref, &names);
}

std::vector<nlohmann::json> odata_entities(const State& state, std::string_view set) {
  const EntitySetDef* def = projecting_row(set);
  if (def == nullptr) return {};
  // The positions are used up within this call, while the State they index is unchanged, and the
  // null name list asks for every member.
  std::vector<EntityRef> refs;
  def->refs(state, refs);
  std::vector<nlohmann::json> out;
  out.reserve(refs.size());
  for (EntityRef r : refs) out.push_back(def->project(state, r, nullptr));
  return out;
}
