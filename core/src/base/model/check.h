// The invariants of a client's data set that every transaction keeps by construction, stated in
// one place and checked by `check_state`:
//   - every number in it is finite: the file writer turns anything else into null, so a NaN
//     that reached the data would come back from the file as something else;
//   - every journal entry balances in both its currencies: its lines' `amt` add up to zero within
//     half a cent, and so do their `amt_dc`;
//   - no two entries of one company and fiscal year share a number;
//   - no partner item is cleared before its posting date, and the items of one company,
//     partner and kind ("AP", "AR") cleared on one day add up to zero, so that a partner's open
//     items equal its balance at every key date;
//   - no entry's number lies above the counter of its range ("JE/<company>/<year>/<type>"), so
//     the range can never hand out a number that is already taken;
//   - per company, the inventory accounts (of the entries posted to all ledgers) hold the value
//     of the stock in its plants (model/valuation.h), and a material without stock there is
//     worth nothing there;
//   - every cost center and order a journal line names, when the client holds it with a company,
//     is one of the entry's own company, and the plant of a material document item for an order
//     is one of the order's company;
//   - no sales order item or billing document is worth less than 0, and no moving average price
//     or company's stock value of a material is below 0;
//   - the indexes of the journal and of the sales orders (model/indexes.h) hold what indexing
//     their records afresh gives.
// The sanitizer build checks them after every committed transaction (ZELBO_CHECK_STATE), and so
// do the fuzz targets and the tests that build clients. The release build checks the first one
// on every change before it commits (`check_change_finite`, on the records the change can have
// touched): a number that is not finite would cost the whole client at the next start.
#pragma once

#include "model/state.h"
#include "util/result.h"

// Nothing, or the first broken invariant, in English, naming the record that breaks it.
Result<void> check_state(const State& s);
// The first invariant alone: nothing, or the path of the first number that is not finite
// ("state.stock[0].qty is not a finite number").
Result<void> check_numbers_finite(const State& s);
// The same for a change from `before` to `after`, reading only what the change can have touched:
// the records of every list that stand in a chunk the two do not share (model/record_list.h), and
// the few numbers outside lists. A change costs what it copied, whatever the client's size.
Result<void> check_change_finite(const State& before, const State& after);
