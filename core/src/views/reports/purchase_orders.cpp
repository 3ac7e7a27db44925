// Orders are appended as they are created, so walking the list backwards puts the newest first;
// the items of one order keep their own order. Quantities are shown as stored: only the open
// quantity is computed, and an over-delivery leaves nothing open rather than a negative figure.
#include "reports/purchase_orders.h"

#include <utility>

#include "model/state.h"
#include "tx/report_common.h"
#include "util/format.h"
#include "util/lang.h"

Result<TxResult> tx_me2n(const ReportCtx& ctx, const nlohmann::json&, std::string_view) {
  ReportTable t = new_report_table(lang_text("Ordini d'acquisto (ME2N)", "Purchase orders (ME2N)"),
                                   {{"po", both_langs("OdA/PO"), 's'},
                                    {"item", both_langs("Pos./Item"), 's'},
                                    {"supp", both_langs("Fornitore/Supplier"), 's'},
                                    {"mat", both_langs("Materiale/Material"), 's'},
                                    {"text", both_langs("Testo/Text"), 's'},
                                    {"qty", both_langs("Qtà/Qty"), 'n'},
                                    {"price", both_langs("Prezzo/Price"), 'a'},
                                    {"gr", both_langs("Ricevuto/GR"), 'n'},
                                    {"ir", both_langs("Fatturato/IR"), 'n'},
                                    {"open", both_langs("Da ricevere/To deliver"), 'n'}});
  const auto& pos = ctx.state.pos;
  for (auto po = pos.rbegin(); po != pos.rend(); ++po) {
    for (const PoItem& i : po->items) {
      const double open = i.qty - i.gr_qty;
      t.rows.push_back({{"gr", i.gr_qty},
                        {"ir", i.ir_qty},
                        {"item", i.item},
                        {"mat", i.mat},
                        {"open", round_qty(open > 0 ? open : 0.0)},
                        {"po", po->id},
                        {"price", i.price},
                        {"qty", i.qty},
                        {"supp", po->supp},
                        {"text", i.text}});
    }
  }
  return report_result(std::move(t), {});
}
