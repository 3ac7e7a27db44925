// The rows of the transaction catalog whose handlers are in this module, in the order the catalog
// lists them (registry/transactions.cpp joins them). A row is the code, its catalog module, kind,
// titles and field list, its handler by kind and the variant the handler is told.
#include "fm/transactions.h"

#include "fm/availability.h"
#include "fm/budget.h"
#include "fm/commitments.h"

namespace {

constexpr TxDef kFmRows[] = {
    {"FMBB", "PSM-FM", "post", "Stanziamenti e variazioni di budget", "Budget entry and changes",
     "fc:fc!|ci:ci!|year:num|typ:fmtyp|amount:num!|to_fc:fc|to_ci:ci|text:text", tx_fmbb},
    {"FMX1", "PSM-FM", "post", "Prenotazione fondi", "Earmarked funds",
     "fc:fc!|ci:ci!|amount:num!|text:text", tx_fmx1, nullptr, "PREN"},
    {"FMZ1", "PSM-FM", "post", "Impegno (impegno giuridico)", "Funds commitment",
     "ref_doc:pren|fc:fc?ref_doc!|ci:ci?ref_doc!|amount:num!|bp:supp|text:text", tx_fmx1, nullptr,
     "IMP"},
    {"FMRP", "PSM-FM", "report", "Controllo disponibilità budget", "Budget availability report",
     "year:num", nullptr, tx_fmrp},
};

}  // namespace

TxTable fm_transactions() { return kFmRows; }
