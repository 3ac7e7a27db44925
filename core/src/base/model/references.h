// Which document a stored reference names, and the key that opens it.
//
// Journal entries are numbered afresh every year in each company, material documents every year,
// so a number alone can name a document of another year: a reference is matched with its year,
// which comes from the record that holds it.
//   MatDoc.fi_doc        the entry the movement posted on its own date: the document's year
//   Bill.fi_doc          the entry posted on the billing date: that date's year
//   Dlv.pgi_doc          the goods issue whose items name the delivery
//   JDoc.rev_of, rev_by  JDoc.rev_year
//   MatDoc.cancelled_by  MatDoc.cancelled_year
//   Line.clr             the year of the clearing date, which is the clearing document's posting
//                        date; a reversal's items take the reversal's own year, since entries
//                        written before a reversal cleared on its posting date hold the day it
//                        ran, which may lie in another year
// Files written before rev_year and cancelled_year were kept have them found when they are read
// (model/upgrade.h); a year that could not be found is 0, and no link is made with it.
//
// Every link the program writes (result links, document columns of tables, flow nodes) is a key
// with the year, so that it opens the document it means: an entry "company/number/year", a
// material document "number/year".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/state.h"

// `ref` and "/" and the year; `ref` alone when the year is 0 (not known), empty when `ref` is.
std::string with_year(std::string_view ref, int32_t year);
std::string entry_key(std::string_view company, std::string_view doc, int32_t year);
std::string entry_key(const JDoc& entry);
std::string matdoc_key(const MatDoc& doc);

// The year part of a key ("2026" of "1010/180000001/2026"): digits with an optional sign, held in
// 32 bits, so that "+2024" is 2024; nullopt when the part is no such number.
std::optional<int32_t> read_key_year(std::string_view part);

// The year of the entry a material document's or a billing document's fi_doc names.
int32_t fi_doc_year(const MatDoc& doc);
int32_t fi_doc_year(const Bill& bill);
// The key of that entry: fi_doc with its year, or fi_doc as it is when it names no entry (no "/").
std::string fi_doc_key(const MatDoc& doc);
std::string fi_doc_key(const Bill& bill);

// The entry that a stored "company/number" names in `year` (0: of any year), or nullptr.
const JDoc* find_entry_ref(const State& state, std::string_view ref, int32_t year);

// The year of the entry that `entry`'s rev_of or rev_by names; `entry` is one of state.journal.
// 0 when neither is set, or when a file written before the year was kept did not tell it.
int32_t rev_link_year(const State& state, const JDoc& entry);

// The year of the document that cleared `line` of `entry` (line.clr not empty); `entry` is one of
// state.journal.
int32_t clearing_year(const State& state, const JDoc& entry, const Line& line);
// Whether `line` of `entry` was cleared by `clearing` itself, not by another year's namesake.
bool cleared_by(const State& state, const JDoc& entry, const Line& line, const JDoc& clearing);

// The material document of the delivery's goods issue, or nullptr.
const MatDoc* find_goods_issue(const State& state, const Dlv& delivery);

// The year of the document that cancelled `doc` (doc.cancelled_by not empty); `doc` is one of
// state.matdocs. 0 when a file written before the year was kept did not tell it.
int32_t cancellation_year(const State& state, const MatDoc& doc);
