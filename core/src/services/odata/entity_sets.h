// The shape of every entity set the OData services expose, in one constant table.
//
// The router finds the addressed set here, the key predicates read the key names and types, the
// projection produces entities whose members are named after the properties, the serializer
// selects and converts by them, the writes take the create transaction from here, and the
// service directory and the metadata documents are generated from it. The table is the same for
// V2 and V4.
//
// Invariants the readers rely on: the rows of one service stand together, in the order of the
// service list; each row's keys are also its first properties, in key order; every navigation
// target is a set of the same service; `entity_type` is `entity_set` followed by "Type". All
// lookups compare exactly (case matters, nothing is trimmed): a URL names its set as the table
// spells it.
#pragma once

#include <span>
#include <string_view>
#include <vector>

struct EdmProperty {
  std::string_view name;
  std::string_view edm_type;  // "Edm.String", "Edm.Boolean", "Edm.Int32", ...
};

struct NavProperty {
  std::string_view name;
  std::string_view target;  // an entity set of the same service
};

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
