// The dispatch table, in catalog order, one row per code. A row holds the call of its handler
// with the arguments that handler takes: the whole context or only its State, the parameters or
// not, and the flag or text that tells apart the codes sharing a handler. A row whose handler is
// not built yet holds nullptr and the call it will make; such a code fails with a message naming
// it, so nothing pretends to have run. Adding a handler means changing its one row.
#include "tx/dispatcher.h"

#include "fi/gl_documents.h"
#include "tx/balances.h"
#include "tx/consolidation.h"
#include "tx/master_data.h"
#include "tx/plan_actual.h"
#include "tx/role_reports.h"
#include "util/lang.h"

namespace {

using json = nlohmann::json;
using Handler = Result<TxResult> (*)(TxCtx& ctx, const json& params);

struct DispatchRow {
  std::string_view code;
  Handler run;
};

constexpr DispatchRow kDispatch[] = {
    {"FS00",
     [](TxCtx& ctx, const json& params) -> Result<TxResult> { return tx_fs00(ctx, params); }},
    {"FB50",
     [](TxCtx& ctx, const json& params) -> Result<TxResult> {
       return tx_fb50(ctx, params, false);
     }},
    {"FB50L",
     [](TxCtx& ctx, const json& params) -> Result<TxResult> { return tx_fb50(ctx, params, true); }},
    {"FBS1", nullptr},   // tx_fbs1(ctx, params)
    {"F.81", nullptr},   // tx_f_81(ctx, params)
    {"FB08", nullptr},   // tx_fb08(ctx, params)
    {"FB03", nullptr},   // tx_fb03(ctx.state, params)
    {"FBL3N", nullptr},  // tx_fbl3n(ctx, params, "GL")
    {"FAGLB03",
     [](TxCtx& ctx, const json& params) -> Result<TxResult> { return tx_faglb03(ctx, params); }},
    {"F.01", nullptr},  // tx_f_01(ctx, params)
    {"BP", [](TxCtx& ctx, const json& params) -> Result<TxResult> { return tx_bp(ctx, params); }},
    {"BPCH", nullptr},   // tx_bpch(ctx.state, params)
    {"FB60", nullptr},   // tx_fb60(ctx, params, true)
    {"F-53", nullptr},   // tx_f_53(ctx, params, true)
    {"F110", nullptr},   // tx_f110(ctx, params)
    {"FBL1N", nullptr},  // tx_fbl3n(ctx, params, "AP")
    {"FB70", nullptr},   // tx_fb60(ctx, params, false)
    {"F-28", nullptr},   // tx_f_53(ctx, params, false)
    {"F150", nullptr},   // tx_f150(ctx, params)
    {"FBL5N", nullptr},  // tx_fbl3n(ctx, params, "AR")
    {"UKM_BP",
     [](TxCtx& ctx, const json& params) -> Result<TxResult> { return tx_ukm_bp(ctx, params); }},
    {"FF67", nullptr},      // tx_ff67(ctx, params)
    {"FF7A", nullptr},      // tx_ff7a(ctx, params)
    {"AS01", nullptr},      // tx_as01(ctx.state, params)
    {"F-90", nullptr},      // tx_f_90(ctx, params)
    {"ABZON", nullptr},     // tx_f_90(ctx, params)
    {"AFAB", nullptr},      // tx_afab(ctx, params)
    {"ABAON", nullptr},     // tx_abaon(ctx, params, true)
    {"ABAVN", nullptr},     // tx_abaon(ctx, params, false)
    {"AW01N", nullptr},     // tx_aw01n(ctx.state, params)
    {"AR02", nullptr},      // tx_ar02(ctx, params)
    {"OB52", nullptr},      // tx_ob52(ctx.state, params)
    {"FAGL_FCV", nullptr},  // tx_fagl_fcv(ctx, params)
    {"FAGLGVTR",
     [](TxCtx& ctx, const json& params) -> Result<TxResult> { return tx_faglgvtr(ctx, params); }},
    {"KS01", nullptr},   // tx_ks01(ctx.state, params)
    {"KL01", nullptr},   // tx_kl01(ctx.state, params)
    {"KP26", nullptr},   // tx_kp26(ctx, params)
    {"KP06", nullptr},   // tx_kp06(ctx, params)
    {"KB21N", nullptr},  // tx_kb21n(ctx, params)
    {"KSU1", nullptr},   // tx_ksu1(ctx.state, params)
    {"KSU5", nullptr},   // tx_ksu5(ctx, params)
    {"KSB1", nullptr},   // tx_ksb1(ctx.state, params, false)
    {"S_ALR_87013611",
     [](TxCtx& ctx, const json& params) -> Result<TxResult> {
       return tx_s_alr_87013611(ctx, params);
     }},
    {"KO01", nullptr},   // tx_ko01(ctx, params)
    {"KO88", nullptr},   // tx_ko88(ctx, params)
    {"KOB1", nullptr},   // tx_ksb1(ctx.state, params, true)
    {"CK11N", nullptr},  // tx_ck11n(ctx, params)
    {"KE30", nullptr},   // tx_ke30(ctx, params)
    {"KE5Z", nullptr},   // tx_ke5z(ctx, params)
    {"MM01", nullptr},   // tx_mm01(ctx.state, params)
    {"ME51N", nullptr},  // tx_me51n(ctx, params)
    {"ME21N", nullptr},  // tx_me21n(ctx, params)
    {"ME2N", nullptr},   // tx_me2n(ctx.state)
    {"MIGO", nullptr},   // tx_migo(ctx, params)
    {"MBST", nullptr},   // tx_mbst(ctx, params)
    {"MIRO", nullptr},   // tx_miro(ctx, params)
    {"MRBR", nullptr},   // tx_mrbr(ctx.state, params)
    {"MMBE", nullptr},   // tx_mmbe(ctx.state, params)
    {"MB51", nullptr},   // tx_mb51(ctx.state, params)
    {"VA01", nullptr},   // tx_va01(ctx, params)
    {"VA05", nullptr},   // tx_va05(ctx.state)
    {"VKM1", nullptr},   // tx_vkm1(ctx.state, params)
    {"VL01N", nullptr},  // tx_vl01n(ctx, params)
    {"VL02N", nullptr},  // tx_vl02n(ctx, params)
    {"VF01", nullptr},   // tx_vf01(ctx, params)
    {"VF11", nullptr},   // tx_vf11(ctx, params)
    {"CS01", nullptr},   // tx_cs01(ctx.state, params)
    {"CA01", nullptr},   // tx_ca01(ctx.state, params)
    {"CO01", nullptr},   // tx_co01(ctx, params)
    {"CO11N", nullptr},  // tx_co11n(ctx, params)
    {"COOIS", nullptr},  // tx_coois(ctx.state)
    {"FMBB", nullptr},   // tx_fmbb(ctx, params)
    {"FMX1", nullptr},   // tx_fmx1(ctx, params, "PREN")
    {"FMZ1", nullptr},   // tx_fmx1(ctx, params, "IMP")
    {"FMRP", nullptr},   // tx_fmrp(ctx, params)
    {"PA30", nullptr},   // tx_pa30(ctx, params)
    {"PC00", nullptr},   // tx_pc00(ctx, params)
    {"PA20", nullptr},   // tx_pa20(ctx.state)
    {"CXE", [](TxCtx& ctx, const json& params) -> Result<TxResult> { return tx_cxe(ctx, params); }},
    {"SU01",
     [](TxCtx& ctx, const json& params) -> Result<TxResult> { return tx_su01(ctx, params); }},
    {"PFCG", [](TxCtx& ctx, const json&) -> Result<TxResult> { return tx_pfcg(ctx.state); }},
    {"SM20", [](TxCtx& ctx, const json&) -> Result<TxResult> { return tx_sm20(ctx.state); }},
};

}  // namespace

Result<TxResult> dispatch_transaction(TxCtx& ctx, std::string_view code, const json& params) {
  for (const DispatchRow& row : kDispatch) {
    if (row.code != code) continue;
    if (row.run == nullptr) {
      return Err(fill(
          lang_text("Transazione {} non ancora disponibile", "Transaction {} is not available yet"),
          row.code));
    }
    return row.run(ctx, params);
  }
  return Err(lang_text("Transazione non implementata", "Transaction not implemented"));
}
