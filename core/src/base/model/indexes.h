// The indexes kept with a client, so that a posting reads what it looks for instead of a whole
// list: where the journal holds each business partner's open lines and the entries of each number
// and reference (a payment's open items, a sales order's credit check, the invoice a bank
// statement's receipt names, the GR/IR lines of an order item), and where the orders stand that
// each customer has yet to be billed for and each company has yet to deliver (the credit check and
// the availability check). They are derived from the lists and are not part of the client file.
//
// Each covers the first items of its list; the items after them are read one by one, so a State
// read from a file or built by hand, or one appended to since, gets the same answers, only
// slower. Each index states once which records it lists and under which keys (indexes.cpp): its
// keys are what never changes once a record is there (the company, number and reference of an
// entry, the partner of a line, the customer and company of an order; a transaction that
// completes its entry right after posting it does so before anything extends the index); what
// it leaves out is what was settled when a layer was made: a cleared line, an order billed or
// delivered in full. Whatever decides (whether a line is cleared now, its account's kind, its
// amount, what an order has delivered or billed) is read from the records when asked;
// `check_indexes` holds them to it.
//
// An index may so list a record settled since; it never misses one it should list, because what
// opens a settled record again goes through one write that tells every index and sum: a line's
// clearing is set and taken back only by `set_clearing` (payments, the payment run, the bank
// statement, GR/IR's match, reversals and cancellations alike), and a sales order's delivered and
// billed quantities change only through `change_order` (a delivery's goods issue is never taken
// back). A record opened again is noted in a layer of its own beside those made of the list
// (`reopened`), under the keys it has again. The sanitizer build, which checks the indexes after
// every committed change, makes a layer of every record, so that a write around these is caught
// by any test of it.
//
// Copies of a State share them: each is a few immutable layers, each layer covering a run of
// items, the newest the latest run. Extending an index makes a layer of the items it does not
// cover yet and merges the newest layers while the one before is no larger, leaving out what has
// been settled since, so every item is copied a logarithmic number of times over a client's life
// and copying a State copies a few pointers. An index that does not end on the record it last
// covered (a list replaced under it) is not used.
//
// The documents each have an index of their numbers and of the references they hold to other
// documents (a material document's and a billing document's entry, a delivery's sales order), so
// that a lookup by number and a document's flow read what they find, whatever the list's length.
// The journal's clearings have one too: which lines each clearing document cleared; it may hold
// lines that were opened or cleared again since, never miss one, and whoever asks reads each
// line's clearing from the record. The sums of the partners' open lines by account and posting
// date are kept exact instead.
//
// `index_state` extends every index over every record: the reader calls it once the client is
// read, so that the first posting after a start finds them ready, and the dispatcher after every
// change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/shared_map.h"
#include "util/result.h"

// The position of one journal line: the index of its entry in the journal and of the line in the
// entry's lines. Entries are only ever appended, so a position stays valid as the journal grows.
struct ItemPos {
  size_t entry = 0;
  size_t line = 0;
  bool operator==(const ItemPos&) const = default;
};

using PositionsByKey = std::map<std::string, std::vector<size_t>, std::less<>>;

struct JournalLayer {
  size_t from = 0;  // the entries [from, to) of the journal
  size_t to = 0;
  // Partner -> its lines in every company that were not cleared when the layer was made, in
  // journal order.
  std::map<std::string, std::vector<ItemPos>, std::less<>> open_lines;
  // Company, a zero byte and a number or reference -> the entries of the company that carry it as
  // their number or reference, each once, in journal order.
  PositionsByKey named_entries;
  // Company, a zero byte and a purchase order item's reference -> its lines on the GR/IR clearing
  // account that were not cleared when the layer was made, in journal order.
  std::map<std::string, std::vector<ItemPos>, std::less<>> open_grir;
  // Company, a zero byte and a number -> the entries of the company that reverse an entry of that
  // number (of any year), in journal order.
  PositionsByKey reversals;
  bool operator==(const JournalLayer&) const = default;
};

struct SalesLayer {
  size_t from = 0;  // the orders [from, to) of the sales orders
  size_t to = 0;
  // Customer -> its orders that had something left to bill when the layer was made, and company ->
  // its orders that had something left to deliver, each in list order.
  PositionsByKey unbilled;
  PositionsByKey undelivered;
  // Company, a zero byte and a material -> its orders that had some of the material left to
  // deliver, in list order: what the availability check counts as promised.
  PositionsByKey undelivered_material;
  bool operator==(const SalesLayer&) const = default;
};

// The numbers of a list's documents and the references they hold, for the records [from, to); of
// deliveries also, under a material, a zero byte and a plant, those that had an item of it there
// and no goods issue when the layer was made.
struct KeyLayer {
  size_t from = 0;
  size_t to = 0;
  PositionsByKey ids;
  PositionsByKey refs;
  PositionsByKey held;
  bool operator==(const KeyLayer&) const = default;
};

// Company, a zero byte and a clearing number -> the lines noted as cleared by it, in the order
// they were noted within each layer.
struct ClearingLayer {
  std::map<std::string, std::vector<ItemPos>, std::less<>> cleared;
  size_t lines = 0;  // the positions it holds, which decide when layers are merged
  bool operator==(const ClearingLayer&) const = default;
};

// Records that were settled when the layer covering them was made and were opened again since,
// each under the keys it is listed by again; `positions` decides when such notes are merged.
template <class Layer>
struct Reopened {
  Layer layer;  // its `from` and `to` are 0
  size_t positions = 0;
};

