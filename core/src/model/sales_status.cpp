/*
 * Derives an order's status from quantity totals over all its items, so surplus on one item
 * offsets a shortfall on another.
 */
#include "model/sales_status.h"

std::string_view so_status_text(const So& so) {
  if (so.credit_block) return "Bloccato credito";
  double ordered = 0, delivered = 0, billed = 0;
  for (const SoItem& i : so.items) {
    ordered += i.qty;
    delivered += i.dlv_qty;
    billed += i.bill_qty;
  }
  if (ordered > 0 && billed >= ordered) return "Completato";
  if (delivered >= ordered) return "Consegnato";
  if (delivered > 0) return "Consegnato parz.";
  return "Aperto";
}
