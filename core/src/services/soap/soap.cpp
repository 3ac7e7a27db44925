// The service table, the WSDL documents and the entry point.
//
// The WSDL types both messages loosely, as any XML: the services read their requests by local
// name wherever the elements stand, so a stricter schema would promise more than they check.
#include "soap/soap.h"

#include "http/soap_util.h"
#include "soap/services.h"
#include "soap/xml.h"
#include "util/lang.h"

namespace {

// These URIs reach the outside twice: wsdl_document writes them as the target namespace, and the
// replies get them in place of the {NS} placeholder. On the way in they decide nothing, since
// find_element compares local names only. The samples below repeat them as literal text, so a
// changed URI has to be changed there too.
constexpr std::string_view kJournalEntryNs = "http://sap.com/xi/SAPSCORE/SFIN";
constexpr std::string_view kSupplierInvoiceNs = "http://sap.com/xi/APPL/Global2";
// Shared by both query services, so their WSDL documents have the same target namespace and differ
// only in the names declared inside it.
constexpr std::string_view kGlobalNs = "http://sap.com/xi/SAPGlobal20/Global";

// The two items balance: 250.00 marked S and -250.00 marked H add up to zero, so the sign and the
// code have to be edited together. Only the request element carries the prefix and its children
// stand bare, which agrees with the unqualified element form that the WSDL declares.
constexpr std::string_view kJournalEntrySample =
    R"(<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/" xmlns:sfin="http://sap.com/xi/SAPSCORE/SFIN">
  <soapenv:Header/>
  <soapenv:Body>
    <sfin:JournalEntryBulkCreateRequest>
      <MessageHeader><ID>MSG-0001</ID><CreationDateTime>2026-12-11T10:00:00Z</CreationDateTime></MessageHeader>
      <JournalEntryCreateRequest>
        <MessageHeader><ID>SUB-0001</ID><CreationDateTime>2026-12-11T10:00:00Z</CreationDateTime></MessageHeader>
        <JournalEntry>
          <OriginalReferenceDocumentType>BKPFF</OriginalReferenceDocumentType>
          <OriginalReferenceDocument>EXT-42</OriginalReferenceDocument>
          <BusinessTransactionType>RFBU</BusinessTransactionType>
          <AccountingDocumentType>SA</AccountingDocumentType>
          <DocumentHeaderText>Spese da sistema esterno</DocumentHeaderText>
          <CompanyCode>1010</CompanyCode>
          <DocumentDate>2026-12-11</DocumentDate>
          <PostingDate>2026-12-11</PostingDate>
          <Item>
            <GLAccount>65000000</GLAccount>
            <AmountInTransactionCurrency currencyCode="EUR">250.00</AmountInTransactionCurrency>
            <DebitCreditCode>S</DebitCreditCode>
            <DocumentItemText>Trasferta cliente</DocumentItemText>
            <AccountAssignment><CostCenter>10101201</CostCenter></AccountAssignment>
          </Item>
          <Item>
            <GLAccount>11001000</GLAccount>
            <AmountInTransactionCurrency currencyCode="EUR">-250.00</AmountInTransactionCurrency>
            <DebitCreditCode>H</DebitCreditCode>
          </Item>
        </JournalEntry>
      </JournalEntryCreateRequest>
    </sfin:JournalEntryBulkCreateRequest>
  </soapenv:Body>
</soapenv:Envelope>)";

constexpr std::string_view kSupplierInvoiceSample =
    R"(<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/" xmlns:glob="http://sap.com/xi/APPL/Global2">
  <soapenv:Body>
    <glob:SupplierInvoiceCreateRequest>
      <SupplierInvoice>
        <CompanyCode>1010</CompanyCode>
        <InvoicingParty>10100006</InvoicingParty>
        <DocumentDate>2026-12-11</DocumentDate>
        <PostingDate>2026-12-11</PostingDate>
        <SupplierInvoiceIDByInvoicingParty>FT-2026-118</SupplierInvoiceIDByInvoicingParty>
        <TaxCode>V1</TaxCode>
        <GLItem>
          <GLAccount>62000000</GLAccount>
          <Amount currencyCode="EUR">1000.00</Amount>
          <CostCenter>10101102</CostCenter>
          <ItemText>Consulenza integrazione</ItemText>
        </GLItem>
      </SupplierInvoice>
    </glob:SupplierInvoiceCreateRequest>
  </soapenv:Body>
</soapenv:Envelope>)";

