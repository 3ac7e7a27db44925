// The view of a journal entry: its header, its line items as the universal journal holds them,
// and the flow of reversals, clearing and the logistics documents that posted it.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "docs/views.h"
#include "engine/posting.h"
#include "model/lookups.h"
#include "model/references.h"
#include "tx/report_common.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/text.h"

namespace {

using nlohmann::json;

std::string two_digits(int32_t n) {
  return n >= 0 && n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

std::string three_digits(size_t n) {
  std::string s = std::to_string(n);
  return s.size() < 3 ? std::string(3 - s.size(), '0') + s : s;
}

std::string four_decimals(double x) {
  char buf[400];
  int n = std::snprintf(buf, sizeof buf, "%.4f", x);
  return n < 0 ? std::string() : std::string(buf, std::min<size_t>(n, sizeof buf - 1));
}

void add_flow(std::vector<FlowNode>& flow, const State& s, const JDoc& e) {
  // Every node names its document with its year: the numbers start again every year, so a
  // number alone may name another year's namesake.
  auto je = [&](std::string_view number, int32_t year) {
    return entry_key(e.company, number, year);
  };
  // The one that reversed it where the reversed entry was left unmarked (a goods movement's
  // cancellation names only what it reverses); one of another year may reverse a namesake.
  const JDoc* unmarked_reversal = nullptr;
  if (e.rev_by.empty()) {
    for (size_t i : reversals_of(s, e.company, e.doc)) {
      const JDoc& other = s.journal[i];
      if (&other == &e || rev_link_year(s, other) != e.year) continue;
      unmarked_reversal = &other;
      break;
    }
  }

  // A partner whose year is not known is not linked: its number alone may open a namesake.
  const int32_t rev_year = rev_link_year(s, e);
  if (!e.rev_of.empty() && rev_year != 0)
    add_flow_node(flow, "JE", je(e.rev_of, rev_year),
                  lang_text("Documento stornato", "Reversed document"));
  if (!e.rev_by.empty() && rev_year != 0)
    add_flow_node(flow, "JE", je(e.rev_by, rev_year), lang_text("Storno", "Reversal"));
  else if (unmarked_reversal)
    add_flow_node(flow, "JE", entry_key(*unmarked_reversal), lang_text("Storno", "Reversal"));
  for (const Line& l : e.lines) {
    if (!l.clr.empty() && !cleared_by(s, e, l, e))
      add_flow_node(flow, "JE", je(l.clr, clearing_year(s, e, l)),
                    lang_text("Documento di pareggio", "Clearing document"));
  }
  // The entries this one cleared, in journal order, from the index of clearings. An entry of
  // the same number in another year may have cleared some of the lines listed.
  size_t last = s.journal.size();
  for (const ItemPos& p : cleared_lines(s, e.company, e.doc)) {
    const JDoc& other = s.journal[p.entry];
    if (p.entry == last || &other == &e) continue;
    const Line& l = other.lines[p.line];
    if (l.clr != e.doc || !cleared_by(s, other, l, e)) continue;
    last = p.entry;
    add_flow_node(flow, "JE", entry_key(other),
                  fill("{} {}", lang_text("Pareggiato", "Cleared"), other.typ));
  }
  if (const MatDoc* md = find_matdoc_by_fi_doc(s, e))
    add_flow_node(flow, "MD", matdoc_key(*md),
                  fill("{} {}", lang_text("Doc. materiale", "Material doc."), md->mvt));
  if (const Bill* b = find_bill_by_fi_doc(s, e))
    add_flow_node(flow, "BILL", b->id, lang_text("Fattura di vendita", "Billing document"));
  // A billing document's cancellation is this entry alone: it stands beside the invoice.
  if (!e.rev_of.empty() && rev_year != 0) {
    const JDoc* reversed = find_doc(s, e.company, e.rev_of, rev_year);
    const Bill* b = reversed ? find_bill_by_fi_doc(s, *reversed) : nullptr;
    if (b && b->cancelled) add_flow_node(flow, "BILL", b->id, cancelled_invoice_text());
  }
}

}  // namespace

Result<DocView> je_view(const State& state, std::string_view key, std::string_view) {
  std::vector<std::string_view> parts = split_at(key, '/');
  if (parts.size() < 2)
    return Err(lang_text("Formato: società/documento", "Format: company/document"));
  const int32_t year = parts.size() > 2 ? key_year(parts[2]) : 0;
  const JDoc* e = find_doc(state, parts[0], parts[1], year);
  if (!e) return Err(lang_text("Documento non trovato", "Document not found"));
  Result<const Company*> found_company = require<Company>(state, e->company);
  if (!found_company) return Err(found_company.error());
  const Company* company = *found_company;

  DocView v;
  add_flow(v.flow, state, *e);
  double debit = 0.0;
  for (const Line& l : e->lines) {
    if (l.amt > 0) debit += l.amt;
  }
  v.title = fill("{} {} \u2013 {} {}", lang_text("Documento", "Journal entry"), e->doc, e->company,
                 std::to_string(e->year));
  v.header = {
      {lang_text("Tipo documento", "Document type"), e->typ},
      {lang_text("Data registrazione", "Posting date"), e->pdate},
      {lang_text("Data documento", "Document date"), e->ddate},
      {lang_text("Periodo", "Period"),
       two_digits(date_month(e->pdate)) + "/" + std::to_string(year_of_date(e->pdate))},
      {lang_text("Valuta", "Currency"),
       fill("{} ({} {}, {} {})", e->curr, lang_text("valuta società", "company currency"),
            company->curr, lang_text("cambio", "rate"), four_decimals(e->rate))},
      {lang_text("Testo", "Header text"), e->text},
      {lang_text("Riferimento", "Reference"), e->refr},
      {"Ledger", e->ledger.empty() ? lang_text("Tutti (0L, 2L)", "All (0L, 2L)") : e->ledger},
      {lang_text("Origine", "Source"), e->src},
      {lang_text("Utente", "User"), e->user},
      {lang_text("Totale Dare", "Total debit"), format_amount(debit)},
  };
  v.tables.push_back(je_lines_section(state, *e));
  return v;
}

ReportTable je_lines_section(const State& state, const JDoc& entry) {
  ReportTable t = new_report_table(
      lang_text("Righe (giornale universale ACDOCA)", "Line items (universal journal ACDOCA)"),
      {{"n", "#", 's'},
       {"gl", "Conto/Account", 's'},
       {"text", "Descr./Description", 's'},
       // "D/A" would read as a pair of one letter each: each language's term goes without a slash.
       {"dc", "D-A/Dr-Cr", 's'},
       {"amt", "Importo/Amount", 'a', kAdds},
       {"amt_dc", "Imp. div. doc./Doc. curr.", 'a', kAdds},
       {"bp", "BP", 's'},
       {"cc", "CdC/CC", 's'},
       {"order", "Ordine/Order", 's'},
       {"pc", "Profit ctr", 's'},
       {"asset", "Cespite/Asset", 's'},
       {"material", "Materiale/Material", 's'},
       {"qty", "Qtà/Qty", 'n'},
       {"customer", "Cliente PA/PA customer", 's'},
       {"tax", "IVA/Tax", 's'},
       {"due", "Scad./Due", 'd'},
       {"clr", "Pareggio/Clearing", 's'},
       {"fm", "FM", 's'}});
  // One index of the chart for all lines: an entry may have hundreds of lines.
  const ChartIndex chart = index_chart(state.gl);
  const std::vector<Line>& lines = entry.lines;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    const GlAccount* account = find_account(chart, l.gl);
    t.rows.push_back(
        {{"n", three_digits(i + 1)},
         {"gl", l.gl},
         {"text", account ? account->text : std::string()},
         {"dc", l.amt >= 0 ? "S" : "H"},
         {"amt", l.amt},
         {"amt_dc", l.amt_dc},
         {"bp", l.bp},
         {"cc", l.cc},
         {"order", l.order},
         {"pc", l.pc},
         {"asset", l.asset},
         {"material", l.material},
         {"qty", l.qty},
         {"customer", l.customer},
         {"tax", l.tax},
         {"due", l.due},
         {"clr", l.clr.empty() ? std::string()
                               : entry_key(entry.company, l.clr, clearing_year(state, entry, l))},
         {"fm", l.fc.empty() ? std::string() : l.fc + "/" + l.ci}});
  }
  return t;
}

namespace {
template <class Rec>
const Rec* posted_by(const State& state, const RecordList<Rec>& docs, const JDoc& entry) {
  const std::string key = entry_ref(entry.company, entry.doc);
  for (size_t i : refs_of<Rec>(state, key)) {
    const Rec& r = docs[i];
    if (r.fi_doc == key && fi_doc_year(r) == entry.year) return &r;
  }
  return nullptr;
}
}  // namespace

const MatDoc* find_matdoc_by_fi_doc(const State& state, const JDoc& entry) {
  return posted_by(state, state.matdocs, entry);
}

const Bill* find_bill_by_fi_doc(const State& state, const JDoc& entry) {
  return posted_by(state, state.bills, entry);
}
