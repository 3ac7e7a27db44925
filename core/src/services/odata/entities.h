// The entities of the OData entity sets, projected from a client's records on every read.
//
// The services hold no data of their own: an entity is a JSON object from the property names of
// its set to values made afresh from the `State` by the readers of the set's table
// (odata/entity_sets.h), so a write is visible in the next read and nothing needs invalidating.
// Dates stay "YYYY-MM-DD" texts (the serializer converts them), integers are JSON integers, a
// number that is not finite is null, and an order's items are held in its navigation member as an
// array of item entities, made as the item set makes them.
//
// A set is also addressable without projecting it: `entity_refs` lists where each entity comes
// from, cheaply, `project_entity` makes one, and `project_members` only the members a filter or a
// key tests. A read that needs only a page, a count or a key projects just those, so a large
// client costs a read no more than the part it returns. Projection never changes the `State` and
// never fails.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <vector>

#include "odata/entity_sets.h"

// Every entity of the set in projection order: the stored order of the records, an order's items
// or an entry's lines in their own order. Empty for a name that is not a set (case matters).
std::vector<EntityRef> entity_refs(const State& state, std::string_view set);
// The entity at `ref`, which must come from `entity_refs` of the same state and set.
nlohmann::json project_entity(const State& state, std::string_view set, EntityRef ref);
// The same entity holding only the members `names` names; a name the set does not have stays
// absent, as it is from the whole entity.
nlohmann::json project_members(const State& state, std::string_view set, EntityRef ref,
                               const MemberNames& names);
// All of them, projected.
std::vector<nlohmann::json> odata_entities(const State& state, std::string_view set);
