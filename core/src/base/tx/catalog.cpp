// The catalog rows, and the parser of the small field-list language.
//
// Grammar: tokens separated by "|" at parenthesis depth 0; a token is name ":" type, with
// trailing "!" marking a required field; a type "lines(" sub-fields ")" is a table whose
// sub-fields are separated by ",". Nothing is trimmed or case-folded: the names are the
// parameter keys the handlers read.
#include "tx/catalog.h"

#include <nlohmann/json.hpp>

#include "tx/roles.h"

namespace {

constexpr TxDef kCatalog[] = {
    {"FS00", "FI-GL", "master", "Crea conto Co.Ge.", "Create G/L account",
     "id:text!|text:text!|typ:gltyp!|cat:text|recon:recon|oim:bool|def_cc:cc|ci:ci"},
    {"FB50", "FI-GL", "post", "Registra scrittura Co.Ge.", "Post G/L account document",
     "company:co|pdate:date|ddate:date|ref:text|text:text|curr:curr|lines:lines(gl:gl!,dc:dc,amt:"
     "num!,cc:cc,order:ord,text:text)"},
    {"FB50L", "FI-GL", "post", "Registra in ledger specifico", "Post to ledger group",
     "company:co|ledger:ledger!|pdate:date|text:text|lines:lines(gl:gl!,dc:dc,amt:num!,cc:cc,text:"
     "text)"},
    {"FBS1", "FI-CLOSE", "post", "Registra rateo/risconto (storno automatico)",
     "Enter accrual/deferral",
     "company:co|pdate:date|rev_date:date!|text:text|lines:lines(gl:gl!,dc:dc,amt:num!,cc:cc,text:"
     "text)"},
    {"F.81", "FI-CLOSE", "action", "Storna ratei e risconti", "Reverse accruals/deferrals",
     "key_date:date"},
    {"FB08", "FI-GL", "post", "Storna documento", "Reverse document",
     "company:co|doc:je!|year:num|pdate:date"},
    {"FB03", "FI-GL", "report", "Visualizza documento contabile", "Display journal entry",
     "company:co|doc:je!|year:num"},
    {"FBL3N", "FI-GL", "report", "Partite conti Co.Ge.", "G/L account line items",
     "company:co|key:gl|status:status|key_date:date"},
    {"FAGLB03", "FI-GL", "report", "Bilancio di verifica", "Trial balance",
     "company:co|year:num|period:num|ledger:ledger"},
    {"F.01", "FI-GL", "report", "Bilancio e conto economico", "Financial statements",
     "company:co|year:num|period:num|ledger:ledger"},
    {"BP", "FI-AP", "master", "Crea Business Partner", "Create business partner",
     "name:text!|cust:bool|supp:bool|country:country|city:text|street:text|vat:text|email:text|"
     "iban:text|terms:num|credit_limit:num|discount:num"},
    {"BPCH", "FI-AP", "master", "Modifica Business Partner", "Change business partner",
     "id:bp!|name:text|city:text|terms:num|credit_limit:num|blocked:bool|pay_block:bool|add_cust:"
     "bool|add_supp:bool"},
    {"FB60", "FI-AP", "post", "Registra fattura fornitore", "Enter supplier invoice",
     "company:co|bp:supp!|ddate:date|pdate:date|ref:text|text:text|gross:num|tax:taxin|curr:curr|"
     "pay_block:bool|commit:commit|lines:lines(gl:gl!,amt:num!,cc:cc,order:ord,text:text)"},
    {"F-53", "FI-AP", "post", "Pagamento in uscita manuale", "Post outgoing payment",
     "company:co|bp:supp!|pdate:date|bank:bankgl|amount:num|docs:text|text:text"},
    {"F110", "FI-AP", "action", "Programma pagamenti automatici", "Automatic payment run",
     "company:co|run_date:date|run_id:text|next_run:date|bp:supp|execute:bool"},
    {"FBL1N", "FI-AP", "report", "Partite fornitori", "Supplier line items",
     "company:co|key:supp|status:status|key_date:date"},
    {"FB70", "FI-AR", "post", "Registra fattura cliente", "Enter customer invoice",
     "company:co|bp:cust!|ddate:date|pdate:date|ref:text|text:text|gross:num|tax:taxout|curr:curr|"
     "lines:lines(gl:revgl!,amt:num!,material:mat,text:text)"},
    {"F-28", "FI-AR", "post", "Incasso cliente", "Post incoming payment",
     "company:co|bp:cust!|pdate:date|bank:bankgl|amount:num|docs:text|text:text"},
    {"F150", "FI-AR", "action", "Solleciti", "Dunning run", "company:co|run_date:date"},
    {"FBL5N", "FI-AR", "report", "Partite clienti", "Customer line items",
     "company:co|key:cust|status:status|key_date:date"},
    {"UKM_BP", "FI-AR", "report", "Esposizione creditizia", "Credit exposure", ""},
    {"FF67", "FI-BL", "post", "Estratto conto manuale", "Manual bank statement",
     "company:co|date:date|lines:lines(amt:num!,ref:text,text:text)"},
    {"FF7A", "FI-BL", "report", "Posizione di cassa / liquidità",
     "Cash position / liquidity forecast", "company:co"},
    {"AS01", "FI-AA", "master", "Crea cespite", "Create asset",
     "cls:acls!|desc:text!|company:co|cc:cc!|life_m:num|serial:text"},
    {"F-90", "FI-AA", "post", "Acquisizione con fornitore", "Asset acquisition with supplier",
     "asset:asset!|bp:supp!|pdate:date|amount:num!|tax:taxin"},
    {"ABZON", "FI-AA", "post", "Acquisizione con contropartita automatica",
     "Acquisition with automatic offset", "asset:asset!|pdate:date|amount:num!"},
    {"AFAB", "FI-AA", "action", "Esecuzione ammortamenti", "Depreciation run",
     "company:co|year:num|period:num|test:bool"},
    {"ABAON", "FI-AA", "post", "Vendita cespite con ricavo", "Asset sale with revenue",
     "asset:asset!|bp:cust!|revenue:num!|pdate:date"},
    {"ABAVN", "FI-AA", "post", "Rottamazione cespite", "Asset scrapping",
     "asset:asset!|pdate:date"},
    {"AW01N", "FI-AA", "report", "Asset Explorer", "Asset Explorer", "asset:asset!"},
    {"AR02", "FI-AA", "report", "Libro cespiti", "Asset history sheet", "company:co|year:num"},
    {"OB52", "FI-CLOSE", "master", "Apri/chiudi periodi contabili", "Open/close posting periods",
     "company:co!|from:num|to:num"},
    {"FAGL_FCV", "FI-CLOSE", "action", "Valutazione in valuta estera", "Foreign currency valuation",
     "company:co|key_date:date|post:bool"},
    {"FAGLGVTR", "FI-CLOSE", "report", "Riporto saldi", "Balance carryforward",
     "company:co|year:num"},
    {"KS01", "CO-CCA", "master", "Crea centro di costo", "Create cost center",
     "id:text!|name:text!|company:co|pc:pc!|cat:text|resp:text|fc:fc"},
    {"KL01", "CO-CCA", "master", "Crea tipo attività", "Create activity type",
     "id:text!|name:text!|uom:text"},
    {"KP26", "CO-CCA", "master", "Pianifica tariffa attività", "Plan activity price",
     "cc:cc!|act:act!|year:num|rate:num!"},
    {"KP06", "CO-CCA", "master", "Pianificazione costi", "Cost planning",
     "cc:cc!|gl:costgl!|year:num|amount:num!|period:num"},
    {"KB21N", "CO-CCA", "post", "Registrazione diretta attività", "Direct activity allocation",
     "sender:cc!|act:act!|qty:num!|rcv_cc:cc|rcv_order:ord|pdate:date"},
    {"KSU1", "CO-CCA", "master", "Crea ciclo di ripartizione", "Create assessment cycle",
     "id:text!|text:text|sender:cc!|receivers:lines(cc:cc!,pct:num!)"},
    {"KSU5", "CO-CCA", "action", "Esegui ripartizione", "Execute assessment",
     "cycle:cycle!|year:num|period:num|test:bool"},
    {"KSB1", "CO-CCA", "report", "Partite singole centri di costo", "Cost center line items",
     "obj:cc"},
    {"S_ALR_87013611", "CO-CCA", "report", "Centri di costo: piano/consuntivo",
     "Cost centers: plan/actual", "cc:cc|year:num|from:num|to:num"},
    {"KO01", "CO-OM", "master", "Crea ordine interno", "Create internal order",
     "text:text!|company:co|settle_to:cc!"},
    {"KO88", "CO-OM", "action", "Liquida ordine", "Settle order",
     "order:ord!|pdate:date|close:bool"},
    {"KOB1", "CO-OM", "report", "Partite singole ordini", "Order line items", "obj:ord"},
    {"CK11N", "CO-PC", "action", "Stima costi materiale (CK24 rilascio)",
     "Material cost estimate (CK24 release)", "material:fert!|release:bool"},
    {"KE30", "CO-PA", "report", "Analisi margini", "Margin analysis",
     "company:co|year:num|by:paby"},
    {"KE5Z", "CO-PA", "report", "Conto economico profit center", "Profit center P&L", "year:num"},
    {"MM01", "MM", "master", "Crea materiale", "Create material",
     "mtype:mtype!|id:text|desc:text!|uom:text|price_ctrl:pctrl|price:num!|sales:num|pc:pc|group:"
     "text"},
    {"ME51N", "MM", "post", "Crea richiesta d'acquisto", "Create purchase requisition",
     "items:lines(mat:mat,text:text,qty:num!,plant:plant,cc:cc,gl:costgl,price:num,date:date)"},
    {"ME21N", "MM", "post", "Crea ordine d'acquisto", "Create purchase order",
     "supp:supp!|company:co|pr:pr|items:lines(mat:mat,text:text,qty:num!,price:num,plant:plant,"
     "sloc:sloc,cc:cc,gl:costgl)"},
    {"ME2N", "MM", "report", "Elenco ordini d'acquisto", "Purchase order list", ""},
    {"MIGO", "MM", "post", "Movimento merci", "Goods movement",
     "mvt:mvt!|po:po|order:ord|material:mat|plant:plant|sloc:sloc|to_sloc:sloc|qty:num|value:num|"
     "counted:num|cc:cc|pdate:date|text:text"},
    {"MBST", "MM", "post", "Storna documento materiale", "Cancel material document", "matdoc:md!"},
    {"MIRO", "MM", "post", "Registra fattura logistica", "Enter incoming invoice",
     "po:po!|pdate:date|ref:text|gross:num|tax:taxin|items:lines(item:text!,qty:num!,amount:num)"},
    {"MRBR", "MM", "action", "Sblocca fatture bloccate", "Release blocked invoices",
     "company:co|doc:text"},
    {"MMBE", "MM", "report", "Panoramica stock", "Stock overview", "material:mat"},
    {"MB51", "MM", "report", "Elenco documenti materiale", "Material document list",
     "material:mat"},
    {"VA01", "SD", "post", "Crea ordine cliente", "Create sales order",
     "cust:cust!|company:co|cref:text|items:lines(mat:salesmat!,qty:num!,price:num)"},
    {"VA05", "SD", "report", "Elenco ordini cliente", "List of sales orders", ""},
    {"VKM1", "SD", "action", "Sblocca ordini bloccati credito", "Release credit-blocked orders",
     "so:so"},
    {"VL01N", "SD", "post", "Crea consegna in uscita", "Create outbound delivery",
     "so:so!|sloc:sloc|pgi:bool|pdate:date"},
    {"VL02N", "SD", "post", "Registra uscita merci", "Post goods issue", "dlv:dlv!|pdate:date"},
    {"VF01", "SD", "post", "Crea fattura", "Create billing document", "dlv:dlv!|pdate:date"},
    {"VF11", "SD", "post", "Annulla fattura", "Cancel billing document", "bill:bill!"},
    {"CS01", "PP", "master", "Crea distinta base", "Create BOM",
     "mat:fert!|plant:plant|comps:lines(mat:mat!,qty:num!)"},
    {"CA01", "PP", "master", "Crea ciclo di lavoro", "Create routing",
     "mat:fert!|plant:plant|ops:lines(op:text,text:text,cc:cc!,act:act!,hrs:num!)"},
    {"CO01", "PP", "post", "Crea ordine di produzione", "Create production order",
     "mat:fert!|qty:num!|plant:plant|release:bool"},
    {"CO11N", "PP", "post", "Conferma ordine di produzione", "Confirm production order",
     "order:pord!|qty:num|pdate:date|backflush:bool|gr:bool"},
    {"COOIS", "PP", "report", "Sistema informativo ordini", "Order information system", ""},
    {"FMBB", "PSM-FM", "post", "Stanziamenti e variazioni di budget", "Budget entry and changes",
     "fc:fc!|ci:ci!|year:num|typ:fmtyp!|amount:num!|to_fc:fc|to_ci:ci|text:text"},
    {"FMX1", "PSM-FM", "post", "Prenotazione fondi", "Earmarked funds",
     "fc:fc!|ci:ci!|amount:num!|text:text"},
    {"FMZ1", "PSM-FM", "post", "Impegno (impegno giuridico)", "Funds commitment",
     "ref_doc:pren|fc:fc|ci:ci|amount:num!|bp:supp|text:text"},
    {"FMRP", "PSM-FM", "report", "Controllo disponibilità budget", "Budget availability report",
     "year:num"},
    {"PA30", "HCM", "master", "Gestione anagrafica personale", "Maintain HR master data",
     "pernr:emp|name:text|orgunit:text|position:text|cc:cc|gross:num|start:date|leave:bool"},
    {"PC00", "HCM", "action", "Payroll e registrazione in FI", "Payroll run and FI posting",
     "company:co|year:num|period:num"},
    {"PA20", "HCM", "report", "Elenco dipendenti", "Employee list", ""},
    {"CXE", "GR", "report", "Consolidato di gruppo", "Group consolidation",
     "year:num|group_curr:curr"},
    {"SU01", "ADMIN", "master", "Gestione utenti", "User maintenance",
     "id:text!|name:text|pwd:text|roles:roles"},
    {"PFCG", "ADMIN", "report", "Ruoli e autorizzazioni", "Roles and authorizations", ""},
    {"SM20", "ADMIN", "report", "Registro attività", "Activity log", ""},
};

nlohmann::json parse_field(std::string_view token);

nlohmann::json parse_spec_tokens(std::string_view fields_text) {
  nlohmann::json out = nlohmann::json::array();
  if (fields_text.empty()) return out;
  // The depth may go below zero after an unmatched ")"; only depth 0 splits.
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < fields_text.size(); ++i) {
    char c = fields_text[i];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == '|' && depth == 0) {
      nlohmann::json f = parse_field(fields_text.substr(start, i - start));
      if (!f.is_null()) out.push_back(std::move(f));
      start = i + 1;
    }
  }
  if (start < fields_text.size()) {
    nlohmann::json f = parse_field(fields_text.substr(start));
    if (!f.is_null()) out.push_back(std::move(f));
  }
  return out;
}

