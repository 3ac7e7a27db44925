// The master data of a simulated client: eight materials, their bills of materials and routings,
// the business partners, the employees and the starting values of six number ranges. They are
// written straight into the State, before any simulated transaction, since they are what the
// transactions then work with.
#pragma once

#include <string>

#include "model/state.h"
#include "seed/sim_run.h"
#include "util/lang.h"

// Replaces materials, bills of materials, routings and partners, appends the employees and sets
// the number ranges; draws 12 * volume + 5 times from `rng`.
void seed_sim_master_data(State& state, Lang lang, SimRng& rng, int volume);

// `map` is the standard price; the group stays empty.
Material new_sim_material(std::string id, std::string desc, std::string mtype, std::string uom,
                          std::string pc, double std_price, double sales, std::string vclass,
                          std::string price_ctrl);
// A partner with the standard reconciliation accounts, risk class B, a VAT number that follows
// from its name and country alone, and a demo e-mail address; `created` stays empty.
Bp new_sim_partner(std::string id, std::string name, bool cust, bool supp, std::string country,
                   std::string city, int64_t terms, double credit_limit, double discount);
