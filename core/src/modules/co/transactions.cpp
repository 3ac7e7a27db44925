// The rows of the transaction catalog whose handlers are in this module, in the order the catalog
// lists them (registry/transactions.cpp joins them). A row is the code, its catalog module, kind,
// titles and field list, its handler by kind and the variant the handler is told.
#include "co/transactions.h"

#include "co/allocation.h"
#include "co/assessment.h"
#include "co/cost_centers.h"
#include "co/cost_estimate.h"
#include "co/internal_orders.h"
#include "co/plan_actual.h"
#include "co/planning.h"

namespace {

constexpr TxDef kCoCostCenterRows[] = {
    {"KS01", "CO-CCA", "master", "Crea centro di costo", "Create cost center",
     "id:text!|name:text!|company:co|pc:pc!|cat:text|resp:text|fc:fc", tx_ks01},
    {"KL01", "CO-CCA", "master", "Crea tipo attività", "Create activity type",
     "id:text!|name:text!|uom:text", tx_kl01},
    {"KP26", "CO-CCA", "master", "Pianifica tariffa attività", "Plan activity price",
     "cc:cc!|act:act!|year:num|rate:num!", tx_kp26},
    {"KP06", "CO-CCA", "master", "Pianificazione costi", "Cost planning",
     "cc:cc!|gl:costgl!|year:num|amount:num!|period:num", tx_kp06},
    {"KB21N", "CO-CCA", "post", "Registrazione diretta attività", "Direct activity allocation",
     "sender:cc!|act:act!|qty:num!|rcv_cc:cc?rcv_order!|rcv_order:ord?rcv_cc!|pdate:date",
     tx_kb21n},
    {"KSU1", "CO-CCA", "master", "Crea ciclo di ripartizione", "Create assessment cycle",
     "id:text!|text:text|sender:cc!|receivers:lines(cc:cc!,pct:num!)", tx_ksu1},
    {"KSU5", "CO-CCA", "action", "Esegui ripartizione", "Execute assessment",
     "cycle:cycle!|year:num|period:num|test:bool", tx_ksu5},
};

constexpr TxDef kCoOrderRows[] = {
    {"S_ALR_87013611", "CO-CCA", "report", "Centri di costo: piano/consuntivo",
     "Cost centers: plan/actual", "cc:cc|year:num|from:num|to:num", nullptr, tx_s_alr_87013611},
    {"KO01", "CO-OM", "master", "Crea ordine interno", "Create internal order",
     "text:text!|company:co|settle_to:cc!", tx_ko01},
    {"KO88", "CO-OM", "action", "Liquida ordine", "Settle order",
     "order:ord!|pdate:date|close:bool", tx_ko88},
};

constexpr TxDef kCoProductCostRows[] = {
    {"CK11N", "CO-PC", "action", "Stima costi materiale (CK24 rilascio)",
     "Material cost estimate (CK24 release)", "material:fert!|release:bool", tx_ck11n},
};

}  // namespace

TxTable co_cost_center_transactions() { return kCoCostCenterRows; }
TxTable co_order_transactions() { return kCoOrderRows; }
TxTable co_product_cost_transactions() { return kCoProductCostRows; }
