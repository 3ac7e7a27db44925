// The value form of every record kind: the JSON object in which the table browser and the asset
// explorer show a record, and the rows of the item tables built on it.
//
// A value form has one key per field, named as in the client file, and nothing else: texts as
// strings, numbers as numbers (null when not finite), integers as integers, flags as booleans,
// lists of records as arrays of their value forms. Objects keep their keys in ascending byte
// order, as every free-form JSON value of the system does. Two kinds differ: a user shows no
// password and its roles as one text, and a journal line leaves out its empty texts and a zero
// quantity, exactly as the client file writes it.
//
// The rows of the item tables (ACDOCA, EKPO, MATDOC, VBAP) add the upper-case names of the
// document they belong to; upper case sorts before every lower-case key, so the added keys never
// meet a field and come first in the written row.
#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>

#include "model/state.h"

nlohmann::json user_to_json(const User& user);
nlohmann::json period_ctl_to_json(const PeriodCtl& period);
nlohmann::json fx_to_json(const Fx& rate);
nlohmann::json fm_budget_to_json(const FmBudget& entry);
nlohmann::json bp_to_json(const Bp& partner);
nlohmann::json employee_to_json(const Employee& employee);
nlohmann::json gl_account_to_json(const GlAccount& account);
nlohmann::json material_to_json(const Material& material);
nlohmann::json stock_to_json(const Stock& stock);
nlohmann::json cost_center_to_json(const CostCenter& cc);
nlohmann::json profit_center_to_json(const ProfitCenter& pc);
nlohmann::json fm_commit_to_json(const FmCommit& commit);
nlohmann::json asset_to_json(const Asset& asset);

// With their nested lists: items, components and operations.
nlohmann::json dlv_to_json(const Dlv& delivery);
nlohmann::json bill_to_json(const Bill& bill);
nlohmann::json order_to_json(const Order& order);
nlohmann::json bom_to_json(const Bom& bom);

nlohmann::json jline_to_json(const Line& line);
nlohmann::json po_item_to_json(const PoItem& item);
nlohmann::json so_item_to_json(const SoItem& item);

// The header rows, whose lines or items are rows of tables of their own.
nlohmann::json bkpf_row(const JDoc& entry);  // without "lines"
nlohmann::json po_to_json(const Po& po);     // EKKO, without "items"
nlohmann::json so_to_json(const So& so);     // VBAK, without "items"

// The item tables' rows. `position` counts the entry's lines from 1; `ledger` is the one the row
// stands in, the entry's own or, for an entry of every ledger, each of them in turn.
nlohmann::json acdoca_rows(const JDoc& entry, const Line& line, size_t position,
                           std::string_view ledger);
nlohmann::json ekpo_row(const Po& po, const PoItem& item);
nlohmann::json vbap_row(const So& so, const SoItem& item);
nlohmann::json matdoc_rows(const MatDoc& doc, const MdItem& item);
