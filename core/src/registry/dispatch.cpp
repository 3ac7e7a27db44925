// One row per catalog code, in catalog order, each naming its handler by kind (see tx/dispatch.h).
// A row with two null handlers is a code not built yet; its comment says which module will hold
// it and under which name. Adding a handler means filling in its one row, and including its
// module's header here: this file is the only one that includes every module.
#include "registry/dispatch.h"

#include "aa/assets.h"
#include "aa/depreciation.h"
#include "admin/reports.h"
#include "admin/users.h"
#include "co/allocation.h"
#include "co/assessment.h"
#include "co/cost_centers.h"
#include "co/cost_estimate.h"
#include "co/internal_orders.h"
#include "co/plan_actual.h"
#include "co/planning.h"
#include "fi/balances.h"
#include "fi/bank_statement.h"
#include "fi/consolidation.h"
#include "fi/currency_valuation.h"
#include "fi/dunning.h"
#include "fi/gl_documents.h"
#include "fi/invoices.h"
#include "fi/line_items.h"
#include "fi/master_data.h"
#include "fi/partner_change.h"
#include "fi/payment_run.h"
#include "fi/payments.h"
#include "fi/periods.h"
#include "fi/reversals.h"
#include "fi/statements.h"
#include "fm/availability.h"
#include "fm/budget.h"
#include "fm/commitments.h"
#include "hr/employees.h"
#include "hr/payroll.h"
#include "mm/cancellation.h"
#include "mm/goods_movements.h"
#include "mm/invoice_verification.h"
#include "mm/materials.h"
#include "mm/purchasing.h"
#include "mm/stock_reports.h"
#include "pp/confirmation.h"
#include "pp/master_data.h"
#include "pp/orders.h"
#include "reports/asset_reports.h"
#include "reports/cash_position.h"
#include "reports/cost_line_items.h"
#include "reports/margins.h"
#include "reports/purchase_orders.h"
#include "sd/billing.h"
#include "sd/deliveries.h"
#include "sd/sales_orders.h"

