/*
 * Builds the two metadata documents as strings, by walking the rows of one service several times
 * and appending XML in the order the schema language expects. V2 describes a relationship in four
 * places (navigation property, association, association set and their roles), which agree because
 * they share one generated name. V4 has no associations: the navigation carries its target type,
 * and the container binds it to a set. The rows are read only and nothing is cached. An unknown
 * service would give a document with no entity types, so the router checks the name first.
 */
#include "odata/metadata.h"

#include <span>

#include "odata/entity_sets.h"
#include "util/lang.h"
#include "util/text.h"

namespace {

// These are XML namespace names, which parsers compare as plain strings. A single changed
// character would put the elements into a vocabulary that clients do not recognise.
constexpr std::string_view kEdmxV2 = "http://schemas.microsoft.com/ado/2007/06/edmx";
constexpr std::string_view kMetadataV2 =
    "http://schemas.microsoft.com/ado/2007/08/dataservices/metadata";
constexpr std::string_view kAnnotationsV2 = "http://www.sap.com/Protocols/SAPData";
constexpr std::string_view kEdmV2 = "http://schemas.microsoft.com/ado/2008/09/edm";
constexpr std::string_view kEdmxV4 = "http://docs.oasis-open.org/odata/ns/edmx";
constexpr std::string_view kEdmV4 = "http://docs.oasis-open.org/odata/ns/edm";
constexpr std::string_view kGatewayPrefix = "com.sap.gateway";

// Decides the Nullable facet in both documents, because the entity data model does not let a key
// property be null.
bool is_key(const EntitySetDef& row, std::string_view name) {
  for (std::string_view k : row.keys)
    if (k == name) return true;
  return false;
}

// Searches just the rows passed in, so a set of another service is not found. The pointer refers
// to an element of `rows` and owns nothing.
const EntitySetDef* target_row(std::span<const EntitySetDef> rows, std::string_view set) {
  for (const EntitySetDef& r : rows)
    if (r.entity_set == set) return &r;
  return nullptr;
}

// A V2 association: one per navigation, rows in table order, navigations in row order.
struct Association {
  std::string name;
  // Both pointers refer to rows of the table, so an association must not outlive the rows it was
  // made from.
  const EntitySetDef* source;
  const EntitySetDef* target;
};

// Navigation properties and associations both take their name from here. For sets A and B it is
// assoc_AType_BType; as the navigation's own name is not in it, it is unique only while a row has
// at most one navigation to each target.
std::string association_name(const EntitySetDef& source, const EntitySetDef& target) {
  return fill("assoc_{}_{}", source.entity_type, target.entity_type);
}

std::vector<Association> associations(std::span<const EntitySetDef> rows) {
  std::vector<Association> out;
  for (const EntitySetDef& row : rows) {
    for (const NavProperty& nav : row.navigations) {
      const EntitySetDef* target = target_row(rows, nav.target);
      if (target == nullptr) continue;  // every target is a set of the same service
      out.push_back({association_name(row, *target), &row, target});
    }
  }
  return out;
}

// The references keep the order of `keys`, which is also the order in which key values are written
// in an entity's address.
void append_keys(std::string& out, const EntitySetDef& row) {
  out += "<Key>";
  for (std::string_view k : row.keys) out += fill("<PropertyRef Name=\"{}\"/>", k);
  out += "</Key>";
}

// Each text starts with a blank because it is appended straight after the Nullable attribute. The
// sap prefix used for dates is declared on the root element of the V2 document, so these facets do
// not fit the V4 one.
std::string_view v2_facets(std::string_view edm_type) {
  if (edm_type == "Edm.String") return " MaxLength=\"80\"";
  if (edm_type == "Edm.Decimal") return " Precision=\"23\" Scale=\"3\"";
  if (edm_type == "Edm.DateTime") return " Precision=\"0\" sap:display-format=\"Date\"";
  return "";
}

}  // namespace

