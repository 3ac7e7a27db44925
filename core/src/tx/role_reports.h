// The administration reports: PFCG, the business roles with what they grant and who holds them,
// and SM20, the client's activity log newest first. Both read only the State and never fail.
#pragma once

#include "engine/result.h"
#include "model/state.h"

TxResult tx_pfcg(const State& state);
TxResult tx_sm20(const State& state);
