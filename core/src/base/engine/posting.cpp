// post_document runs every check on a local copy of the entry first, in a fixed order, and
// changes the State only after the last one: consuming commitments, drawing the number and
// appending the entry.
#include "engine/posting.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <utility>

#include "engine/calculations.h"
#include "engine/funds.h"
#include "engine/fx.h"
#include "engine/numbers.h"
#include "model/accounts.h"
#include "model/indexes.h"
#include "model/lookups.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"

namespace {
bool is_primary_cost_element(const GlAccount& a) { return a.typ == "PL" && a.cat == "1"; }
bool is_cost_element(const GlAccount& a) { return is_primary_cost_element(a) || a.typ == "SEC"; }

Result<void> check_order(const State& st, std::string_view id, std::string_view company) {
  auto o = require_order_of(st, id, company);
  if (!o) return Err(o.error());
  if ((*o)->status == "CLSD")
    return Err(fill(lang_text("Ordine {} chiuso", "Order {} is closed"), id));
  return {};
}

Result<void> check_cost_center(const State& st, std::string_view id, std::string_view company) {
  if (auto cc = require_cost_center_of(st, id, company); !cc) return Err(cc.error());
  return {};
}

// The chart is the group's, so an account's default cost center is one company's. Another
// company takes its own cost center of the same number after the company code (cost centers are
// numbered company code + suffix), and only when it has one; otherwise the default stays, and the
// company check refuses it.
std::string default_cost_center(const State& st, std::string_view company, const GlAccount& acc) {
  const CostCenter* cc = find<CostCenter>(st, acc.def_cc);
  if (cc == nullptr || cc->company.empty() || cc->company == company ||
      !acc.def_cc.starts_with(cc->company)) {
    return acc.def_cc;
  }
  std::string own = std::string(company) + acc.def_cc.substr(cc->company.size());
  const CostCenter* mine = find<CostCenter>(st, own);
  return mine != nullptr && mine->company == company ? own : acc.def_cc;
}

// A cost element's line must land on a cost object of the entry's own company, so controlling
// sees every cost in that company's currency: the one it names must exist there, and a line
// naming none takes the asset's cost center or the account's default one.
Result<void> check_cost_objects(const State& st, std::string_view company, const GlAccount& acc,
                                Line& l) {
  if (!l.cc.empty()) {
    if (auto r = check_cost_center(st, l.cc, company); !r) return r;
    if (!l.order.empty()) return check_order(st, l.order, company);
    return {};
  }
  if (!l.order.empty()) {
    if (auto r = check_order(st, l.order, company); !r) return r;
    if (!l.asset.empty()) {
      if (const Asset* a = find_asset(st, company, l.asset)) l.cc = a->cc;
    }
    return {};
  }
  if (!l.asset.empty()) {
    if (const Asset* a = find_asset(st, company, l.asset)) {
      l.cc = a->cc;
      return check_cost_center(st, l.cc, company);
    }
    return {};
  }
  if (!l.material.empty() || !l.customer.empty()) return {};
  if (!acc.def_cc.empty()) {
    l.cc = default_cost_center(st, company, acc);
    return check_cost_center(st, l.cc, company);
  }
  return Err(fill(lang_text("Il conto {} è un elemento di costo: indicare centro di costo o ordine",
                            "Account {} is a cost element: enter a cost center or order"),
                  acc.id));
}

// Checks one line against the chart and the master data and completes what the caller left out
// (cost objects, profit center, due date, funds fields). The checks run in the order whose
// message a student can best act on: the account itself, then what the kind of entry allows on
// it, then its assignments.
Result<void> complete_line(const State& st, const Company& co, const JDoc& e, Entered entered,
                           Line& l) {
  Result<const GlAccount*> found = require<GlAccount>(st, l.gl);
  if (!found) return Err(found.error());
  const GlAccount* acc = *found;
  if (acc->blocked) {
    return Err(
        fill(lang_text("Conto {} bloccato per registrazioni", "Account {} is blocked for posting"),
             acc->id));
  }
  if (acc->typ == "SEC" && e.src != "CO" && e.typ != "CO") {
    return Err(fill(lang_text("Il conto secondario {} può essere usato solo in allocazioni CO",
                              "Secondary cost element {} can only be used in CO allocations"),
                    acc->id));
  }
  if (entered == Entered::by_hand) {
    if (posted_only_by_transactions(*acc)) {
      return Err(fill(
          lang_text(
              "Il conto {} ({}) è gestito solo automaticamente: usare la transazione specifica",
              "Account {} ({}) can only be posted automatically: use the specific transaction"),
          acc->id, acc->text));
    }
  } else if (acc->recon == "AP" && l.bp.empty()) {
    return Err(fill(lang_text("Il conto riconciliazione {} richiede un fornitore",
                              "Reconciliation account {} requires a supplier"),
                    acc->id));
  } else if (acc->recon == "AR" && l.bp.empty()) {
    return Err(fill(lang_text("Il conto riconciliazione {} richiede un cliente",
                              "Reconciliation account {} requires a customer"),
                    acc->id));
  } else if (acc->recon == "AA" && l.asset.empty()) {
    return Err(fill(lang_text("Il conto riconciliazione {} richiede un cespite",
                              "Reconciliation account {} requires an asset"),
                    acc->id));
  }
  if (is_cost_element(*acc)) {
    if (auto r = check_cost_objects(st, e.company, *acc, l); !r) return r;
  } else if (!l.cc.empty()) {
    // A line that carries no cost still shows its cost center in every list of it.
    if (auto r = check_cost_center(st, l.cc, e.company); !r) return r;
  }
  l.pc = line_profit_center(st, e.company, l);
  if ((acc->recon == "AP" || acc->recon == "AR") && l.due.empty()) {
    auto bp = require<Bp>(st, l.bp);
    l.due = add_days(e.ddate, bp ? (*bp)->terms : 30);
  }
  if (co.fm_active && is_primary_cost_element(*acc)) {
    if (l.fc.empty() && !l.cc.empty()) {
      if (auto cc = require<CostCenter>(st, l.cc)) l.fc = (*cc)->fc;
    }
    if (l.ci.empty()) l.ci = acc->ci;
  }
  return {};
}

struct FundsRequest {
  double requested = 0.0;
  double covered = 0.0;  // what open commitments named on the lines still hold
};

bool has_budget(const State& st, const std::string& fc, const std::string& ci, int32_t year) {
  for (const auto& b : st.budget) {
    if (b.fc == fc && b.ci == ci && b.year == year) return true;
  }
  return false;
}

// Only a company with funds management consumes commitments, and only by its debit lines of the
// commitment's own funds center, commitment item and year: a commitment named on another pair's
// line neither covers nor is consumed by it.
bool consumes_commitment(const State& st, const Company& co, const Line& l, int32_t year) {
  if (!co.fm_active || l.commit.empty() || !(l.amt > 0)) return false;
  const FmCommit* c = find<FmCommit>(st, l.commit);
  return c != nullptr && c->fc == l.fc && c->ci == l.ci && c->year == year;
}

// The availability control without consuming the commitments, which post_document does only once
// every check has passed. A commitment covers at most what it still holds across all the lines
// that name it. The pairs are checked in ascending order of fc, then ci, so that of several pairs
// over budget the message always names the same one.
Result<void> check_availability(const State& st, const Company& co, const JDoc& e) {
  std::map<std::pair<std::string, std::string>, FundsRequest> pairs;
  std::map<std::string_view, double> left;  // what each commitment can still cover here
  for (const auto& l : e.lines) {
    if (l.fc.empty() || l.ci.empty() || !(l.amt > 0)) continue;
    FundsRequest& r = pairs[{l.fc, l.ci}];
    r.requested += l.amt;
    if (!consumes_commitment(st, co, l, e.year)) continue;
    auto [open, added] = left.try_emplace(l.commit, 0.0);
    if (added) open->second = commit_open_amount(*find<FmCommit>(st, l.commit));
    const double cover = std::min(l.amt, open->second);
    open->second -= cover;
    r.covered += cover;
  }
  for (const auto& [key, r] : pairs) {
    const auto& [fc, ci] = key;
    if (!has_budget(st, fc, ci, e.year)) continue;
    double available = budget_available(st, fc, ci, e.year);
    double need = r.requested - r.covered;
    if (need > available + 0.005) {
      return Err(
          fill(lang_text(
                   "Controllo disponibilità (AVC): budget superato per centro fondi {} / posta {}: "
                   "richiesti {}, disponibili {}",
                   "Availability control: budget exceeded for funds center {} / commitment item "
                   "{}: requested {}, available {}"),
               fc, ci, format_amount(need), format_amount(available)));
    }
  }
  return {};
}

// Which of a line's two amounts the engine converted from the other.
struct Converted {
  bool amt = false;
  bool amt_dc = false;
};

// Brings the lines' sum in one currency (the document currency when `dc`) to zero, or refuses it.
// Each line is converted and rounded on its own, so a converted amount is off by up to half a
// cent: that much per converted line is rounding, which the largest converted line absorbs (the
// later of equal ones), so the entry balances in both currencies whatever its number of lines. A
// rate of 1 converts exactly, and an amount the caller gave is never changed.
Result<void> settle(std::vector<Line>& lines, const std::vector<Converted>& converted, bool dc,
                    double rate) {
  auto amount = [dc](Line& l) -> double& { return dc ? l.amt_dc : l.amt; };
  // Every amount is in cents by now, so the sum is too, up to floating-point error; rounding it
  // keeps a difference of exactly 0.05 (which adds up to 0.0499999...) from passing for less.
  double sum = 0.0;
  size_t count = 0;
  Line* largest = nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    Line& l = lines[i];
    sum += amount(l);
    if (!(dc ? converted[i].amt_dc : converted[i].amt)) continue;
    ++count;
    if (!largest || std::fabs(amount(l)) >= std::fabs(amount(*largest))) largest = &l;
  }
  sum = round_cents(sum);
  if (std::fabs(sum) < 0.01) return {};
  if (rate != 1 && largest && std::fabs(sum) <= 0.005 * static_cast<double>(count) + 1e-9) {
    amount(*largest) = round_cents(amount(*largest) - sum);
    return {};
  }
  return Err(fill(lang_text("Saldo del documento diverso da zero: {} (Dare ≠ Avere)",
                            "Balance in transaction currency is not zero: {} (debit ≠ credit)"),
                  format_amount(sum)));
}