namespace {

// clang-format off
constexpr DispatchRow kDispatch[] = {
    {"FS00", tx_fs00, nullptr, ""},
    {"FB50", tx_fb50, nullptr, ""},
    {"FB50L", tx_fb50, nullptr, "L"},
    {"FBS1", tx_fbs1, nullptr, ""},
    {"F.81", tx_f_81, nullptr, ""},
    {"FB08", tx_fb08, nullptr, ""},
    {"FB03", nullptr, tx_fb03, ""},
    {"FBL3N", nullptr, tx_fbl3n, "GL"},
    {"FAGLB03", nullptr, tx_faglb03, ""},
    {"F.01", nullptr, tx_f_01, ""},
    {"BP", tx_bp, nullptr, ""},
    {"BPCH", tx_bpch, nullptr, ""},
    {"FB60", tx_fb60, nullptr, "AP"},
    {"F-53", tx_f_53, nullptr, "AP"},
    {"F110", tx_f110, nullptr, ""},
    {"FBL1N", nullptr, tx_fbl3n, "AP"},
    {"FB70", tx_fb60, nullptr, "AR"},
    {"F-28", tx_f_53, nullptr, "AR"},
    {"F150", tx_f150, nullptr, ""},
    {"FBL5N", nullptr, tx_fbl3n, "AR"},
    {"UKM_BP", nullptr, tx_ukm_bp, ""},
    {"FF67", tx_ff67, nullptr, ""},
    {"FF7A", nullptr, tx_ff7a, ""},
    {"AS01", tx_as01, nullptr, ""},
    {"F-90", tx_f_90, nullptr, ""},
    {"ABZON", tx_f_90, nullptr, ""},
    {"AFAB", tx_afab, nullptr, ""},
    {"ABAON", tx_abaon, nullptr, "SALE"},
    {"ABAVN", tx_abaon, nullptr, "SCRAP"},
    {"AW01N", nullptr, tx_aw01n, ""},
    {"AR02", nullptr, tx_ar02, ""},
    {"OB52", tx_ob52, nullptr, ""},
    {"FAGL_FCV", tx_fagl_fcv, nullptr, ""},
    {"FAGLGVTR", nullptr, tx_faglgvtr, ""},
    {"KS01", tx_ks01, nullptr, ""},
    {"KL01", tx_kl01, nullptr, ""},
    {"KP26", tx_kp26, nullptr, ""},
    {"KP06", tx_kp06, nullptr, ""},
    {"KB21N", tx_kb21n, nullptr, ""},
    {"KSU1", tx_ksu1, nullptr, ""},
    {"KSU5", tx_ksu5, nullptr, ""},
    {"KSB1", nullptr, tx_ksb1, "CC"},
    {"S_ALR_87013611", nullptr, tx_s_alr_87013611, ""},
    {"KO01", tx_ko01, nullptr, ""},
    {"KO88", tx_ko88, nullptr, ""},
    {"KOB1", nullptr, tx_ksb1, "ORD"},
    {"CK11N", tx_ck11n, nullptr, ""},
    {"KE30", nullptr, tx_ke30, ""},
    {"KE5Z", nullptr, tx_ke5z, ""},
    {"MM01", tx_mm01, nullptr, ""},
    {"ME51N", tx_me51n, nullptr, ""},
    {"ME21N", tx_me21n, nullptr, ""},
    {"ME2N", nullptr, tx_me2n, ""},
    {"MIGO", tx_migo, nullptr, ""},
    {"MBST", tx_mbst, nullptr, ""},
    {"MIRO", tx_miro, nullptr, ""},
    {"MRBR", tx_mrbr, nullptr, ""},
    {"MMBE", nullptr, tx_mmbe, ""},
    {"MB51", nullptr, tx_mb51, ""},
    {"VA01", tx_va01, nullptr, ""},
    {"VA05", nullptr, tx_va05, ""},
    {"VKM1", tx_vkm1, nullptr, ""},
    {"VL01N", tx_vl01n, nullptr, ""},
    {"VL02N", tx_vl02n, nullptr, ""},
    {"VF01", tx_vf01, nullptr, ""},
    {"VF11", tx_vf11, nullptr, ""},
    {"CS01", tx_cs01, nullptr, ""},
    {"CA01", tx_ca01, nullptr, ""},
    {"CO01", tx_co01, nullptr, ""},
    {"CO11N", tx_co11n, nullptr, ""},
    {"COOIS", nullptr, tx_coois, ""},
    {"FMBB", tx_fmbb, nullptr, ""},
    {"FMX1", tx_fmx1, nullptr, "PREN"},
    {"FMZ1", tx_fmx1, nullptr, "IMP"},
    {"FMRP", nullptr, tx_fmrp, ""},
    {"PA30", tx_pa30, nullptr, ""},
    {"PC00", tx_pc00, nullptr, ""},
    {"PA20", nullptr, tx_pa20, ""},
    {"CXE", nullptr, tx_cxe, ""},
    {"SU01", tx_su01, nullptr, ""},
    {"PFCG", nullptr, tx_pfcg, ""},
    {"SM20", nullptr, tx_sm20, ""},
};
// clang-format on

}  // namespace

// The rows sit in a constexpr array at namespace scope, so they exist for the whole run and
// nothing has to be built before the first call. A row's second column takes a handler that works
// on a `TxCtx` and its third one that works on a `ReportCtx`, as `tx_va01` and `tx_va05` show; the
// column left unused must stay null. The last column is the variant, which lets one handler serve
// several codes: FB60 and FB70 both name `tx_fb60`, with "AP" and "AR", and FBL3N, FBL1N and FBL5N
// share `tx_fbl3n`. A shared handler's signature or variant text therefore cannot change for one
// code alone.
DispatchTable dispatch_table() { return kDispatch; }