// The ID element is empty and so has no text child; element_text returns an empty string for it,
// as it does for a missing element. The name pattern loses its outer asterisks and is looked up as
// "impianti" in the lower-cased names.
constexpr std::string_view kBusinessPartnerSample =
    R"(<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/" xmlns:glob="http://sap.com/xi/SAPGlobal20/Global">
  <soapenv:Body>
    <glob:BusinessPartnerByIDQuery>
      <BusinessPartnerSelectionByID>
        <BusinessPartnerID></BusinessPartnerID>
        <BusinessPartnerName>*Impianti*</BusinessPartnerName>
      </BusinessPartnerSelectionByID>
    </glob:BusinessPartnerByIDQuery>
  </soapenv:Body>
</soapenv:Envelope>)";

// Plant may be left empty or out: the query then lists the material's stock in every plant and
// subtracts the confirmed orders of every company.
constexpr std::string_view kMaterialStockSample =
    R"(<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/" xmlns:glob="http://sap.com/xi/SAPGlobal20/Global">
  <soapenv:Body>
    <glob:MaterialStockByMaterialQuery>
      <Material>FG201</Material>
      <Plant>1010</Plant>
    </glob:MaterialStockByMaterialQuery>
  </soapenv:Body>
</soapenv:Envelope>)";

// The initialisers follow the field order of SoapServiceDef. Nearly all are plain string views, so
// two swapped entries still compile and show up only in a wrong WSDL or reply. The path is also
// the key that handle_soap compares, so a new row needs a branch there as well; without one its
// calls end in the "Unknown service" fault.
constexpr SoapServiceDef kServices[] = {
    {"journalentrycreaterequestconfirmation", "JournalEntryCreateRequestConfirmation_In",
     "JournalEntryCreateRequestConfirmation_In", "JournalEntryBulkCreateRequest",
     "JournalEntryBulkCreateConfirmation", kJournalEntryNs, "FB50",
     "Registrazione scritture contabili (Item Co.Ge., CreditorItem, DebtorItem). Risposta "
     "sincrona con numero documento.",
     "Post journal entries (G/L Item, CreditorItem, DebtorItem). Synchronous confirmation with "
     "document number.",
     kJournalEntrySample},
    {"supplierinvoicecreate", "SupplierInvoiceCreateRequest_In", "SupplierInvoiceCreateRequest_In",
     "SupplierInvoiceCreateRequest", "SupplierInvoiceCreateConfirmation", kSupplierInvoiceNs,
     "FB60",
     "Fattura fornitore senza ordine (come FB60): calcolo IVA e controllo budget FM inclusi.",
     "Supplier invoice without PO (like FB60): tax calculation and FM budget check included.",
     kSupplierInvoiceSample},
    {"businesspartnerquery", "BusinessPartnerQuery_Sync", "BusinessPartnerByIDQuery_Sync",
     "BusinessPartnerByIDQuery", "BusinessPartnerByIDResponse", kGlobalNs, "",
     "Lettura Business Partner per ID o nome (ricerca con *).",
     "Read business partners by ID or name (wildcard *).", kBusinessPartnerSample},
    {"materialstockquery", "MaterialStockQuery_Sync", "MaterialStockByMaterialQuery_Sync",
     "MaterialStockByMaterialQuery", "MaterialStockByMaterialResponse", kGlobalNs, "",
     "Disponibilità di magazzino per materiale e divisione.",
     "Stock availability by material and plant.", kMaterialStockSample},
};

}  // namespace

// The span and the views in its rows point to static storage, so callers may keep them for the
// life of the program.
std::span<const SoapServiceDef> soap_service_table() { return kServices; }