// Whether an entry of the company and year already holds the number.
bool number_taken(const State& st, const JDoc& e) {
  for (size_t i : named_entries(st, e.company, e.doc)) {
    if (st.journal[i].doc == e.doc && st.journal[i].year == e.year) return true;
  }
  return false;
}

bool finite_line(const Line& l) {
  return std::isfinite(l.amt) && std::isfinite(l.amt_dc) && std::isfinite(l.qty);
}
}  // namespace

bool posted_only_by_transactions(const GlAccount& account) {
  return !account.recon.empty() || account.id == kGrIrClearing || account.group == "TAX";
}

Result<std::string> post_document(State& state, JDoc e, Entered entered) {
  Result<const Company*> company = require<Company>(std::as_const(state), e.company);
  if (!company) return Err(company.error());
  const Company* co = *company;
  if (e.pdate.empty()) {
    return Err(lang_text("Data di registrazione mancante", "Posting date missing"));
  }
  // Kept as YYYY-MM-DD, the form every reader of the journal compares and cuts dates in.
  Result<DateParts> posting_date = parse_date(e.pdate);
  if (!posting_date) return Err(posting_date.error());
  e.pdate = date_text(*posting_date);
  if (!e.ddate.empty()) {
    Result<DateParts> document_date = parse_date(e.ddate);
    if (!document_date) return Err(document_date.error());
    e.ddate = date_text(*document_date);
  }

  if (e.ddate.empty()) e.ddate = e.pdate;
  if (e.curr.empty()) e.curr = co->curr;
  // A currency without any rate to the company's would be posted at 1, as if it were the
  // company's own. A stored rate of 0 would post every converted line at 0 or infinity; the
  // client file cannot hold an infinite amount. Either is refused instead of reaching the journal.
  if (e.rate == 0) e.rate = known_fx_rate(state, e.curr, co->curr, e.pdate).value_or(0.0);
  if (e.rate == 0 || !std::isfinite(e.rate)) {
    return Err(
        fill(lang_text("Cambio non valido da {} a {} al {}: verificare i tassi di cambio",
                       "Invalid exchange rate from {} to {} on {}: check the exchange rates"),
             e.curr, co->curr, e.pdate));
  }

  const int32_t period = period_key(e.pdate);
  const int32_t month = date_month(e.pdate);
  bool open = false;
  for (const auto& p : state.periods) {
    if (p.company == e.company && p.from <= period && period <= p.to) {
      open = true;
      break;
    }
  }
  if (!open) {
    return Err(fill(lang_text("Periodo {}/{} non aperto per la società {} (vedi OB52)",
                              "Posting period {}/{} is not open for company code {} (see OB52)"),
                    std::to_string(month), std::to_string(year_of_date(e.pdate)), e.company));
  }
  if (e.lines.size() < 2) {
    return Err(lang_text("Un documento richiede almeno due righe",
                         "A document needs at least two line items"));
  }

  std::vector<Converted> converted(e.lines.size());
  for (size_t i = 0; i < e.lines.size(); ++i) {
    Line& l = e.lines[i];
    if (l.amt == 0 && l.amt_dc != 0) {
      l.amt = round_cents(e.rate * l.amt_dc);
      converted[i].amt = true;
    } else if (l.amt_dc == 0 && l.amt != 0) {
      l.amt_dc = e.rate != 1 ? round_cents(l.amt / e.rate) : l.amt;
      converted[i].amt_dc = true;
    }
    l.amt = round_cents(l.amt);
    l.amt_dc = round_cents(l.amt_dc);
    if (!finite_line(l)) {
      return Err(fill(lang_text("Importo o quantità non valida nella riga {}",
                                "Invalid amount or quantity in line item {}"),
                      std::to_string(i + 1)));
    }
  }
  // The entry must balance in both its currencies. The one it was entered in is checked first,
  // so that a difference the user typed is shown in the currency they typed it in.
  const bool entered_in_dc =
      std::any_of(converted.begin(), converted.end(), [](Converted c) { return c.amt; });
  for (bool dc : {entered_in_dc, !entered_in_dc}) {
    if (auto r = settle(e.lines, converted, dc, e.rate); !r) return Err(r.error());
  }

  e.year = year_of_date(e.pdate);
  for (auto& l : e.lines) {
    if (auto r = complete_line(state, *co, e, entered, l); !r) return Err(r.error());
  }
  if (co->fm_active) {
    if (auto r = check_availability(state, *co, e); !r) return Err(r.error());
    for (const auto& l : e.lines) {
      if (!consumes_commitment(state, *co, l, e.year)) continue;
      FmCommit* c = find_mut<FmCommit>(state, l.commit);
      c->consumed = round_cents(c->consumed + l.amt);
    }
  }

  // The index takes the entries posted before this one: a transaction may still complete its
  // newest entry (MIGO gives it the material document's number as its reference).
  index_journal(state);
  // Ranges of different document types may overlap (every type outside the table starts where
  // "SA" does), and a client file may hold entries numbered by hand: a number that the company and
  // year already hold is passed over, so that every entry has its own.
  std::string key = "JE/" + e.company + "/" + std::to_string(e.year) + "/" + e.typ;
  do {
    e.doc = next_number(state, key, first_number_for_doc_type(e.typ));
  } while (number_taken(state, e));
  std::string doc = e.doc;
  state.journal.push_back(std::move(e));
  index_funds_actuals(state);
  return doc;
}

void release_commitments(State& state, const JDoc& entry) {
  const Company* co = find<Company>(std::as_const(state), entry.company);
  if (!co) return;
  for (const auto& l : entry.lines) {
    if (!consumes_commitment(state, *co, l, entry.year)) continue;
    FmCommit* c = find_mut<FmCommit>(state, l.commit);
    c->consumed = std::max(0.0, round_cents(c->consumed - l.amt));
  }
}
