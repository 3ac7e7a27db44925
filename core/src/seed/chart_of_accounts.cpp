// The chart is one constant table: every attribute but the text is the same in both languages,
// so the two texts sit side by side in one row and a client's language only picks a column.
#include "seed/chart_of_accounts.h"

#include <string_view>

namespace {

// One row of the table below, filled by position, so the order of these members is part of the
// table's format. Seven of them share a type: if two of those were swapped here but not in the
// rows, everything would still compile and the accounts would get each other's values. A new
// member is best added together with a value in every row, since a row that stops short leaves its
// last members empty or false without an error.
struct CoaRow {
  // In the rows, `cat` goes with `typ`: it is empty for "BS", "1" or "11" for "PL", and "43", "42"
  // or "21" for "SEC". `recon` is filled only on "BS" rows, with "AR", "AP", "MM" or "AA". The
  // valuation adjustments 12100099 and 21100099 leave it empty, although the receivables and
  // payables they stand beside carry "AR" and "AP".
  std::string_view id, it, en, typ, cat, recon;
  // True on five rows, the four from 11000000 to 11001020 and 21700000; none of them has a `recon`
  // value.
  bool oim;
  // "TAX" on the input and output tax accounts, 12600000 and 22000000, and empty on the others.
  std::string_view group;
  // Only a mark, because the cost center differs from client to client and cannot stand in a
  // constant table; the function below puts the real value in its place.
  bool takes_default_cc;
  // A code and not a text: it stays the same in both languages, so it must not go through the
  // language choice. It is empty outside "PL" and also on some "PL" rows, such as 50000000 and
  // 72000000.
  std::string_view ci;
};

// clang-format off
constexpr CoaRow kChart[] = {
  {"11000000", "Cassa", "Petty cash", "BS", "", "", true, "", false, ""},
  {"11001000", "Banca c/c principale", "Main bank account", "BS", "", "", true, "", false, ""},
  {"11001010", "Banca - uscite in transito", "Bank - outgoing clearing", "BS", "", "", true, "", false, ""},
  {"11001020", "Banca - entrate da chiarire", "Bank - unassigned incoming", "BS", "", "", true, "", false, ""},
  {"12100000", "Crediti verso clienti", "Trade receivables", "BS", "", "AR", false, "", false, ""},
  {"12110000", "Crediti verso società del gruppo", "Receivables from affiliates", "BS", "", "AR", false, "", false, ""},
  {"12100099", "Rettifica valutazione crediti", "Receivables valuation adjustment", "BS", "", "", false, "", false, ""},
  {"12600000", "IVA a credito", "Input tax", "BS", "", "", false, "TAX", false, ""},
  {"13100000", "Materie prime", "Raw materials", "BS", "", "MM", false, "", false, ""},
  {"13200000", "Prodotti finiti", "Finished goods", "BS", "", "MM", false, "", false, ""},
  {"13250000", "Semilavorati", "Semi-finished goods", "BS", "", "MM", false, "", false, ""},
  {"13300000", "Merci", "Trading goods", "BS", "", "MM", false, "", false, ""},
  {"16000000", "Impianti e macchinari", "Plant and machinery", "BS", "", "AA", false, "", false, ""},
  {"16010000", "F.do amm. impianti e macchinari", "Acc. depreciation plant and machinery", "BS", "", "AA", false, "", false, ""},
  {"16100000", "Mobili e arredi", "Furniture and fixtures", "BS", "", "AA", false, "", false, ""},
  {"16110000", "F.do amm. mobili e arredi", "Acc. depreciation furniture", "BS", "", "AA", false, "", false, ""},
  {"16200000", "Hardware e macchine elettroniche", "IT hardware", "BS", "", "AA", false, "", false, ""},
  {"16210000", "F.do amm. hardware", "Acc. depreciation IT hardware", "BS", "", "AA", false, "", false, ""},
  {"19900000", "Conto transitorio migrazione", "Migration clearing account", "BS", "", "", false, "", false, ""},
  {"21100000", "Debiti verso fornitori", "Trade payables", "BS", "", "AP", false, "", false, ""},
  {"21110000", "Debiti verso società del gruppo", "Payables to affiliates", "BS", "", "AP", false, "", false, ""},
  {"21100099", "Rettifica valutazione debiti", "Payables valuation adjustment", "BS", "", "", false, "", false, ""},
  {"21700000", "Conto transitorio EM/FR", "GR/IR clearing", "BS", "", "", true, "", false, ""},
  {"21900000", "Ratei e risconti passivi", "Accrued liabilities", "BS", "", "", false, "", false, ""},
  {"21950000", "Transitorio acquisizione cespiti", "Asset acquisition clearing", "BS", "", "", false, "", false, ""},
  {"22000000", "IVA a debito", "Output tax", "BS", "", "", false, "TAX", false, ""},
  {"23000000", "Debiti verso dipendenti", "Payroll payables", "BS", "", "", false, "", false, ""},
  {"23100000", "Debiti tributari (ritenute)", "Withholding tax payables", "BS", "", "", false, "", false, ""},
  {"23200000", "Debiti verso istituti previdenziali", "Social security payables", "BS", "", "", false, "", false, ""},
  {"30000000", "Capitale sociale", "Share capital", "BS", "", "", false, "", false, ""},
  {"33000000", "Utili portati a nuovo", "Retained earnings", "BS", "", "", false, "", false, ""},
  {"41000000", "Ricavi vendite Italia", "Domestic sales revenue", "PL", "11", "", false, "", false, "ENTRATE"},
  {"41000100", "Ricavi vendite estero", "Foreign sales revenue", "PL", "11", "", false, "", false, "ENTRATE"},
  {"41100000", "Ricavi infragruppo", "Intercompany revenue", "PL", "11", "", false, "", false, "ENTRATE"},
  {"42000000", "Ricavi per servizi", "Service revenue", "PL", "11", "", false, "", false, "ENTRATE"},
  {"50000000", "Costo del venduto", "Cost of goods sold", "PL", "1", "", false, "", false, ""},
  {"51100000", "Consumi materie prime", "Raw material consumption", "PL", "1", "", false, "", false, "BENI"},
  {"52000000", "Variazione rimanenze di produzione", "Change in inventory - production", "PL", "1", "", false, "", false, ""},
  {"52100000", "Differenze prezzo", "Price differences", "PL", "1", "", false, "", false, ""},
  {"52200000", "Rivalutazione/svalutazione stock", "Inventory revaluation", "PL", "1", "", false, "", false, ""},
  {"52300000", "Scostamenti di produzione", "Production variances", "PL", "1", "", false, "", false, ""},
  {"53000000", "Differenze inventariali", "Inventory differences", "PL", "1", "", false, "", false, ""},
  {"53100000", "Rottamazioni", "Scrapping", "PL", "1", "", false, "", false, ""},
  {"61000000", "Salari e stipendi", "Salaries and wages", "PL", "1", "", false, "", false, "PERSONALE"},
  {"61100000", "Oneri sociali", "Social security costs", "PL", "1", "", false, "", false, "PERSONALE"},
  {"61500000", "Materiale di consumo", "Office supplies", "PL", "1", "", false, "", false, "BENI"},
  {"62000000", "Servizi e consulenze", "Services and consulting", "PL", "1", "", false, "", false, "SERVIZI"},
  {"63000000", "Affitti passivi", "Rent expense", "PL", "1", "", false, "", false, "GODIMENTO"},
  {"63100000", "Utenze", "Utilities", "PL", "1", "", false, "", false, "SERVIZI"},
  {"64000000", "Ammortamenti", "Depreciation", "PL", "1", "", false, "", false, "AMMORT"},
  {"65000000", "Viaggi e trasferte", "Travel expenses", "PL", "1", "", false, "", false, "SERVIZI"},
  {"66000000", "Pubblicità e fiere", "Advertising and trade fairs", "PL", "1", "", false, "", false, "SERVIZI"},
  {"67000000", "Spese e commissioni bancarie", "Bank charges", "PL", "1", "", false, "", true, "SERVIZI"},
  {"68000000", "Costi per servizi infragruppo", "Intercompany service costs", "PL", "1", "", false, "", false, "SERVIZI"},
  {"72000000", "Plusvalenze da alienazione cespiti", "Gain on asset sale", "PL", "11", "", false, "", false, ""},
  {"73000000", "Minusvalenze da alienazione cespiti", "Loss on asset retirement", "PL", "1", "", false, "", true, ""},
  {"72100000", "Utili su cambi", "Exchange rate gains", "PL", "11", "", false, "", false, ""},
  {"73100000", "Perdite su cambi", "Exchange rate losses", "PL", "1", "", false, "", true, ""},
  {"94100000", "Attività interne (allocazione)", "Internal activity allocation", "SEC", "43", "", false, "", false, ""},
  {"94200000", "Ripartizione costi (assessment)", "Assessment", "SEC", "42", "", false, "", false, ""},
  {"94300000", "Liquidazione ordini", "Order settlement", "SEC", "21", "", false, "", false, ""},
};
// clang-format on

}  // namespace

