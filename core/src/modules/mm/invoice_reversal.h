// The cancellation of an invoice verification, which FB08 runs when it reverses the entry MIRO
// posted: the entry is turned round as posted (GR/IR, tax, price differences, the supplier item),
// and what the invoice recorded beside it is undone, so that the purchase order can be invoiced
// again and its receipts cancelled.
//
// Of each invoiced item the order loses the quantity and amount the invoice gave it, and its GR/IR
// lines that the invoice had cleared are open again (cleared anew when the reversal matches them).
// A price difference that went to the stock of a moving-price material comes back out of it as
// far as the stock still holds it, as an invoice's difference goes in: the share of what was
// received that is still on hand, no more than the invoice put in and never so much that the stock
// would be worth less than 0; the rest goes to price differences.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"
#include "util/result.h"

// One invoiced item of the entry, as its reversal undoes it.
struct InvoicedItem {
  std::string po, item, mat, plant;
  double qty = 0;             // invoiced
  double amount = 0;          // the net it invoiced: GR/IR and the differences after it
  double revalued = 0;        // what the reversal takes out of the stock's value (signed as posted)
  std::string clr, clr_date;  // how the invoice's GR/IR line was cleared, if it was
};

// Values the stock lines of `reversal`, the entry FB08 is about to post for `invoice` (the
// invoice's lines turned round, in the same order), as the stock now stands, and names what the
// cancellation then undoes; a refusal when the order it invoiced is gone.
Result<std::vector<InvoicedItem>> plan_invoice_reversal(const State& state, const JDoc& invoice,
                                                        JDoc& reversal);

// Undoes the items once the reversal `doc` of company `company` is posted on `date`; the
// calculation lines of the prices it moved.
std::vector<std::string> undo_invoice(State& state, const std::vector<InvoicedItem>& items,
                                      std::string_view company, std::string_view doc,
                                      std::string_view date);
