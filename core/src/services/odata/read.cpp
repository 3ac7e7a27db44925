#include "odata/read.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "http/reply.h"
#include "odata/entities.h"
#include "odata/keys.h"
#include "odata/query.h"
#include "util/lang.h"

namespace {

using nlohmann::json;

Response filter_failure(ODataVersion v, const std::string& message) {
  return odata_error(v, 400, "/IWBEP/CM_MGW_RT/004", message);
}

Response not_found(ODataVersion v) {
  return odata_error(v, 404, "/IWBEP/CM_MGW_RT/021", same_text("Resource not found"));
}

// The first entity, in projection order, that the key pairs select. Only the members the pairs
// name are read until one matches.
std::optional<json> keyed_entity(const State& state, const EntitySetDef& def,
                                 const std::vector<KeyPair>& pairs) {
  MemberNames names;
  for (const KeyPair& p : pairs) names.push_back(p.name);
  for (EntityRef ref : entity_refs(state, def.entity_set)) {
    if (entity_matches_key(def, pairs, project_members(state, def.entity_set, ref, names)))
      return project_entity(state, def.entity_set, ref);
  }
  return std::nullopt;
}

// The address of the page after one the server cut: the set under the service root with every
// option as it was sent but $skip, which moves on to `skip`. The options keep their order and
// their encoding, so the next page is read by the same filter, order, selection and counts.
std::string next_link(std::string_view root, std::string_view set, std::string_view query,
                      uint64_t skip) {
  std::string link = std::string(root) + std::string(set) + "?";
  for (std::string_view option : split_at(query, '&')) {
    if (option.empty() || option.substr(0, option.find('=')) == "$skip") continue;
    link += option;
    link += '&';
  }
  return link + "$skip=" + std::to_string(skip);
}

}  // namespace

Response odata_error(ODataVersion v, uint16_t status, std::string_view code,
                     std::string_view message) {
  return json_response(status, odata_error_json(v, code, message));
}

Response service_document(std::string_view service, ODataVersion v) {
  return json_response(200, service_document_json(service, v));
}

Response read_collection(const State& state, const EntitySetDef& def, const ReadOptions& opts,
                         ODataVersion v, std::string_view root, bool count_only) {
  Result<std::optional<FilterNode>> filter = parse_filter(opts.filter);
  if (!filter) return filter_failure(v, filter.error());
  std::vector<OrderKey> order = parse_orderby(opts.orderby);
  std::vector<EntityRef> refs = entity_refs(state, def.entity_set);

  // Without a filter or an order every entity stays where it is, so only the window needs
  // projecting; otherwise all of them are looked at, the filter reading only what it tests. Both
  // compare the values as the reply serves them, so that a filter and an order agree with each
  // other and with what the caller reads.
  std::vector<json> kept;
  bool projected = filter->has_value() || !order.empty();
  if (projected) {
    const MemberNames tested = *filter ? filter_members(**filter) : MemberNames();
    for (EntityRef ref : refs) {
      if (*filter) {
        json members = project_members(state, def.entity_set, ref, tested);
        serve_members(def, members, &tested);
        if (!filter_matches(**filter, members)) continue;
      }
      kept.push_back(project_entity(state, def.entity_set, ref));
      if (!order.empty()) serve_members(def, kept.back());
    }
    sort_entities(kept, order);
  }
  uint64_t total = projected ? kept.size() : refs.size();
  if (count_only) {
    Response r;
    r.headers = {{"content-type", "text/plain"}};
    r.body = std::to_string(total);
    return r;
  }

  uint64_t skip = count_option(opts.skip, 0);
  const std::optional<uint64_t> asked = parse_unsigned(opts.top);
  uint64_t top = asked.value_or(kDefaultTop);
  json items = json::array();
  for (uint64_t i = skip; i < total && i - skip < top; ++i) {
    json e = projected ? std::move(kept[i]) : project_entity(state, def.entity_set, refs[i]);
    items.push_back(odata_entity_json(def, e, v, root, opts.expand, opts.select));
  }
  bool counted = v == ODataVersion::v4 ? opts.count == "true" : opts.inlinecount == "allpages";
  // A page the caller did not bound is cut by the server, which says where the rest begins; a
  // caller that gave $top gets what it asked for and no more.
  std::string next;
  if (!asked && skip < total && total - skip > top)
    next = next_link(root, def.entity_set, opts.query, skip + top);
  return json_response(
      200, collection_json(v, def.entity_set, std::move(items),
                           counted ? std::optional<uint64_t>(total) : std::nullopt, next));
}

Response incomplete_key(ODataVersion v, const EntitySetDef& def,
                        const std::vector<std::string_view>& missing) {
  std::string names;
  for (std::string_view m : missing) names += (names.empty() ? "" : ", ") + std::string(m);
  return odata_error(v, 400, "KEY",
                     fill(same_text("Incomplete key predicate for entity set {}: missing {}"),
                          def.entity_set, names));
}

Response read_entity(const State& state, const EntitySetDef& def, std::string_view key_part,
                     const ReadOptions& opts, ODataVersion v, std::string_view root) {
  std::vector<KeyPair> pairs = parse_key_predicate(def.keys, key_part);
  if (auto missing = missing_keys(def, pairs); !missing.empty())
    return incomplete_key(v, def, missing);
  std::optional<json> e = keyed_entity(state, def, pairs);
  if (!e) return not_found(v);
  json out = odata_entity_json(def, *e, v, root, opts.expand, opts.select);
  if (v == ODataVersion::v2) return json_response(200, {{"d", std::move(out)}});
  out["@odata.context"] = fill("$metadata#{}/$entity", def.entity_set);
  return json_response(200, out);
}

Response read_navigation(const State& state, const EntitySetDef& def, std::string_view key_part,
                         std::string_view navigation, const ReadOptions& opts, ODataVersion v,
                         std::string_view root) {
  std::vector<KeyPair> pairs = parse_key_predicate(def.keys, key_part);
  if (auto missing = missing_keys(def, pairs); !missing.empty())
    return incomplete_key(v, def, missing);
  std::optional<json> e = keyed_entity(state, def, pairs);
  if (!e) return not_found(v);
  const NavProperty* nav = find_navigation(def, navigation);
  const EntitySetDef* target = nav == nullptr ? nullptr : find_entity_set(nav->target);
  if (target == nullptr) {
    return odata_error(v, 404, "NAV",
                       fill(same_text("Navigation property '{}' not found"), navigation));
  }
  json items = json::array();
  auto member = e->find(nav->name);
  if (member != e->end() && member->is_array()) {
    for (const json& item : *member)
      items.push_back(odata_entity_json(*target, item, v, root, {}, opts.select));
  }
  return json_response(200, collection_json(v, target->entity_set, std::move(items), std::nullopt));
}
