// The client file reader: the text of a client file back into a State.
//
// Tolerant of shape, strict about content. A key that a record does not have is skipped with its
// value, a missing key leaves its field at the zero value, and any record, the State included, may
// also stand as an array of its values in key order. A value of the wrong type or out of range, a
// key given twice in one record, broken JSON, a byte-order mark or anything after the document
// refuses the whole file: the caller gets the first failure's message and nothing of the file.
//
// The key tables are the records' own `fields` lists, the same ones the writer walks, so reader
// and writer cannot disagree on a name or its position.
#pragma once

#include <string_view>
#include <vector>

#include "model/json_cursor.h"
#include "model/state.h"
#include "util/result.h"

// The whole text of a client file, object form or array form, with only whitespace around it.
Result<State> read_state(std::string_view text);

// The readers of one list value each, for a cursor placed before the value. Each consumes exactly
// that value and gives the records in file order, or the first failure; read_state uses the same
// readers for the same keys.
Result<std::vector<Company>> read_company_list(JsonCursor& c);
Result<std::vector<User>> read_user_list(JsonCursor& c);
Result<std::vector<GlAccount>> read_gl_account_list(JsonCursor& c);
Result<std::vector<Bp>> read_bp_list(JsonCursor& c);
Result<Bp> read_bp(JsonCursor& c);
Result<std::vector<JDoc>> read_jdoc_list(JsonCursor& c);
Result<std::vector<Line>> read_line_list(JsonCursor& c);
Result<Line> read_line(JsonCursor& c);
Result<std::vector<DunNotice>> read_dun_notice_list(JsonCursor& c);
Result<std::vector<PeriodCtl>> read_period_ctl_list(JsonCursor& c);
Result<std::vector<Fx>> read_fx_list(JsonCursor& c);
Result<std::vector<LogEntry>> read_log_entry_list(JsonCursor& c);

Result<std::vector<Material>> read_material_list(JsonCursor& c);
Result<std::vector<Stock>> read_stock_list(JsonCursor& c);
Result<std::vector<Pr>> read_pr_list(JsonCursor& c);
Result<std::vector<PrItem>> read_pr_item_list(JsonCursor& c);
Result<std::vector<Po>> read_po_list(JsonCursor& c);
Result<std::vector<PoItem>> read_po_item_list(JsonCursor& c);
Result<std::vector<MatDoc>> read_mat_doc_list(JsonCursor& c);
Result<std::vector<MdItem>> read_md_item_list(JsonCursor& c);
Result<std::vector<So>> read_so_list(JsonCursor& c);
Result<std::vector<SoItem>> read_so_item_list(JsonCursor& c);
Result<std::vector<Dlv>> read_dlv_list(JsonCursor& c);
Result<std::vector<DlvItem>> read_dlv_item_list(JsonCursor& c);
Result<std::vector<Bill>> read_bill_list(JsonCursor& c);
Result<std::vector<BillItem>> read_bill_item_list(JsonCursor& c);
Result<std::vector<Bom>> read_bom_list(JsonCursor& c);
Result<std::vector<BomComp>> read_bom_comp_list(JsonCursor& c);
Result<std::vector<Routing>> read_routing_list(JsonCursor& c);
Result<std::vector<RtOp>> read_rt_op_list(JsonCursor& c);

Result<std::vector<CostCenter>> read_cost_center_list(JsonCursor& c);
Result<std::vector<ProfitCenter>> read_profit_center_list(JsonCursor& c);
Result<std::vector<ActType>> read_act_type_list(JsonCursor& c);
Result<std::vector<ActRate>> read_act_rate_list(JsonCursor& c);
Result<std::vector<PlanLine>> read_plan_line_list(JsonCursor& c);
Result<std::vector<Cycle>> read_cycle_list(JsonCursor& c);
Result<std::vector<Order>> read_order_list(JsonCursor& c);
Result<std::vector<OrdComp>> read_ord_comp_list(JsonCursor& c);
Result<std::vector<OrdOp>> read_ord_op_list(JsonCursor& c);
Result<std::vector<AssetClass>> read_asset_class_list(JsonCursor& c);
Result<std::vector<Asset>> read_asset_list(JsonCursor& c);
Result<std::vector<FundsCenter>> read_funds_center_list(JsonCursor& c);
Result<std::vector<FmBudget>> read_fm_budget_list(JsonCursor& c);
Result<std::vector<FmCommit>> read_fm_commit_list(JsonCursor& c);
Result<std::vector<Employee>> read_employee_list(JsonCursor& c);
Result<std::vector<Payroll>> read_payroll_list(JsonCursor& c);

// Applies a change that `write_change_json` (model/writer.h) wrote to the State it was taken
// from, which it makes into the State after that change. A change that does not fit the State (a
// list of another length, an index past its end) or does not read is refused with a message; the
// State may then be half changed, so the caller throws it away.
Result<void> apply_change_json(State& s, std::string_view text);