// Builds the document from the row alone, so the table is the single source of the names. The
// location template adds its own slash after base_url, which therefore has to come without one at
// its end.
std::string wsdl_document(const SoapServiceDef& r, std::string_view base_url) {
  const std::string ns(r.namespace_uri);
  const std::string service(r.service), operation(r.operation);
  const std::string request(r.request), response(r.response);
  // Each {} is filled in order, so arguments and placeholders must be moved together. The parts
  // refer to one another by name: for MaterialStockQuery_Sync the binding is called
  // MaterialStockQuery_Sync_binding, and the port has to name exactly that with the tns prefix.
  // The messages, likewise, carry the names of the request and response elements that the port
  // type cites.
  std::string lines[] = {
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
      fill("<wsdl:definitions targetNamespace=\"{}\" "
           "xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
           "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:tns=\"{}\">",
           ns, ns),
      fill("  <wsdl:documentation>Zelbo simulated enterprise service {}. {}</wsdl:documentation>",
           service, xml_escape(r.text_en)),
      fill("  <wsdl:types><xsd:schema targetNamespace=\"{}\" elementFormDefault=\"unqualified\">",
           ns),
      fill("    <xsd:element name=\"{}\" type=\"xsd:anyType\"/>", request),
      fill("    <xsd:element name=\"{}\" type=\"xsd:anyType\"/>", response),
      "  </xsd:schema></wsdl:types>",
      fill("  <wsdl:message name=\"{}\"><wsdl:part name=\"parameters\" element=\"tns:{}\"/>"
           "</wsdl:message>",
           request, request),
      fill("  <wsdl:message name=\"{}\"><wsdl:part name=\"parameters\" element=\"tns:{}\"/>"
           "</wsdl:message>",
           response, response),
      fill("  <wsdl:portType name=\"{}\"><wsdl:operation name=\"{}\"><wsdl:input "
           "message=\"tns:{}\"/><wsdl:output message=\"tns:{}\"/></wsdl:operation>"
           "</wsdl:portType>",
           service, operation, request, response),
      fill("  <wsdl:binding name=\"{}_binding\" type=\"tns:{}\"><soap:binding style=\"document\" "
           "transport=\"http://schemas.xmlsoap.org/soap/http\"/>",
           service, service),
      fill("    <wsdl:operation name=\"{}\"><soap:operation soapAction=\"{}/{}\" "
           "style=\"document\"/><wsdl:input><soap:body use=\"literal\"/></wsdl:input>"
           "<wsdl:output><soap:body use=\"literal\"/></wsdl:output></wsdl:operation>",
           operation, ns, operation),
      "  </wsdl:binding>",
      fill("  <wsdl:service name=\"{}Service\"><wsdl:port name=\"{}_port\" "
           "binding=\"tns:{}_binding\"><soap:address "
           "location=\"{}/sap/bc/srt/scs_ext/sap/{}\"/></wsdl:port></wsdl:service>",
           service, service, service, base_url, r.path),
      "</wsdl:definitions>",
  };
  std::string out;
  for (const std::string& line : lines) {
    // The break goes before every line but the first, so the text has no newline at its end.
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}

SoapReply handle_soap(ClientSession& client, const User& user, const SoapServiceDef& row,
                      std::string_view body, const std::string& today, const std::string& now) {
  // No header is consulted: the path alone chose the service, and the lookups start from the
  // root element whatever it is, so a bare request element without an envelope reads the same.
  Result<XmlNode> doc = read_xml(body);
  // This return comes before any working copy exists, so an unreadable body leaves the session
  // without a next client.
  if (!doc) {
    // The reader's description is English, and so the fault is marked whatever its first half.
    return {soap_fault(fill(both_langs("XML non valido / invalid XML: {}"), doc.error()), Lang::en),
            500};
  }
  if (row.path == "journalentrycreaterequestconfirmation") {
    // The one working copy of the change; the gate keeps it only when an entry was posted.
    State work = clone_state(client.current());
    // A refused entry comes back as an ordinary reply, so the steps below run whatever the reply
    // says.
    SoapReply reply = post_soap_journal_entries(work, user, *doc, row, today, now);
    // The copy is compared with the client it was cloned from before the session gets it. On a
    // refusal both the copy and the finished reply are dropped, so the caller gets a fault and no
    // confirmation of documents that were not kept.
    if (Result<void> storable = refuse_unstorable(work, &client.current()); !storable)
      return {soap_fault(storable.error(), current_lang()), 500};
    // Has to stand before the move, which leaves nothing in the copy to check.
    check_committed(work, "SOAP JE");
    client.next = std::move(work);
    return reply;
  }
  // No copy is made here, unlike above: the invoice gets the session itself and works through it.
  if (row.path == "supplierinvoicecreate")
    return post_soap_supplier_invoice(client, user, *doc, row, today, now);
  // Bound as const, so neither query can change the client, and client.next is not set on this
  // path.
  const State& state = client.current();
  if (row.path == "businesspartnerquery") return query_business_partners(state, *doc, row);
  if (row.path == "materialstockquery") return query_material_stock(state, *doc, row);
  // Reached only by a row whose path matches none of the branches; the four rows of the table all
  // have one.
  return {soap_fault(same_text("Unknown service"), Lang::en, "Server"), 500};
}

SoapReply handle_soap(State& state, const User& user, const SoapServiceDef& row,
                      std::string_view body, const std::string& today, const std::string& now) {
  // The session starts with no next client, so a value found there after the call was left by this
  // call.
  ClientSession client{state, std::nullopt};
  SoapReply reply = handle_soap(client, user, row, body, today, now);
  // Queries and unreadable bodies leave next empty and the caller's state as it was. A journal
  // entry call that passed the storage check replaces the state with its working copy, even if the
  // reply reports a refusal. The reply owns its text, so it stays valid after the state is
  // replaced.
  if (client.next) state = std::move(*client.next);
  return reply;
}