// One token as its field object, or null for a token without a colon.
nlohmann::json parse_field(std::string_view token) {
  size_t colon = token.find(':');
  if (colon == std::string_view::npos) return nullptr;
  std::string_view name = token.substr(0, colon);
  std::string_view type = token.substr(colon + 1);
  bool req = !type.empty() && type.back() == '!';
  while (!type.empty() && type.back() == '!') type.remove_suffix(1);

  nlohmann::json f = nlohmann::json::object();
  f["n"] = std::string(name);
  f["req"] = req;
  constexpr std::string_view kLines = "lines(";
  if (type.size() > kLines.size() && type.starts_with(kLines) && type.back() == ')') {
    std::string inner(type.substr(kLines.size(), type.size() - kLines.size() - 1));
    for (char& c : inner) {
      if (c == ',') c = '|';
    }
    f["t"] = "lines";
    f["cols"] = parse_spec_tokens(inner);
  } else {
    f["t"] = std::string(type);
  }
  return f;
}

}  // namespace

std::span<const TxDef> tx_catalog() { return kCatalog; }

const TxDef* find_tx_def(std::string_view code) {
  for (const TxDef& d : kCatalog) {
    if (d.code == code) return &d;
  }
  return nullptr;
}

nlohmann::json parse_field_spec(std::string_view fields_text) {
  return parse_spec_tokens(fields_text);
}

nlohmann::json catalog_json(const std::vector<std::string>& roles) {
  // The parsed field lists never change, so they are built once and copied per reply.
  static const std::vector<nlohmann::json> parsed = [] {
    std::vector<nlohmann::json> v;
    for (const TxDef& d : kCatalog) v.push_back(parse_field_spec(d.fields_text));
    return v;
  }();

  nlohmann::json tx = nlohmann::json::array();
  for (size_t i = 0; i < std::size(kCatalog); ++i) {
    const TxDef& d = kCatalog[i];
    tx.push_back({{"allowed", tx_allowed(roles, d.code)},
                  {"code", std::string(d.code)},
                  {"fields", parsed[i]},
                  {"kind", std::string(d.kind)},
                  {"module", std::string(d.module)},
                  {"title", {{"en", std::string(d.title_en)}, {"it", std::string(d.title_it)}}}});
  }
  nlohmann::json rs = nlohmann::json::array();
  for (const RoleDef& r : role_table()) {
    rs.push_back({{"en", std::string(r.title_en)},
                  {"id", std::string(r.id)},
                  {"it", std::string(r.title_it)}});
  }
  return {{"roles", std::move(rs)}, {"tx", std::move(tx)}};
}
