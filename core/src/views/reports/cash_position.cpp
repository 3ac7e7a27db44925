// One pass over the journal collects both halves: the cash accounts' balances at today, whatever
// the line's clearing (a reversal offsets its original there), with the lines dated later in the
// bucket of their own date, and the open partner items by due date. Items keep their sign, so a
// credit memo or a partial payment on account lowers its bucket; everything stays unrounded until
// it is written.
#include "reports/cash_position.h"

#include <array>
#include <string>
#include <utility>

#include "model/accounts.h"
#include "model/lookups.h"
#include "model/state.h"
#include "tx/client_params.h"
#include "tx/report_common.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"

namespace {

constexpr size_t kBuckets = 5;
using Buckets = std::array<double, kBuckets>;

// By whole days from today to the due date: overdue, then weeks 1 and 2, weeks 3-4, later.
size_t bucket_of(int64_t days) {
  if (days < 0) return 0;
  if (days < 7) return 1;
  if (days < 14) return 2;
  if (days < 28) return 3;
  return 4;
}

const char* const kKeys[kBuckets] = {"b0", "b1", "b2", "b3", "b4"};

nlohmann::json group_row_json(const std::string& label, const Buckets& values) {
  nlohmann::json row = {{"grp", label}};
  double tot = 0.0;
  for (size_t i = 0; i < kBuckets; ++i) {
    row[kKeys[i]] = round_cents(values[i]);
    tot += values[i];
  }
  row["tot"] = round_cents(tot);
  return row;
}

}  // namespace

Result<TxResult> tx_ff7a(const ReportCtx& ctx, const nlohmann::json& params, std::string_view) {
  const State& state = ctx.state;
  const std::string company = company_param(state, params);
  const int64_t today = day_number(ctx.today);
  const std::string_view cash_accounts[3] = {kBankAccount, kBankOutgoingInTransit,
                                             kBankUnassignedReceipts};

  // Per cash account: the position at today in the first bucket, later-dated lines in theirs.
  Buckets balances[3] = {};
  Buckets receipts{};
  Buckets payments{};
  const ChartIndex chart = index_chart(state.gl);
  for (const JDoc& d : state.journal) {
    if (d.company != company || !d.ledger.empty()) continue;
    const int64_t days = day_number(d.pdate) - today;
    const size_t dated = days <= 0 ? 0 : bucket_of(days);
    for (const Line& l : d.lines) {
      for (size_t i = 0; i < 3; ++i) {
        if (l.gl == cash_accounts[i]) balances[i][dated] += l.amt;
      }
      if (!l.clr.empty() || l.due.empty()) continue;
      const GlAccount* acc = find_account(chart, l.gl);
      if (!acc || (acc->recon != "AR" && acc->recon != "AP")) continue;
      // A due date that cannot be read counts as day 0, long overdue, rather than vanishing.
      const size_t b = bucket_of(day_number(l.due) - today);
      (acc->recon == "AR" ? receipts : payments)[b] += l.amt;
    }
  }

  // No column adds up: the last row is the cumulative of the others.
  ReportTable t =
      new_report_table(fill(lang_text("Posizione di cassa e previsione liquidità {} al {}",
                                      "Cash position and liquidity forecast {} as of {}"),
                            company, ctx.today),
                       {{"grp", both_langs("Gruppo/Group"), 's'},
                        {"b0", lang_text("Scaduto", "Overdue"), 'a'},
                        {"b1", lang_text("Settimana 1", "Week 1"), 'a'},
                        {"b2", lang_text("Settimana 2", "Week 2"), 'a'},
                        {"b3", lang_text("Settimana 3-4", "Week 3-4"), 'a'},
                        {"b4", lang_text("Oltre", "Later"), 'a'},
                        {"tot", both_langs("Totale/Total"), 'a'}});

  const std::string balance_labels[3] = {
      lang_text("Saldo banca (11001000)", "Bank balance (11001000)"),
      lang_text("Uscite in transito (11001010)", "Outgoing in transit (11001010)"),
      lang_text("Entrate da chiarire (11001020)", "Unassigned incoming (11001020)")};
  // The position at today belongs to no due date: it stands in the overdue column.
  for (size_t i = 0; i < 3; ++i) t.rows.push_back(group_row_json(balance_labels[i], balances[i]));
  t.rows.push_back(
      group_row_json(lang_text("Incassi attesi clienti", "Expected customer receipts"), receipts));
  t.rows.push_back(group_row_json(
      lang_text("Pagamenti attesi fornitori", "Expected supplier payments"), payments));

  Buckets cumulative{};
  double running = 0.0;
  for (size_t i = 0; i < kBuckets; ++i) {
    running += balances[0][i] + balances[1][i] + balances[2][i] + receipts[i] + payments[i];
    cumulative[i] = running;
  }
  nlohmann::json projected = group_row_json(
      lang_text("Liquidità prevista (cumulata)", "Projected liquidity (cumulative)"), cumulative);
  // What is left after the last bucket, not the sum of the running figures.
  projected["tot"] = round_cents(cumulative[kBuckets - 1]);
  t.rows.push_back(std::move(projected));

  return report_result(
      std::move(t),
      {lang_text(
          "Liquidità prevista = saldo banca + transiti + incassi attesi (partite clienti per "
          "scadenza) + pagamenti attesi (partite fornitori, negativi)",
          "Projected liquidity = bank balance + in-transit + expected receipts (customer "
          "items by due date) + expected payments (supplier items, negative)")});
}
