// Number ranges: every generated identifier of a client comes from `State.numbers`, which maps a
// range key ("PO", "MD/2025", "JE/1010/2025/KR") to the last number handed out.
//
// A range is born at its first use holding its start minus one, so it hands out the start first;
// after that the start is ignored, which lets a preset counter (the demo data) or a saved one
// decide. Because a transaction works on a copy of the State, a number taken by a transaction
// that then fails is not used up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct State;
struct Material;
struct Bp;

std::string next_number(State& state, const std::string& key, uint64_t start);
// The number `next_number` would hand out next, without taking it: for a document whose journal
// entry must carry the document's number before the engine has accepted the entry, so that a
// refused entry leaves the range as it was.
std::string peek_number(const State& state, const std::string& key, uint64_t start);

// The start of the journal-entry range of a document type; 100000001 for a type not in the table.
uint64_t first_number_for_doc_type(std::string_view doc_type);

// Raises every counter whose range has issued a number a record still holds to at least that
// number, so that a client file whose counters lag its documents (a counter set back or missing)
// never hands out a number twice. A range's key and start are those of the transaction that
// numbers the record: what must change together with each of them is listed in numbers.cpp.
void raise_counters(State& state);
// The same for one record whose number was typed rather than drawn (MM01's or BP's id, an
// imported one): a transaction moves the counter past it as a later load would, so that the next
// number drawn is the same before and after a restart.
void raise_counter_for(State& state, const Material& m);
void raise_counter_for(State& state, const Bp& bp);
