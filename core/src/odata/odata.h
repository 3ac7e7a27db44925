// The OData V2 and V4 services: the entity-set table that describes every set they expose, and
// the entry point to which the JSON API dispatcher hands every path under "/sap/opu/odata".
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "http/request.h"
#include "model/state.h"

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

// In table order; the rows of one service stand together.
std::span<const EntitySetDef> entity_set_table();

// Fills the whole reply, its changed flag included (set after a successful create or update).
// Authenticates by itself. `path` is the request's path without trailing "/".
void handle_odata(Response& response, State& state, const Request& req, std::string_view path);