template <class Layer>
struct Layered {
  std::vector<std::shared_ptr<const Layer>> layers;  // contiguous from the list's first item
  // Of the records the layers cover, those opened again since their layer was made.
  std::vector<std::shared_ptr<const Reopened<Layer>>> reopened;
  // The key of the last record covered, which must still be there for the index to be used.
  std::string last;
  // Two States with equal lists are equal, whatever either has indexed so far.
  bool operator==(const Layered&) const { return true; }
};
using JournalIndex = Layered<JournalLayer>;
using SalesIndex = Layered<SalesLayer>;
using KeyIndex = Layered<KeyLayer>;

// Every cleared line of the entries [0, covered) is in the layers, under its clearing number, and
// those of later entries are read from the journal; `last` is the key of entry covered - 1.
struct ClearingIndex {
  std::vector<std::shared_ptr<const ClearingLayer>> layers;
  size_t covered = 0;
  std::string last;
  bool operator==(const ClearingIndex&) const { return true; }
};

// What the partners' open lines add up to, so that a payment of a part of everything a partner
// has open reads one sum per account and posting date rather than every line: company, a zero
// byte, partner, a zero byte, account, a zero byte and posting date -> the sum and the count of
// the lines of the entries [0, entries) that are open, kept as they are cleared (`set_clearing`).
// `last` is the key of entry entries - 1, which must still be there for the sums to be used.
struct OpenSum {
  double amt = 0;
  size_t lines = 0;
  bool operator==(const OpenSum&) const = default;
};
struct OpenSums {
  SharedMap<std::string, OpenSum, std::less<>, true> sums;
  size_t entries = 0;
  std::string last;
  bool operator==(const OpenSums&) const { return true; }
};

// The documents' numbers and references: of material documents their number and entry, of
// billing documents their number and entry, of deliveries their number and sales order, of
// purchase orders, requisitions and sales orders their number.
struct DocumentIndexes {
  KeyIndex matdocs, bills, dlvs, pos, prs, sos;
  bool operator==(const DocumentIndexes&) const { return true; }
};

struct MatDoc;
struct Bill;
struct Dlv;
struct Po;
struct Pr;
struct So;

struct State;

// Extend the index over every record of its list (or build it anew, when the one it has does not
// fit the list). The posting engine calls the first before each posting, the sales order the
// second before it adds an order. The journal's takes its clearings along.
void index_journal(State& state);
void index_sales(State& state);
// Every index kept with the client.
void index_state(State& state);

// Writes the clearing document and date on the lines at `positions`, replacing what was there (an
// empty document takes the clearing back), and tells every index and sum kept with the journal
// what it settled or opened again: the one way a line's clearing changes once its entry is posted.
// Every position must name an existing line (asserted; passed over in an optimised build rather
// than writing out of bounds).
void set_clearing(State& state, const std::vector<ItemPos>& positions,
                  std::string_view clearing_doc, std::string_view clearing_date);
// Changes the sales order at `index` by `change`, and tells the index of sales orders what it left
// to deliver or bill again: the one way an order's delivered and billed quantities change.
void change_order(State& state, size_t index, const std::function<void(So&)>& change);

// The lines of `company`'s entries that may carry the clearing number `number`, in journal order,
// each once, among which are all that do: the caller looks at each.
std::vector<ItemPos> cleared_lines(const State& state, std::string_view company,
                                   std::string_view number);

// The documents of the kind whose number is `id`, and those whose reference (`refs_of`: a
// material or billing document's fi_doc, a delivery's sales order) is `ref`, in list order, among
// which are all that are: the caller looks at each.
template <class Rec>
std::vector<size_t> ids_of(const State& state, std::string_view id);
template <class Rec>
std::vector<size_t> refs_of(const State& state, std::string_view ref);

// The open lines of partner `bp` in the company, summed by account and posting date, each sum
// with the count of its lines: those the sums cover in byte order of account and date, then the
// lines after them one by one, in journal order.
struct OpenLinesSum {
  std::string_view gl;
  std::string_view pdate;
  double amt = 0;
  size_t lines = 0;
};
std::vector<OpenLinesSum> partner_open_sums(const State& state, std::string_view company,
                                            std::string_view bp);

// Lines of partner `bp` in every company, in journal order, among which are all that are not
// cleared: the caller looks at each.
std::vector<ItemPos> partner_open_lines(const State& state, std::string_view bp);
// The entries of `company` whose number or reference is `name`, in journal order, each once.
std::vector<size_t> named_entries(const State& state, std::string_view company,
                                  std::string_view name);
// The entries of `company` that reverse an entry numbered `number` of some year, in journal order.
std::vector<size_t> reversals_of(const State& state, std::string_view company,
                                 std::string_view number);
// Lines of `company` on the GR/IR clearing account that name the purchase order item `ref`, in
// journal order, among which are all that are not cleared: the caller looks at each.
std::vector<ItemPos> grir_open_lines(const State& state, std::string_view company,
                                     std::string_view ref);
// Sales orders of the customer, in list order, among which are all that have something left to
// bill; of the company, all that have something left to deliver. The caller looks at each.
std::vector<size_t> unbilled_orders(const State& state, std::string_view customer);
std::vector<size_t> undelivered_orders(const State& state, std::string_view company);
// Sales orders of the company, in list order, among which are all that have some of the material
// left to deliver; deliveries, in list order, among which are all that hold some of the material
// at the plant until their goods issue. The caller looks at each.
std::vector<size_t> undelivered_orders(const State& state, std::string_view company,
                                       std::string_view material);
std::vector<size_t> unissued_deliveries(const State& state, std::string_view material,
                                        std::string_view plant);

// Nothing, or how an index differs from one built afresh over the records it covers.
Result<void> check_indexes(const State& state);
