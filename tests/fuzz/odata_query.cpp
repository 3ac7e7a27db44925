// Feeds arbitrary bytes to the readers of the OData query options, the way a URL hands them over
// once decoded: $filter, $orderby, $select, $expand and key predicates. Whatever the text, each
// reader must answer without crashing or exhausting the stack (the filter parser refuses nesting
// beyond its limit), a parsed filter must evaluate on any entity, and a key written from the text
// must read back to the entity it came from.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "odata/entity_sets.h"
#include "odata/keys.h"
#include "odata/query.h"
#include "target.h"

ZELBO_FUZZ_TARGET(odata_query) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const nlohmann::json entities[] = {
      {{"Name", "Delta Impianti"}, {"Amount", 10.5}, {"Flag", true}, {"Empty", ""}},
      {{"Name", text}, {"Amount", -1}, {"Flag", false}, {"Items", nlohmann::json::array()}},
      nlohmann::json::object(),
  };

  auto filter = parse_filter(text);
  if (filter && *filter) {
    for (const nlohmann::json& e : entities) (void)filter_matches(**filter, e);
  }
  std::vector<nlohmann::json> list(std::begin(entities), std::end(entities));
  sort_entities(list, parse_orderby(text));
  (void)name_list(text);
  (void)parse_odata_literal(text);

  const EntitySetDef& one = *find_entity_set("A_BusinessPartner");
  const EntitySetDef& many = *find_entity_set("A_SalesOrderItem");
  for (const nlohmann::json& e : entities) {
    (void)entity_matches_key(one, parse_key_predicate(one.keys, text), e);
    (void)entity_matches_key(many, parse_key_predicate(many.keys, text), e);
  }
  nlohmann::json item = {{"SalesOrder", text}, {"SalesOrderItem", "10"}};
  if (!entity_matches_key(many, parse_key_predicate(many.keys, entity_key_string(many, item)),
                          item))
    __builtin_trap();
  return 0;
}
