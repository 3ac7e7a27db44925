// How entities and the fixed replies of the OData services are written, in the V2 and the V4
// form: entity objects, the collection envelopes, the service document and the error body.
//
// Every value is converted by its property's EDM type from the table, never by its JSON kind, so
// a reply carries the types the metadata declares whatever the projection held: V2 writes
// decimals and dates as texts ("25", "/Date(1705276800000)/"), V4 as a number and a date text.
// Objects come out with their members in byte order of their names (the JSON writer's rule), so
// in a V2 entity the properties come first, then "__metadata", then the navigations.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "odata/entity_sets.h"

enum class ODataVersion { v2, v4 };

// "{base}/sap/opu/odata/sap/{SERVICE}/" in V2, "{base}/sap/opu/odata4/sap/{service}/srvd_a2x/
// sap/{service}/0001/" with the lower-case name in V4: the start of every id and link.
std::string service_root(std::string_view base_url, std::string_view service, ODataVersion v);

// One entity: its properties in table order, narrowed to `select` when that is not empty, V2's
// "__metadata", and each navigation expanded (one level, all properties) when `expand` names it,
// else a deferred link in V2 and nothing in V4. Names that match nothing are ignored.
nlohmann::json odata_entity_json(const EntitySetDef& def, const nlohmann::json& entity,
                                 ODataVersion v, std::string_view root,
                                 std::span<const std::string> expand,
                                 std::span<const std::string> select);

// V2 {"d": {"__count"?, "__next"?, "results"}}; V4 {"@odata.context": "$metadata#" + set,
// "@odata.count"?, "@odata.nextLink"?, "value"}, the link written when `next` is not empty.
// `items` must be an array of written entities.
nlohmann::json collection_json(ODataVersion v, std::string_view set, nlohmann::json items,
                               std::optional<uint64_t> count, const std::string& next = {});

// The entity sets of a service: V2 {"d": {"EntitySets": [names]}}, V4 {"@odata.context":
// "$metadata", "value": [{"name", "url"}]}.
nlohmann::json service_document_json(std::string_view service, ODataVersion v);

// {"error": {"code", "message"}}, the message in V2 an object {"lang", "value"} whose "lang"
// follows the thread's language flag, not the language of the text.
nlohmann::json odata_error_json(ODataVersion v, std::string_view code, std::string_view message);

// The text an Edm.String property takes of any value: a text as it is, "" for null, anything else
// as its compact JSON text (5, true). Payload members sent to a transaction read the same way.
std::string edm_string_text(const nlohmann::json& v);

// A property's value as the reply serves it, in one form for both versions: Edm.Int32 a whole
// number in 32 bits, Edm.Boolean a flag, Edm.Decimal a number, Edm.DateTime the date text when it
// is a date (`parse_date`) and null otherwise, Edm.String `edm_string_text`. V2 then writes a
// decimal and a date as its texts. The filter and the order compare these values, so that what
// they select and how they list it is what the caller reads: a date that is served as null is no
// empty text there.
nlohmann::json served_value(std::string_view edm_type, const nlohmann::json& member);
// Every member of `entity` that is a property of `def` replaced by its served value; with `only`,
// also the properties it names that the entity lacks (as the reply would serve them). Other
// members (navigations, names the set does not have) stay as they are. A served entity serves
// the same reply as the entity it came from.
void serve_members(const EntitySetDef& def, nlohmann::json& entity,
                   const MemberNames* only = nullptr);

// A V2 decimal: rounded to three places, shortest form, no exponent, no ".0" (25, 0.6, 1234.568).
std::string v2_decimal_text(double x);
// A V2 date "/Date(ms)/" for a date text that `parse_date` accepts; null otherwise.
nlohmann::json v2_date_json(const nlohmann::json& member);
