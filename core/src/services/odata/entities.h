// The entities of the OData entity sets, projected from a client's records on every read.
//
// The services hold no data of their own: an entity is a JSON object from the property names of
// its set (odata/entity_sets.h) to values made afresh from the `State`, so a write is visible in
// the next read and nothing needs invalidating. Dates stay "YYYY-MM-DD" texts (the serializer
// converts them), integers are JSON integers, a number that is not finite is null, and an order's
// items are held in its navigation member as an array of item entities.
//
// A set is also addressable without projecting it: `entity_refs` lists where each entity comes
// from, cheaply, and `project_entity` makes one. A read that needs only a page, a count or a key
// projects just those, so a large client costs a read no more than the part it returns.
// Projection never changes the `State` and never fails.
#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <vector>

struct State;
struct SoItem;
struct PoItem;

// Where one entity comes from: the position of its record in the set's record list and, for the
// sets of items and journal lines, of the item within it.
struct EntityRef {
  size_t record = 0;
  size_t item = 0;
};

// Every entity of the set in projection order: the stored order of the records, an order's items
// or an entry's lines in their own order. Empty for a name that is not a set (case matters).
std::vector<EntityRef> entity_refs(const State& state, std::string_view set);
// The entity at `ref`, which must come from `entity_refs` of the same state and set.
nlohmann::json project_entity(const State& state, std::string_view set, EntityRef ref);
// All of them, projected.
std::vector<nlohmann::json> odata_entities(const State& state, std::string_view set);

// An item entity, the same whether it is read from its own set or from its order's navigation.
nlohmann::json sales_order_item_entity(std::string_view sales_order, const SoItem& item);
nlohmann::json purchase_order_item_entity(std::string_view purchase_order, const PoItem& item);
