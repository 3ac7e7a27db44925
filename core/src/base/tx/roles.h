// The 15 business roles and the one authorization rule for transactions.
//
// A role grants whole catalog modules, single extra codes, or one wildcard: "@all" every code,
// "@reports" every code of kind "report", "@api" none (it marks the communication user, whose
// access the integration services decide). The module "ADMIN" is never granted through a module
// list, so user maintenance stays with "@all".
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tx/catalog.h"

struct RoleDef {
  std::string_view id;
  std::string_view title_it;
  std::string_view title_en;
  std::string_view modules;  // comma-separated catalog modules, may be empty
  std::string_view extra;    // comma-separated codes, or exactly one wildcard
};

std::span<const RoleDef> role_table();

// The role whose id equals `id` byte for byte, or nullptr.
const RoleDef* find_role_def(std::string_view id);

// Whether one of `roles` grants the catalog row `def`. Above the catalog, registry/run.h asks it
// by code, and a code outside the catalog is never allowed.
bool tx_allowed(const std::vector<std::string>& roles, const TxDef& def);

// Whether one of `roles` is exactly "SAP_ALL": the administrator, who alone may export or delete
// a client.
bool roles_contain_sap_all(const std::vector<std::string>& roles);