// Turns each row into one account in a single pass, without sorting, filtering or checking
// `default_cc`. The result therefore keeps the table's order, in which 73000000 comes before
// 72100000 and 12110000 before 12100099, so a binary search by number would miss accounts.
std::vector<GlAccount> coa_account_names(Lang lang, const std::string& default_cc) {
  std::vector<GlAccount> out;
  // The size comes from the table itself, so a row added there needs no change here; with one
  // account per row the vector never has to grow during the loop.
  out.reserve(std::size(kChart));
  for (const CoaRow& r : kChart) {
    // A fresh account for every row. `def_cc` is set on some rows only, so an object reused across
    // rows could carry it on: 68000000, which follows 67000000, could end up with a cost center
    // its row does not ask for.
    GlAccount a;
    a.id = r.id;
    // The language is the caller's argument and not read from the thread here, so all the texts of
    // one chart come from the same column.
    a.text = lang_text(lang, r.it, r.en);
    a.typ = r.typ;
    a.cat = r.cat;
    a.recon = r.recon;
    a.oim = r.oim;
    a.group = r.group;
    // Three rows pass this test: 67000000, 73000000 and 73100000. On the others `def_cc` stays as
    // a new GlAccount has it.
    if (r.takes_default_cc) a.def_cc = default_cc;
    a.ci = r.ci;
    // The account is given up here and must not be read afterwards; the next pass starts with its
    // own.
    out.push_back(std::move(a));
  }
  return out;
}
