// The metadata documents as text: the pieces a client reads to learn a service's types, keys,
// navigations and capabilities, in both versions. Their structure against the whole entity-set
// table is checked by a real XML parser in tests/browser/odata_clients.test.mjs.
#include "odata/metadata.h"

#include <gtest/gtest.h>

#include <string>

#include "odata/entity_sets.h"

namespace {

// Counts matches in raw text without parsing any XML, so attribute order and spacing in a piece
// must be exactly those of the document.
size_t occurrences(const std::string& text, const std::string& piece) {
  size_t n = 0;
  // The search resumes one character after the start of the last match, so overlapping matches
  // count: "aa" occurs twice in "aaa". An empty piece would match at every position, so a piece
  // needs some text.
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// One expectation: a text and how often the document of that service and version holds it. An
// exact count also catches a declaration that is written twice or turns up on a further set.
struct Piece {
  const char* service;
  bool v4;
  // A string and not a pointer, because some V4 pieces are joined at run time with the qualified
  // namespace.
  std::string text;
  size_t times;  // 0: must not occur
};

TEST(ODataMetadata, DocumentsDeclareTypesKeysNavigationsAndCapabilities) {
  // The V4 namespace holds the service name in lower case, while the service is still requested by
  // its upper-case name. Both namespaces are spelled out here, not computed, so that a change in
  // how they are built is noticed.
  const std::string so4 = "com.sap.gateway.srvd_a2x.api_sales_order_srv.v0001";
  const std::string po4 = "com.sap.gateway.srvd_a2x.api_purchaseorder_process_srv.v0001";
  // Where a piece ends decides what it counts. "<EntityType " ends in a space, so a longer tag
  // name cannot match, whereas "<Association" has none and its count of 0 rules out AssociationSet
  // too. The closing quote in Type="Edm.Date" keeps Edm.DateTime from matching. Three rows with a
  // count of 1 work together: one set is creatable, one is updatable, and the joined text shows
  // that they are the same set. A count above 1 is a total over the whole document, not over one
  // type.
  const Piece pieces[] = {
      // V2: navigations go through one association with its two ends and its set.
      {"API_SALES_ORDER_SRV", false,
       "<NavigationProperty Name=\"to_Item\" Relationship=\"API_SALES_ORDER_SRV."
       "assoc_A_SalesOrderType_A_SalesOrderItemType\" FromRole=\"FromRole_assoc_A_SalesOrderType_"
       "A_SalesOrderItemType\" ToRole=\"ToRole_assoc_A_SalesOrderType_A_SalesOrderItemType\"/>",
       1},
      {"API_SALES_ORDER_SRV", false,
       "<Association Name=\"assoc_A_SalesOrderType_A_SalesOrderItemType\" "
       "sap:content-version=\"1\"><End Type=\"API_SALES_ORDER_SRV.A_SalesOrderType\" "
       "Multiplicity=\"1\" Role=\"FromRole_assoc_A_SalesOrderType_A_SalesOrderItemType\"/>"
       "<End Type=\"API_SALES_ORDER_SRV.A_SalesOrderItemType\" Multiplicity=\"*\" "
       "Role=\"ToRole_assoc_A_SalesOrderType_A_SalesOrderItemType\"/></Association>",
       1},
      {"API_SALES_ORDER_SRV", false,
       "<AssociationSet Name=\"assoc_A_SalesOrderType_A_SalesOrderItemTypeSet\"", 1},
      {"API_SALES_ORDER_SRV", false,
       "<EntityContainer Name=\"API_SALES_ORDER_SRV_Entities\" m:IsDefaultEntityContainer="
       "\"true\">",
       1},
      {"API_SALES_ORDER_SRV", false,
       "<EntitySet Name=\"A_SalesOrder\" EntityType=\"API_SALES_ORDER_SRV.A_SalesOrderType\" "
       "sap:creatable=\"true\" sap:updatable=\"false\"",
       1},
      {"API_SALES_ORDER_SRV", false,
       "<EntitySet Name=\"A_SalesOrderItem\" EntityType=\"API_SALES_ORDER_SRV."
       "A_SalesOrderItemType\" sap:creatable=\"false\" sap:updatable=\"false\"",
       1},
      // Only business partners may be updated, and of that service only they created.
      {"API_BUSINESS_PARTNER", false, "<EntityType ", 3},
      {"API_BUSINESS_PARTNER", false, "<Association", 0},
      {"API_BUSINESS_PARTNER", false, "sap:creatable=\"true\" sap:updatable=\"true\"", 1},
      {"API_BUSINESS_PARTNER", false, "sap:updatable=\"true\"", 1},
      {"API_BUSINESS_PARTNER", false, "sap:creatable=\"true\"", 1},
      // Facets by type; a key is never nullable, dates included.
      {"API_BUSINESS_PARTNER", false,
       "<Property Name=\"BusinessPartner\" Type=\"Edm.String\" Nullable=\"false\" "
       "MaxLength=\"80\"/>",
       1},
      {"API_BUSINESS_PARTNER", false,
       "<Property Name=\"CreditLimitAmount\" Type=\"Edm.Decimal\" Nullable=\"true\" "
       "Precision=\"23\" Scale=\"3\"/>",
       2},
      {"API_BUSINESS_PARTNER", false,
       "<Property Name=\"IsCustomer\" Type=\"Edm.Boolean\" Nullable=\"true\"/>", 1},
      {"API_COSTCENTER_SRV", false,
       "<Property Name=\"ValidityEndDate\" Type=\"Edm.DateTime\" Nullable=\"false\" "
       "Precision=\"0\" sap:display-format=\"Date\"/>",
       1},
      // The goods issue is a V2 function of the delivery service only.
      {"API_OUTBOUND_DELIVERY_SRV", false,
       "<FunctionImport Name=\"PostGoodsIssue\" ReturnType=\"API_OUTBOUND_DELIVERY_SRV."
       "A_OutbDeliveryHeaderType\" EntitySet=\"A_OutbDeliveryHeader\" m:HttpMethod=\"POST\">"
       "<Parameter Name=\"DeliveryDocument\" Type=\"Edm.String\" Mode=\"In\" MaxLength=\"10\"/>"
       "</FunctionImport></EntityContainer>",
       1},
      {"API_SALES_ORDER_SRV", false, "FunctionImport", 0},
      {"API_OUTBOUND_DELIVERY_SRV", true, "FunctionImport", 0},
      // V4: collections bound in the container, the lower-case qualified namespace.
      {"API_PURCHASEORDER_PROCESS_SRV", true,
       "<NavigationProperty Name=\"to_PurchaseOrderItem\" Type=\"Collection(" + po4 +
           ".A_PurchaseOrderItemType)\"/>",
       1},
      {"API_PURCHASEORDER_PROCESS_SRV", true,
       "<EntitySet Name=\"A_PurchaseOrder\" EntityType=\"" + po4 +
           ".A_PurchaseOrderType\"><NavigationPropertyBinding Path=\"to_PurchaseOrderItem\" "
           "Target=\"A_PurchaseOrderItem\"/></EntitySet>",
       1},
      {"API_PURCHASEORDER_PROCESS_SRV", true,
       "<EntitySet Name=\"A_PurchaseOrderItem\" EntityType=\"" + po4 +
           ".A_PurchaseOrderItemType\"></EntitySet>",
       1},
      {"API_SALES_ORDER_SRV", true, "<Schema Namespace=\"" + so4 + "\" Alias=\"SAP__self\"", 1},
      {"API_SALES_ORDER_SRV", true, "<EntityContainer Name=\"Container\">", 1},
      {"API_SALES_ORDER_SRV", true, "Association", 0},
      {"API_SALES_ORDER_SRV", true, "sap:", 0},
      {"API_JOURNALENTRYITEMBASIC_SRV", true, "<PropertyRef ", 4},
      {"API_JOURNALENTRYITEMBASIC_SRV", true, "Type=\"Edm.Date\" Nullable=\"true\"/>", 4},
      {"API_JOURNALENTRYITEMBASIC_SRV", true, "Edm.DateTime", 0},
      {"API_COSTCENTER_SRV", true,
       "<Property Name=\"ValidityEndDate\" Type=\"Edm.Date\" Nullable=\"false\"/>", 1},
      // Amounts with cents must be valid V4 decimals: a missing Scale would mean scale 0.
      {"API_BUSINESS_PARTNER", true,
       "<Property Name=\"CreditLimitAmount\" Type=\"Edm.Decimal\" Nullable=\"true\" "
       "Scale=\"variable\"/>",
       2},
      {"API_BUSINESS_PARTNER", true, "MaxLength", 0},
      {"API_BUSINESS_PARTNER", true, "Precision", 0},
  };
  for (const Piece& p : pieces) {
    // The flag picks the generator, and the document is built again for each row, so rows do not
    // depend on each other or on their order.
    std::string doc = p.v4 ? metadata_v4(p.service) : metadata_v2(p.service);
    // The message names the service, the version and the piece, since every row fails at this same
    // line.
    EXPECT_EQ(occurrences(doc, p.text), p.times)
        << p.service << (p.v4 ? " V4: " : " V2: ") << p.text;
  }
}

TEST(ODataMetadata, EveryDecimalOfV4CarriesAScaleAndEveryDocumentIsOneLine) {
  // Services come from the code under test, so a new one is covered here without a change, unlike
  // the hand-written pieces above.
  for (std::string_view service : odata_service_names()) {
    for (bool v4 : {false, true}) {
      std::string doc = v4 ? metadata_v4(service) : metadata_v2(service);
      // rfind with position 0 can match only at the very start, so the result is 0 exactly when
      // the document begins with this text; anything before the XML declaration fails.
      EXPECT_EQ(doc.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?><edmx:Edmx ", 0), 0u);
      EXPECT_EQ(doc.find_first_of("\r\n"), std::string::npos) << service;
      // Together with the check for line breaks, this keeps single spaces from standing between
      // two tags. Pieces that run across several tags, such as an association with its two ends,
      // can only match while tags follow each other directly.
      EXPECT_EQ(doc.find("> <"), std::string::npos) << service;
      // V2 is left out because its decimals carry a fixed Precision and Scale, as the pieces above
      // show.
      if (v4) {
        // The second text begins with the first, so its count can never be higher, and equal
        // counts mean that every decimal goes on with Scale="variable". The longer text also
        // contains Nullable="true", so a decimal used as a key, which is never nullable, would
        // make the counts differ: with 5 decimals and one of them a key, 5 would stand against 4.
        EXPECT_EQ(occurrences(doc, "Type=\"Edm.Decimal\""),
                  occurrences(doc, "Type=\"Edm.Decimal\" Nullable=\"true\" Scale=\"variable\"/>"))
            << service;
      }
    }
  }
}

}  // namespace
