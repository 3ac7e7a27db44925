// The shape of every entity set the OData services expose, in one constant table, and how each
// set's entities are made from a client's records.
//
// Each set lists its properties once, in a table of its own: a property's name, its EDM type, how
// its value reads from the record and which transaction fields its payload member fills. The
// router finds the addressed set here, the key predicates read the key names and types, the
// projection (odata/entities.h) makes an entity by the set's readers, the filter reads the
// properties it tests by them, the serializer selects and converts by name and type, a create or
// an update maps its payload by the fields, and the service directory and the metadata documents
// are generated from it. Adding a property to a set is one line of that set's table. The table is
// the same for V2 and V4.
//
// Invariants the readers rely on: the rows of one service stand together, in the order of the
// service list; each row's keys are also its first properties, in key order; every navigation
// target is a set of the same service; `entity_type` is `entity_set` followed by "Type". All
// lookups compare exactly (case matters, nothing is trimmed): a URL names its set as the table
// spells it.
#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct State;

// Where one entity comes from: the position of its record in the set's record list and, for the
// sets of items and journal lines, of the item within it.
struct EntityRef {
  size_t record = 0;
  size_t item = 0;
};

// The parameters of the set's create and update transactions that a payload member fills; ""
// for none. An item set's create fields are those of one item of its order's deep insert.
struct WriteFields {
  std::string_view create;
  std::string_view update;
};

struct EdmProperty {
  std::string_view name;
  std::string_view edm_type;  // "Edm.String", "Edm.Boolean", "Edm.Int32", ...
  WriteFields fields = {};
};

struct NavProperty {
  std::string_view name;
  std::string_view target;  // an entity set of the same service
  WriteFields fields = {};  // `create`: the parameter that takes the items of a deep insert
};

using EntityRefs = std::vector<EntityRef>;
using MemberNames = std::vector<std::string>;

struct EntitySetDef {
  std::string_view service;
  std::string_view entity_set;
  std::string_view entity_type;
  std::vector<std::string_view> keys;  // also the first properties, in key order
  std::vector<EdmProperty> properties;
  std::vector<NavProperty> navigations;
  std::string_view create_tx;  // "" for a read-only set
  std::string_view text_it;
  std::string_view text_en;
  std::string_view update_tx = {};  // "" for a set that takes no update
  // Every entity of the set, in projection order; the entity at one of them, with `only` just
  // the members it names. A row made by hand without them has no entities.
  void (*refs)(const State& state, EntityRefs& out) = nullptr;
  nlohmann::json (*project)(const State& state, EntityRef ref, const MemberNames* only) = nullptr;
};

// In table order.
std::span<const EntitySetDef> entity_set_table();

// The first row of that set name; nullptr when none.
const EntitySetDef* find_entity_set(std::string_view name);
// The row of that set within that service; a set of another service is not found.
const EntitySetDef* find_entity_set_in_service(std::string_view service, std::string_view name);
const NavProperty* find_navigation(const EntitySetDef& def, std::string_view name);
const EdmProperty* find_property(const EntitySetDef& def, std::string_view name);
// The consecutive rows of one service, in table order; empty for a name that is no service.
std::span<const EntitySetDef> service_rows(std::string_view service);

// The service column with consecutive repeats dropped: each service once, in table order.
std::vector<std::string_view> odata_service_names(
    std::span<const EntitySetDef> table = entity_set_table());
