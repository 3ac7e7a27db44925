// KB21N, direct activity allocation: a sender cost center performed a quantity of an activity
// for a receiver cost center or order. The quantity is valued at the sender's planned price
// (`activity_rate`) and the value moves on the secondary cost element in one controlling entry
// of the sender's company, credit sender, debit receiver. The receiver is checked by the posting
// engine, which refuses an unknown cost center or a missing or closed order.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <vector>

#include "model/state.h"
#include "tx/tx_result.h"
#include "util/result.h"

// The two lines that move `value` for `qty` units of activity `act` on the activity-allocation
// cost element: credit the sender cost center, debit the receiver (a cost center or an order),
// which names the sender. Production confirmations allocate their operations' activities so too.
std::vector<Line> activity_allocation_lines(std::string_view sender, std::string_view act,
                                            double qty, double value, std::string_view rcv_cc,
                                            std::string_view rcv_order);

Result<TxResult> tx_kb21n(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
