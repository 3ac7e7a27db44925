/*
 * Holds the code lists of form fields as constant tables and hands out the one asked for by field
 * type. Each table is registered under its type name in kLists, and fixed_value_list scans that
 * register for an exact match. The tables are built at compile time and live as long as the
 * program, so the spans and string views given out stay valid without copying.
 */
#include "docs/fixed_lists.h"

namespace {

// The same codes je_lines_section writes in its dc column: S for an amount of zero or more, H for
// a negative one.
constexpr FixedValue kDc[] = {
    {"S", "Dare (S)", "Debit (S)"},
    {"H", "Avere (H)", "Credit (H)"},
};

constexpr FixedValue kMvt[] = {
    {"101", "Entrata merci da OdA/ordine", "Goods receipt for PO/order"},
    {"201", "Uscita per centro di costo", "Goods issue to cost center"},
    {"261", "Uscita per ordine", "Goods issue to order"},
    {"311", "Trasferimento tra magazzini", "Transfer between storage locations"},
    {"551", "Rottamazione", "Scrapping"},
    {"561", "Caricamento stock iniziale", "Initial stock entry"},
    {"701", "Differenza inventariale", "Inventory difference"},
};

constexpr FixedValue kSloc[] = {
    {"0001", "Magazzino principale", "Main warehouse"},
    {"0002", "Magazzino spedizioni", "Shipping warehouse"},
};

constexpr FixedValue kPaby[] = {
    {"customer", "Cliente", "Customer"},
    {"material", "Materiale", "Material"},
    {"pc", "Profit center", "Profit center"},
};

constexpr FixedValue kCurr[] = {
    {"EUR", "Euro", "Euro"},
    {"USD", "US Dollar", "US Dollar"},
    {"GBP", "British Pound", "British Pound"},
    {"CHF", "Swiss Franc", "Swiss Franc"},
};

constexpr FixedValue kTaxIn[] = {
    {"V1", "IVA acquisti 22%", "Input tax 22%"},
    {"V2", "IVA acquisti 10%", "Input tax 10%"},
    {"V3", "IVA acquisti 4%", "Input tax 4%"},
    {"V0", "Esente", "Exempt"},
};

constexpr FixedValue kMtype[] = {
    {"ROH", "Materia prima", "Raw material"},
    {"HALB", "Semilavorato", "Semi-finished"},
    {"FERT", "Prodotto finito", "Finished product"},
    {"HAWA", "Merce", "Trading goods"},
};

constexpr FixedValue kPctrl[] = {
    {"S", "Prezzo standard", "Standard price"},
    {"V", "Prezzo medio mobile", "Moving average"},
};

constexpr FixedValue kGlTyp[] = {
    {"BS", "Patrimoniale", "Balance sheet"},
    {"PL", "Economico (primario)", "P&L (primary)"},
    {"SEC", "Secondario (solo CO)", "Secondary (CO only)"},
};

// The empty key is an account without reconciliation kind; a query finds it only by its dash.
constexpr FixedValue kRecon[] = {
    {"", "\u2014", "\u2014"},
    {"AP", "Fornitori", "Suppliers"},
    {"AR", "Clienti", "Customers"},
    {"AA", "Cespiti", "Assets"},
};

constexpr FixedValue kFmTyp[] = {
    {"ORIG", "Stanziamento iniziale", "Original budget"},
    {"SUPL", "Incremento", "Supplement"},
    {"RETN", "Diminuzione", "Return"},
    {"TRAN", "Storno (variazione compensativa)", "Transfer"},
};

constexpr FixedValue kTaxOut[] = {
    {"A1", "IVA vendite 22%", "Output tax 22%"},
    {"A2", "IVA vendite 10%", "Output tax 10%"},
    {"A0", "Non imponibile", "Exempt"},
};

// An entry with an empty ledger has no row here; je_view shows it as "All (0L, 2L)" and spells out
// both codes, so a change of codes must be made there too.
constexpr FixedValue kLedger[] = {
    {"0L", "Leading ledger (IFRS)", "Leading ledger (IFRS)"},
    {"2L", "Ledger locale (OIC)", "Local ledger (local GAAP)"},
};

constexpr FixedValue kStatus[] = {
    {"all", "Tutte", "All"},
    {"open", "Aperte", "Open"},
    {"cleared", "Pareggiate", "Cleared"},
};

constexpr FixedValue kCountry[] = {
    {"IT", "Italia", "Italia"}, {"DE", "Germany", "Germany"},
    {"FR", "France", "France"}, {"US", "United States", "United States"},
    {"ES", "España", "España"}, {"GB", "United Kingdom", "United Kingdom"},
};

// The span refers to a table without owning it and carries its length, which lets tables of
// different sizes share one register.
struct FixedList {
  std::string_view type;
  std::span<const FixedValue> values;
};

// A table is reachable only through its row here. The scan stops at the first match, so a type
// name must appear once.
constexpr FixedList kLists[] = {
    {"dc", kDc},         {"mvt", kMvt},       {"sloc", kSloc},       {"paby", kPaby},
    {"curr", kCurr},     {"taxin", kTaxIn},   {"mtype", kMtype},     {"pctrl", kPctrl},
    {"gltyp", kGlTyp},   {"recon", kRecon},   {"fmtyp", kFmTyp},     {"taxout", kTaxOut},
    {"ledger", kLedger}, {"status", kStatus}, {"country", kCountry},
};

}  // namespace

std::span<const FixedValue> fixed_value_list(std::string_view type) {
  for (const FixedList& l : kLists) {
    if (l.type == type) return l.values;
  }
  // Every registered table has at least one row, so an empty result means an unknown type:
  // "ledger" gives two rows, "Ledger" none.
  return {};
}
