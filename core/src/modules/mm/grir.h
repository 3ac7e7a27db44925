// The GR/IR clearing account of purchase order items: receipts credit it and invoices debit it,
// each with the change of the rounded value of what the item has received or invoiced so far
// (`value_of_next`), so that an item received and invoiced in full holds 0 there whatever the
// split of its receipts, invoices and cancellations. Its lines name the item as "order/item".
//
// The account is kept by open items: once an item's received and invoiced quantities are equal
// and its open lines add up to 0, they are cleared together by the posting that matched them; so
// the open GR/IR items are what was received and not invoiced, or invoiced and not received.
#pragma once

#include <string>
#include <string_view>

#include "model/state.h"

// How GR/IR lines name a purchase order item.
std::string grir_reference(std::string_view po, std::string_view item);

// What the open GR/IR lines of the item in `company` add up to: since lines are cleared only in
// groups that add up to 0, what the item holds on the account.
double grir_balance(const State& state, std::string_view po, std::string_view item,
                    std::string_view company);

// Clears the open GR/IR lines of the item with the entry `doc` of `company` posted on `date`,
// when the item is received and invoiced alike and those lines add up to 0.
void clear_matched_grir(State& state, std::string_view po, std::string_view item,
                        std::string_view company, std::string_view doc, std::string_view date);

// Opens again the GR/IR lines of the item that the entry `clr` of `company` cleared on `date`,
// when the posting that matched them is taken back.
void reopen_grir(State& state, std::string_view po, std::string_view item, std::string_view company,
                 std::string_view clr, std::string_view date);
