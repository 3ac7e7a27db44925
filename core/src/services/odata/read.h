// The reads of the OData services once the router has found the service and the entity set:
// the collection with its query options, the bare count, a single entity by key, and the items
// behind a navigation, each in the V2 or the V4 shape, and the gateway's error reply. The replies
// carry their content type only; the router adds the token and version headers.
//
// The collection pipeline runs $filter, then $orderby, then either the count or the window of
// $skip and $top with the envelope and its optional count (taken after the filter, before the
// window). A window without $top holds at most kDefaultTop entities; when more follow, the reply
// links the next window (V2 "__next", V4 "@odata.nextLink"), the same read with $skip past it.
// Reads take the client's `State` as const and copy nothing of it; a read without $filter and
// $orderby projects only the entities of its window, a filter and a key predicate read only the
// members they test and the whole entity only of what they select, and a key lookup stops at the
// first match, so what a read costs follows what it returns, not the size of the client.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "http/request.h"
#include "odata/entity_sets.h"
#include "odata/serialize.h"

struct State;

// The options as the URL gives them, each read by its exact name.
struct ReadOptions {
  std::string filter;       // $filter
  std::string orderby;      // $orderby
  std::string skip;         // $skip
  std::string top;          // $top
  std::string count;        // $count, read in V4 only
  std::string inlinecount;  // $inlinecount, read in V2 only
  std::vector<std::string> expand;
  std::vector<std::string> select;
  std::string query;  // the raw query they came in, for the link to the next page
};

inline constexpr uint64_t kDefaultTop = 1000;

// The gateway's error body (odata_error_json) with that status, as JSON.
Response odata_error(ODataVersion v, uint16_t status, std::string_view code,
                     std::string_view message);

Response service_document(std::string_view service, ODataVersion v);

// GET <Set>: the page in its envelope; GET <Set>/$count with `count_only`: the number of
// entities that pass the filter, as "text/plain" digits.
Response read_collection(const State& state, const EntitySetDef& def, const ReadOptions& opts,
                         ODataVersion v, std::string_view root, bool count_only);

// GET <Set>(<key>): the first entity the key selects.
// The 400 of a key predicate that leaves out the key properties `missing`, which it names.
Response incomplete_key(ODataVersion v, const EntitySetDef& def,
                        const std::vector<std::string_view>& missing);

Response read_entity(const State& state, const EntitySetDef& def, std::string_view key_part,
                     const ReadOptions& opts, ODataVersion v, std::string_view root);

// GET <Set>(<key>)/<navigation>: the items the entity holds under that navigation, written as
// entities of the target set with $select only.
Response read_navigation(const State& state, const EntitySetDef& def, std::string_view key_part,
                         std::string_view navigation, const ReadOptions& opts, ODataVersion v,
                         std::string_view root);