std::string metadata_v2(std::string_view service) {
  std::span<const EntitySetDef> rows = service_rows(service);
  // Collected once and walked twice, so each association has exactly one association set.
  std::vector<Association> assocs = associations(rows);
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
  out += fill("<edmx:Edmx Version=\"1.0\" xmlns:edmx=\"{}\" xmlns:m=\"{}\" xmlns:sap=\"{}\">",
              kEdmxV2, kMetadataV2, kAnnotationsV2);
  out += "<edmx:DataServices m:DataServiceVersion=\"2.0\">";
  // The default namespace starts at this element, so the names without a prefix below it belong to
  // the data model, while the wrapper elements need their edmx prefix.
  out += fill("<Schema Namespace=\"{}\" xml:lang=\"en\" sap:schema-version=\"1\" xmlns=\"{}\">",
              service, kEdmV2);
  for (const EntitySetDef& row : rows) {
    out += fill("<EntityType Name=\"{}\" sap:content-version=\"1\">", row.entity_type);
    append_keys(out, row);
    for (const EdmProperty& p : row.properties) {
      out += fill("<Property Name=\"{}\" Type=\"{}\" Nullable=\"{}\"", p.name, p.edm_type,
                  is_key(row, p.name) ? "false" : "true");
      out += v2_facets(p.edm_type);
      out += "/>";
    }
    for (const NavProperty& nav : row.navigations) {
      const EntitySetDef* target = target_row(rows, nav.target);
      // Skips the same navigations as `associations` does, so no relationship refers to an
      // association that is not declared.
      if (target == nullptr) continue;
      // One name fills the relationship and both roles. The role texts must stay equal to those of
      // the association's ends below, since a client joins them by text.
      std::string a = association_name(row, *target);
      out += fill(
          "<NavigationProperty Name=\"{}\" Relationship=\"{}.{}\" FromRole=\"FromRole_{}\" "
          "ToRole=\"ToRole_{}\"/>",
          nav.name, service, a, a, a);
    }
    out += "</EntityType>";
  }
  for (const Association& a : assocs) {
    out += fill("<Association Name=\"{}\" sap:content-version=\"1\">", a.name);
    // The multiplicities are fixed: the row with the navigation is the one side and its target the
    // many side, so clients treat each navigation as a collection.
    out += fill("<End Type=\"{}.{}\" Multiplicity=\"1\" Role=\"FromRole_{}\"/>", service,
                a.source->entity_type, a.name);
    out += fill("<End Type=\"{}.{}\" Multiplicity=\"*\" Role=\"ToRole_{}\"/>", service,
                a.target->entity_type, a.name);
    out += "</Association>";
  }
  out +=
      fill("<EntityContainer Name=\"{}_Entities\" m:IsDefaultEntityContainer=\"true\">", service);
  for (const EntitySetDef& row : rows) {
    // The create and update flags follow the same transaction names that the writes depend on.
    // Deletion is false for every set, in line with the router, which answers DELETE on a set with
    // 405.
    out += fill(
        "<EntitySet Name=\"{}\" EntityType=\"{}.{}\" sap:creatable=\"{}\" sap:updatable=\"{}\" "
        "sap:deletable=\"false\" sap:content-version=\"1\"/>",
        row.entity_set, service, row.entity_type, row.create_tx.empty() ? "false" : "true",
        row.update_tx.empty() ? "false" : "true");
  }
  // An association relates types; this ties its two roles to the sets that hold the entities. The
  // roles repeat those of the association, and the set's name is the association's name followed
  // by "Set".
  for (const Association& a : assocs) {
    out += fill("<AssociationSet Name=\"{}Set\" Association=\"{}.{}\">", a.name, service, a.name);
    out += fill("<End EntitySet=\"{}\" Role=\"FromRole_{}\"/>", a.source->entity_set, a.name);
    out += fill("<End EntitySet=\"{}\" Role=\"ToRole_{}\"/>", a.target->entity_set, a.name);
    out += "</AssociationSet>";
  }
  // The function is no row of the table, so its set and return type are spelled out here and must
  // be changed by hand if the table's names change. The router runs it for POST alone, as the
  // method attribute says.
  if (service == "API_OUTBOUND_DELIVERY_SRV") {
    out +=
        "<FunctionImport Name=\"PostGoodsIssue\" "
        "ReturnType=\"API_OUTBOUND_DELIVERY_SRV.A_OutbDeliveryHeaderType\" "
        "EntitySet=\"A_OutbDeliveryHeader\" m:HttpMethod=\"POST\">"
        "<Parameter Name=\"DeliveryDocument\" Type=\"Edm.String\" Mode=\"In\" MaxLength=\"10\"/>"
        "</FunctionImport>";
  }
  out += "</EntityContainer></Schema></edmx:DataServices></edmx:Edmx>";
  return out;
}

// The service name is lowered here, so API_OUTBOUND_DELIVERY_SRV gives
// com.sap.gateway.srvd_a2x.api_outbound_delivery_srv.v0001. Callers can pass the upper-case name
// used for table lookups.
std::string v4_schema_namespace(std::string_view service) {
  return fill("{}.srvd_a2x.{}.v0001", kGatewayPrefix, utf8_lower(service));
}

std::string metadata_v4(std::string_view service) {
  std::span<const EntitySetDef> rows = service_rows(service);
  const std::string ns = v4_schema_namespace(service);
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
  out += fill("<edmx:Edmx Version=\"4.0\" xmlns:edmx=\"{}\"><edmx:DataServices>", kEdmxV4);
  // The alias is declared for clients; the types below are still qualified with the full
  // namespace.
  out += fill("<Schema Namespace=\"{}\" Alias=\"SAP__self\" xmlns=\"{}\">", ns, kEdmV4);
  for (const EntitySetDef& row : rows) {
    out += fill("<EntityType Name=\"{}\">", row.entity_type);
    append_keys(out, row);
    for (const EdmProperty& p : row.properties) {
      // V4 has no Edm.DateTime, so the type is replaced for output while the table keeps the V2
      // name. The other types are written as they stand.
      std::string_view type = p.edm_type == "Edm.DateTime" ? "Edm.Date" : p.edm_type;
      out += fill("<Property Name=\"{}\" Type=\"{}\" Nullable=\"{}\"", p.name, type,
                  is_key(row, p.name) ? "false" : "true");
      if (p.edm_type == "Edm.Decimal") out += " Scale=\"variable\"";
      out += "/>";
    }
    for (const NavProperty& nav : row.navigations) {
      const EntitySetDef* target = target_row(rows, nav.target);
      if (target == nullptr) continue;
      // The type is always a collection, even where a record has a single related entity, which
      // matches the many side of the V2 associations.
      out += fill("<NavigationProperty Name=\"{}\" Type=\"Collection({}.{})\"/>", nav.name, ns,
                  target->entity_type);
    }
    out += "</EntityType>";
  }
  out += "<EntityContainer Name=\"Container\">";
  for (const EntitySetDef& row : rows) {
    out +=
        fill("<EntitySet Name=\"{}\" EntityType=\"{}.{}\">", row.entity_set, ns, row.entity_type);
    // The binding tells a client which set the related entities live in. The target is a bare set
    // name because it lies in this same container, which relies on the table's rule that a
    // navigation stays within its service.
    for (const NavProperty& nav : row.navigations)
      out += fill("<NavigationPropertyBinding Path=\"{}\" Target=\"{}\"/>", nav.name, nav.target);
    out += "</EntitySet>";
  }
  out += "</EntityContainer></Schema></edmx:DataServices></edmx:Edmx>";
  return out;
}
