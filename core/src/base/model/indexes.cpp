// A layer is made of the records an index does not cover yet once they are enough to be worth one
// (fewer are read one by one by whoever asks); the newest layers are merged while the one before
// is no larger, as a binary counter carries, so the layers halve in size from the oldest and
// there are never more than a few dozen.
#include "model/indexes.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>
#include <map>
#include <tuple>
#include <type_traits>
#include <utility>

#include "model/accounts.h"
#include "model/state.h"
#include "util/lang.h"

namespace {

// Records past an index that are read one by one rather than made a layer of. The build that
// checks the indexes after every committed change layers at every record, so that whatever a test
// writes meets the layers, not the records read one by one.
#ifdef ZELBO_CHECK_STATE
constexpr size_t kLayerRecords = 1;
#else
constexpr size_t kLayerRecords = 32;
#endif

// Writes into `key` (whose room is kept from one key to the next) a company, a zero byte and a
// name.
void set_company_key(std::string& key, std::string_view company, std::string_view name) {
  key.assign(company).push_back('\0');
  key.append(name);
}
std::string company_key(std::string_view company, std::string_view name) {
  std::string key;
  key.reserve(company.size() + 1 + name.size());
  set_company_key(key, company, name);
  return key;
}

std::string entry_key(const JDoc& d) {
  return company_key(d.company, fill("{}/{}", std::to_string(d.year), d.doc));
}
std::string order_key(const So& so) { return so.id; }

bool undelivered(const SoItem& it) { return it.qty - it.dlv_qty > 0; }
bool undelivered(const So& so) {
  return std::any_of(so.items.begin(), so.items.end(),
                     [](const SoItem& it) { return undelivered(it); });
}
bool unbilled(const So& so) {
  return std::any_of(so.items.begin(), so.items.end(),
                     [](const SoItem& it) { return it.qty > 0 && it.qty - it.bill_qty > 0; });
}

// List order, for positions of either kind.
struct Before {
  bool operator()(size_t a, size_t b) const { return a < b; }
  bool operator()(ItemPos a, ItemPos b) const {
    return std::tie(a.entry, a.line) < std::tie(b.entry, b.line);
  }
};

// Whether `all` lists under every key every position `now` lists there: an index may leave out
// more than a layer made now would, never less.
template <class Map>
bool holds_all(const Map& all, const Map& now) {
  for (const auto& [key, list] : now) {
    auto it = all.find(key);
    if (it == all.end() ||
        !std::includes(it->second.begin(), it->second.end(), list.begin(), list.end(), Before{}))
      return false;
  }
  return true;
}

// The records an index covers, or 0 when it does not end on the record it last covered.
template <class Layer, class List, class KeyOf>
size_t usable(const List& list, const Layered<Layer>& index, KeyOf key_of) {
  if (index.layers.empty()) return 0;
  const size_t covered = index.layers.back()->to;
  if (covered > list.size() || key_of(list[covered - 1]) != index.last) return 0;
  return covered;
}

// The positions every layer and every note of what was opened again holds under `key`, in list
// order, each once.
template <class Layer, class Map, class T>
void from_layers(const Layered<Layer>& index, size_t covered, Map Layer::*map, std::string_view key,
                 std::vector<T>& out) {
  if (covered == 0) return;
  for (const auto& layer : index.layers) {
    const Map& m = (*layer).*map;
    auto it = m.find(key);
    if (it != m.end()) out.insert(out.end(), it->second.begin(), it->second.end());
  }
  bool noted = false;
  for (const auto& note : index.reopened) {
    const Map& m = note->layer.*map;
    auto it = m.find(key);
    if (it == m.end()) continue;
    out.insert(out.end(), it->second.begin(), it->second.end());
    noted = true;
  }
  if (!noted) return;
  std::sort(out.begin(), out.end(), Before{});
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

// The lists of `earlier` and then `later`, key by key, of what `keep` (a key and a position) still
// lists: what was settled since the layers were made is left out.
template <class Map, class Keep>
Map merged_lists(const Map& earlier, const Map& later, Keep keep) {
  Map out;
  for (const Map* from : {&earlier, &later}) {
    for (const auto& listed : *from) {
      const std::string& key = listed.first;
      auto& to = out[key];
      std::copy_if(listed.second.begin(), listed.second.end(), std::back_inserter(to),
                   [&](const auto& p) { return keep(key, p); });
      if (to.empty()) out.erase(key);
    }
  }
  return out;
}
const auto kAll = [](const std::string&, const auto&) { return true; };

template <class Map>
size_t positions_in(const Map& map) {
  size_t n = 0;
  for (const auto& [key, list] : map) n += list.size();
  return n;
}

// What each index lists, stated once for its layers, their merging, the records after them, the
// records opened again and the check: a rule writes into its `key` argument each key it lists a
// record under now and hands it to `emit`; it lists nothing a record does not hold now. Its keys
// are made of what never changes once the record is there; what it leaves out is what is settled.
using KeySink = std::function<void(const std::string&)>;

// A line of a partner, while it is open, under the partner (in every company).
void partner_line_keys(const JDoc&, const Line& l, std::string& key, const KeySink& emit) {
  if (l.bp.empty() || !l.clr.empty()) return;
  key.assign(l.bp);
  emit(key);
}
// A line on the GR/IR clearing account that names a purchase order item, while it is open, under
// its company and the item.
void grir_line_keys(const JDoc& d, const Line& l, std::string& key, const KeySink& emit) {
  if (l.gl != kGrIrClearing || l.refdoc.empty() || !l.clr.empty()) return;
  set_company_key(key, d.company, l.refdoc);
  emit(key);
}
// An entry under its company and its number, and under its reference where that is another one.
void name_keys(const JDoc& d, std::string& key, const KeySink& emit) {
  if (!d.doc.empty()) {
    set_company_key(key, d.company, d.doc);
    emit(key);
  }
  if (!d.refr.empty() && d.refr != d.doc) {
    set_company_key(key, d.company, d.refr);
    emit(key);
  }
}
// An entry that reverses another, under its company and the number it reverses (of any year).
void reversal_keys(const JDoc& d, std::string& key, const KeySink& emit) {
  if (d.rev_of.empty()) return;
  set_company_key(key, d.company, d.rev_of);
  emit(key);
}

// An order, while it has something left to bill, under its customer; while it has something left
// to deliver, under its company, and under its company and each material it has some of left to
// deliver.
void unbilled_keys(const So& so, std::string& key, const KeySink& emit) {
  if (!unbilled(so)) return;
  key.assign(so.cust);
  emit(key);
}
void undelivered_keys(const So& so, std::string& key, const KeySink& emit) {
  if (!undelivered(so)) return;
  key.assign(so.company);
  emit(key);
}
void undelivered_material_keys(const So& so, std::string& key, const KeySink& emit) {
  for (auto it = so.items.begin(); it != so.items.end(); ++it) {
    if (!undelivered(*it)) continue;
    // Each material once, however many of its items are open.
    const bool named_before = std::any_of(so.items.begin(), it, [&](const SoItem& before) {
      return before.mat == it->mat && undelivered(before);
    });
    if (named_before) continue;
    set_company_key(key, so.company, it->mat);
    emit(key);
  }
}

using LineMap = std::map<std::string, std::vector<ItemPos>, std::less<>>;
struct LineRule {
  LineMap JournalLayer::*map;
  void (*keys)(const JDoc&, const Line&, std::string&, const KeySink&);
};
struct EntryRule {
  PositionsByKey JournalLayer::*map;
  void (*keys)(const JDoc&, std::string&, const KeySink&);
};
struct OrderRule {
  PositionsByKey SalesLayer::*map;
  void (*keys)(const So&, std::string&, const KeySink&);
};
constexpr LineRule kPartnerLines{&JournalLayer::open_lines, partner_line_keys};
constexpr LineRule kGrIrLines{&JournalLayer::open_grir, grir_line_keys};
constexpr LineRule kLineRules[] = {kPartnerLines, kGrIrLines};
constexpr EntryRule kNames{&JournalLayer::named_entries, name_keys};
constexpr EntryRule kReversals{&JournalLayer::reversals, reversal_keys};
constexpr EntryRule kEntryRules[] = {kNames, kReversals};
constexpr OrderRule kUnbilled{&SalesLayer::unbilled, unbilled_keys};
constexpr OrderRule kUndelivered{&SalesLayer::undelivered, undelivered_keys};
constexpr OrderRule kUndeliveredMaterial{&SalesLayer::undelivered_material,
                                         undelivered_material_keys};
constexpr OrderRule kOrderRules[] = {kUnbilled, kUndelivered, kUndeliveredMaterial};

// Whether the rule lists the record under `key` now.
template <class... Rec, class Keys>
bool lists(Keys keys, std::string_view key, const Rec&... rec) {
  std::string buf;
  bool found = false;
  keys(rec..., buf, [&](const std::string& k) { found = found || k == key; });
  return found;
}

JournalLayer layer_of(const RecordList<JDoc>& journal, size_t from, size_t to) {
  JournalLayer layer{from, to, {}, {}, {}, {}};
  std::string key;
  for (size_t e = from; e < to; ++e) {
    const JDoc& d = journal[e];
    for (size_t i = 0; i < d.lines.size(); ++i) {
      for (const LineRule& rule : kLineRules)
        rule.keys(d, d.lines[i], key, [&](const std::string& k) {
          (layer.*rule.map)[k].push_back({e, i});
        });
    }
    for (const EntryRule& rule : kEntryRules)
      rule.keys(d, key, [&](const std::string& k) { (layer.*rule.map)[k].push_back(e); });
  }
  return layer;
}
JournalLayer merged(const RecordList<JDoc>& journal, const JournalLayer& earlier,
                    const JournalLayer& later) {
  JournalLayer out{earlier.from, later.to, {}, {}, {}, {}};
  for (const LineRule& rule : kLineRules) {
    out.*rule.map =
        merged_lists(earlier.*rule.map, later.*rule.map, [&](const std::string& key, ItemPos p) {
          const JDoc& d = journal[p.entry];
          return lists(rule.keys, key, d, d.lines[p.line]);
        });
  }
  for (const EntryRule& rule : kEntryRules)
    out.*rule.map = merged_lists(earlier.*rule.map, later.*rule.map, kAll);
  return out;
}
size_t positions_of(const JournalLayer& l) {
  return positions_in(l.open_lines) + positions_in(l.open_grir) + positions_in(l.named_entries) +
         positions_in(l.reversals);
}

SalesLayer layer_of(const RecordList<So>& sos, size_t from, size_t to) {
  SalesLayer layer{from, to, {}, {}, {}};
  std::string key;
  for (size_t i = from; i < to; ++i) {
    for (const OrderRule& rule : kOrderRules)
      rule.keys(sos[i], key, [&](const std::string& k) { (layer.*rule.map)[k].push_back(i); });
  }
  return layer;
}
SalesLayer merged(const RecordList<So>& sos, const SalesLayer& earlier, const SalesLayer& later) {
  SalesLayer out{earlier.from, later.to, {}, {}, {}};
  for (const OrderRule& rule : kOrderRules) {
    out.*rule.map = merged_lists(
        earlier.*rule.map, later.*rule.map,
        [&](const std::string& key, size_t i) { return lists(rule.keys, key, sos[i]); });
  }
  return out;
}
size_t positions_of(const SalesLayer& l) {
  return positions_in(l.unbilled) + positions_in(l.undelivered) +
         positions_in(l.undelivered_material);
}

// Merges the newest layers while the one before is no larger by `size`, as a binary counter
// carries.
template <class Layer, class Size, class Merge>
void carry(std::vector<std::shared_ptr<const Layer>>& layers, Size size, Merge merge) {
  while (layers.size() >= 2) {
    const Layer& earlier = *layers[layers.size() - 2];
    const Layer& later = *layers.back();
    if (size(earlier) > size(later)) break;
    auto both = std::make_shared<const Layer>(merge(earlier, later));
    layers.pop_back();
    layers.back() = std::move(both);
  }
}

template <class Layer>
size_t records_of(const Layer& l) {
  return l.to - l.from;
}

// Extends the index over the whole list: a layer of what it does not cover yet, once that is
// enough, merged with the layers before it while the one before is no larger. `make` builds the
// layer of a run of records and `merge` joins two adjacent layers.
template <class Layer, class List, class KeyOf, class Make, class Merge>
void extend(const List& list, Layered<Layer>& index, KeyOf key_of, Make make, Merge merge) {
  const size_t covered = usable(list, index, key_of);
  if (covered == 0) {
    index.layers.clear();
    index.reopened.clear();
  }
  if (list.size() - covered < kLayerRecords) return;
  index.layers.push_back(std::make_shared<const Layer>(make(list, covered, list.size())));
  carry(index.layers, records_of<Layer>,
        [&](const Layer& a, const Layer& b) { return merge(list, a, b); });
  index.last = key_of(list.back());
}
template <class Layer, class List, class KeyOf>
void extend(const List& list, Layered<Layer>& index, KeyOf key_of) {
  extend(
      list, index, key_of,
      [](const List& l, size_t from, size_t to) { return layer_of(l, from, to); },
      [](const List& l, const Layer& a, const Layer& b) { return merged(l, a, b); });
}

// All layers as one, for the check.
template <class Layer, class List, class Merge>
Layer flattened(const List& list, const Layered<Layer>& index, Merge merge) {
  Layer all = *index.layers.front();
  for (size_t k = 1; k < index.layers.size(); ++k) all = merge(list, all, *index.layers[k]);
  return all;
}
template <class Layer, class List>
Layer flattened(const List& list, const Layered<Layer>& index) {
  return flattened(list, index,
                   [](const List& l, const Layer& a, const Layer& b) { return merged(l, a, b); });
}
// What `map` of the layers flattened (`all`) and of the notes of what was opened again holds,
// each list in order.
template <class Layer, class Map>
Map with_reopened(const Layer& flat, const Layered<Layer>& index, Map Layer::*map) {
  Map all = flat.*map;
  for (const auto& note : index.reopened) {
    for (const auto& [key, positions] : note->layer.*map) {
      auto& to = all[key];
      to.insert(to.end(), positions.begin(), positions.end());
      std::sort(to.begin(), to.end(), Before{});
      to.erase(std::unique(to.begin(), to.end()), to.end());
    }
  }
  return all;
}

// Adds a note of records opened again, merged with the notes before it as layers are.
template <class Layer>
void push_reopened(Layered<Layer>& index, Reopened<Layer> note,
                   const std::function<Layer(const Layer&, const Layer&)>& merge) {
  if (note.positions == 0) return;
  index.reopened.push_back(std::make_shared<const Reopened<Layer>>(std::move(note)));
  carry(
      index.reopened, [](const Reopened<Layer>& r) { return r.positions; },
      [&](const Reopened<Layer>& a, const Reopened<Layer>& b) {
        Reopened<Layer> both{merge(a.layer, b.layer)};
        both.positions = positions_of(both.layer);
        return both;
      });
}

template <class Layer>
Result<void> check_contiguous(const Layered<Layer>& index, std::string_view what) {
  size_t from = 0;
  for (const auto& layer : index.layers) {
    if (layer->from != from || layer->to <= from)
      return Err(fill("the {} index's layer from {} does not follow the one before", what,
                      std::to_string(layer->from)));
    from = layer->to;
  }
  return {};
}

// What a document kind is listed under: its number, and the reference it holds, if any.
template <auto List, auto Index, auto Ref = nullptr>
struct KeysOf {
  static constexpr auto list = List;
  static constexpr auto index = Index;
  template <class Rec>
  static const std::string* ref(const Rec& r) {
    if constexpr (Ref == nullptr)
      return nullptr;
    else
      return &(r.*Ref);
  }
};
template <class Rec>
struct Keys;
template <>
struct Keys<MatDoc> : KeysOf<&State::matdocs, &DocumentIndexes::matdocs, &MatDoc::fi_doc> {};
template <>
struct Keys<Bill> : KeysOf<&State::bills, &DocumentIndexes::bills, &Bill::fi_doc> {};
template <>
struct Keys<Dlv> : KeysOf<&State::dlvs, &DocumentIndexes::dlvs, &Dlv::so> {};
template <>
struct Keys<Po> : KeysOf<&State::pos, &DocumentIndexes::pos> {};
template <>
struct Keys<Pr> : KeysOf<&State::prs, &DocumentIndexes::prs> {};
template <>
struct Keys<So> : KeysOf<&State::sos, &DocumentIndexes::sos> {};

template <class Rec>
std::string id_key(const Rec& r) {
  return r.id;
}

// A document under its number, and under the reference it holds, if any; a delivery, until its
// goods issue, under the material and plant of each of its items, each pair once, for what it
// holds of the stock. No other document holds anything.
template <class Rec>
void id_keys(const Rec& r, std::string& key, const KeySink& emit) {
  key.assign(r.id);
  emit(key);
}
template <class Rec>
void ref_keys(const Rec& r, std::string& key, const KeySink& emit) {
  const std::string* ref = Keys<Rec>::ref(r);
  if (ref == nullptr || ref->empty()) return;
  key.assign(*ref);
  emit(key);
}
template <class Rec>
void held_keys(const Rec& r, std::string& key, const KeySink& emit) {
  if constexpr (std::is_same_v<Rec, Dlv>) {
    if (!r.pgi_doc.empty()) return;
    for (auto it = r.items.begin(); it != r.items.end(); ++it) {
      const bool named_before = std::any_of(r.items.begin(), it, [&](const DlvItem& before) {
        return before.mat == it->mat && before.plant == it->plant;
      });
      if (named_before) continue;
      set_company_key(key, it->mat, it->plant);
      emit(key);
    }
  }
}
template <class Rec>
struct KeyRule {
  PositionsByKey KeyLayer::*map;
  void (*keys)(const Rec&, std::string&, const KeySink&);
  bool settles;
};
template <class Rec>
constexpr KeyRule<Rec> kIds{&KeyLayer::ids, id_keys<Rec>, false};
template <class Rec>
constexpr KeyRule<Rec> kRefs{&KeyLayer::refs, ref_keys<Rec>, false};
template <class Rec>
constexpr KeyRule<Rec> kHeld{&KeyLayer::held, held_keys<Rec>, true};
template <class Rec>
constexpr KeyRule<Rec> kKeyRules[] = {kIds<Rec>, kRefs<Rec>, kHeld<Rec>};

template <class Rec>
KeyLayer key_layer_of(const RecordList<Rec>& list, size_t from, size_t to) {
  KeyLayer layer{from, to, {}, {}, {}};
  std::string key;
  for (size_t i = from; i < to; ++i) {
    for (const KeyRule<Rec>& rule : kKeyRules<Rec>)
      rule.keys(list[i], key, [&](const std::string& k) { (layer.*rule.map)[k].push_back(i); });
  }
  return layer;
}
template <class Rec>
KeyLayer key_layers_merged(const RecordList<Rec>& list, const KeyLayer& earlier,
                           const KeyLayer& later) {
  KeyLayer out{earlier.from, later.to, {}, {}, {}};
  for (const KeyRule<Rec>& rule : kKeyRules<Rec>) {
    out.*rule.map =
        merged_lists(earlier.*rule.map, later.*rule.map, [&](const std::string& key, size_t i) {
          return !rule.settles || lists(rule.keys, key, list[i]);
        });
  }
  return out;
}

template <class Rec>
void index_documents(State& state) {
  extend(state.*Keys<Rec>::list, state.document_index.*Keys<Rec>::index, id_key<Rec>,
         key_layer_of<Rec>, key_layers_merged<Rec>);
}

// The positions of a document kind that its layers list under `key` by the rule, and those
// after the layers that it lists so.
template <class Rec>
std::vector<size_t> keyed(const State& state, const KeyRule<Rec>& rule, std::string_view key) {
  const RecordList<Rec>& list = state.*Keys<Rec>::list;
  const KeyIndex& index = state.document_index.*Keys<Rec>::index;
  const size_t covered = usable(list, index, id_key<Rec>);
  std::vector<size_t> out;
  from_layers(index, covered, rule.map, key, out);
  for (size_t i = covered; i < list.size(); ++i) {
    if (lists(rule.keys, key, list[i])) out.push_back(i);
  }
  return out;
}

template <class Rec>
Result<void> check_keys(const State& state, std::string_view what) {
  const RecordList<Rec>& list = state.*Keys<Rec>::list;
  const KeyIndex& index = state.document_index.*Keys<Rec>::index;
  const size_t covered = usable(list, index, id_key<Rec>);
  if (covered == 0) return {};
  if (Result<void> r = check_contiguous(index, what); !r) return r;
  const KeyLayer all = flattened(list, index, key_layers_merged<Rec>);
  const KeyLayer now = key_layer_of(list, 0, covered);
  bool fits = true;
  for (const KeyRule<Rec>& rule : kKeyRules<Rec>) {
    fits = fits && (rule.settles ? holds_all(all.*rule.map, now.*rule.map)
                                 : all.*rule.map == now.*rule.map);
  }
  if (!fits)
    return Err(
        fill("the {} index differs from the first {} of its list", what, std::to_string(covered)));
  return {};
}

// The clearing number of a key of the index of clearings.
std::string_view number_of(std::string_view key) { return key.substr(key.find('\0') + 1); }

// Notes the line at `p` of `d` under its clearing number, when it carries one.
void add_cleared(ClearingLayer& layer, const JDoc& d, ItemPos p) {
  const Line& l = d.lines[p.line];
  if (l.clr.empty()) return;
  layer.cleared[company_key(d.company, l.clr)].push_back(p);
  ++layer.lines;
}

ClearingLayer clearing_layer_of(const RecordList<JDoc>& journal, size_t from, size_t to) {
  ClearingLayer layer;
  for (size_t e = from; e < to; ++e) {
    const JDoc& d = journal[e];
    for (size_t i = 0; i < d.lines.size(); ++i) add_cleared(layer, d, {e, i});
  }
  return layer;
}
// Both layers' lines, less those that no longer carry the number they are listed under.
ClearingLayer clearing_layers_merged(const RecordList<JDoc>& journal, const ClearingLayer& earlier,
                                     const ClearingLayer& later) {
  ClearingLayer out;
  for (const ClearingLayer* from : {&earlier, &later}) {
    for (const auto& [key, lines] : from->cleared) {
      const std::string_view number = number_of(key);
      auto& to = out.cleared[key];
      for (const ItemPos& p : lines) {
        if (journal[p.entry].lines[p.line].clr == number) to.push_back(p);
      }
      out.lines += to.size();
      if (to.empty()) out.cleared.erase(key);
    }
  }
  return out;
}
size_t lines_of(const ClearingLayer& l) { return l.lines; }

// `covered`, the entries an index covers, or 0 when the journal's entry there is not `last`, the
// entry it last covered.
size_t fitting(const RecordList<JDoc>& journal, size_t covered, const std::string& last) {
  return covered == 0 || covered > journal.size() || entry_key(journal[covered - 1]) != last
             ? 0
             : covered;
}

// The entries of the index of clearings, or 0 when it does not fit the journal.
size_t clearings_usable(const State& state) {
  return fitting(state.journal, state.clearing_index.covered, state.clearing_index.last);
}

void push_clearings(State& state, ClearingLayer layer) {
  ClearingIndex& index = state.clearing_index;
  index.layers.push_back(std::make_shared<const ClearingLayer>(std::move(layer)));
  carry(index.layers, lines_of, [&](const ClearingLayer& a, const ClearingLayer& b) {
    return clearing_layers_merged(state.journal, a, b);
  });
}

void index_clearings(State& state) {
  const RecordList<JDoc>& journal = state.journal;
  ClearingIndex& index = state.clearing_index;
  const size_t covered = clearings_usable(state);
  if (covered == 0) index = ClearingIndex{};
  if (journal.size() - covered < kLayerRecords) return;
  push_clearings(state, clearing_layer_of(journal, covered, journal.size()));
  index.covered = journal.size();
  index.last = entry_key(journal.back());
}

std::string open_sum_key(const JDoc& d, const Line& l) {
  std::string key = company_key(d.company, l.bp);
  key.push_back('\0');
  key += l.gl;
  key.push_back('\0');
  key += d.pdate;
  return key;
}

bool open_partner_line(const Line& l) { return !l.bp.empty() && l.clr.empty(); }

// The entries the sums of open lines cover, 0 when they do not fit the journal.
size_t open_sums_usable(const State& state) {
  return fitting(state.journal, state.open_sums.entries, state.open_sums.last);
}

// The lines of the entries [from, to) that are open now, summed by key.
std::map<std::string, OpenSum> open_sums_of(const RecordList<JDoc>& journal, size_t from,
                                            size_t to) {
  std::map<std::string, OpenSum> out;
  for (size_t e = from; e < to; ++e) {
    const JDoc& d = journal[e];
    for (const Line& l : d.lines) {
      if (!open_partner_line(l)) continue;
      OpenSum& sum = out[open_sum_key(d, l)];
      sum.amt += l.amt;
      ++sum.lines;
    }
  }
  return out;
}

void index_open_sums(State& state) {
  OpenSums& s = state.open_sums;
  const RecordList<JDoc>& journal = state.journal;
  const size_t covered = open_sums_usable(state);
  if (covered > 0 && covered == journal.size()) return;
  if (covered == 0) s = OpenSums{};
  for (auto& [key, add] : open_sums_of(journal, covered, journal.size())) {
    OpenSum& sum = s.sums[key];
    sum.amt += add.amt;
    sum.lines += add.lines;
  }
  s.entries = journal.size();
  s.last = journal.empty() ? std::string() : entry_key(journal.back());
}

// Notes in the index of clearings the clearing numbers the lines at `positions` carry now.
void note_clearing(State& state, const std::vector<ItemPos>& positions) {
  const size_t covered = clearings_usable(state);
  ClearingLayer layer;
  for (const ItemPos& p : positions) {
    // Lines after the index are read from the journal when asked.
    if (p.entry >= covered) continue;
    add_cleared(layer, state.journal[p.entry], p);
  }
  if (layer.lines > 0) push_clearings(state, std::move(layer));
}

// Moves the covered lines at `positions` out of the sums of open lines (`sign` -1) or into them.
void move_open_lines(State& state, const std::vector<ItemPos>& positions, int sign) {
  const size_t covered = open_sums_usable(state);
  for (const ItemPos& p : positions) {
    // Lines after the sums are read from the journal when asked.
    if (p.entry >= covered) continue;
    const JDoc& d = state.journal[p.entry];
    const Line& l = d.lines[p.line];
    if (l.bp.empty()) continue;
    OpenSum& sum = state.open_sums.sums[open_sum_key(d, l)];
    sum.amt += sign * l.amt;
    if (sign > 0) {
      ++sum.lines;
    } else if (sum.lines > 0) {
      --sum.lines;
    }
    // Nothing open is left there: no rounding of the sums above may remain as an amount.
    if (sum.lines == 0) sum.amt = 0;
  }
}

}  // namespace

void index_journal(State& state) {
  extend(state.journal, state.journal_index, entry_key);
  index_clearings(state);
  index_open_sums(state);
}

void set_clearing(State& state, const std::vector<ItemPos>& positions,
                  std::string_view clearing_doc, std::string_view clearing_date) {
  RecordList<JDoc>& journal = state.journal;
  const size_t indexed = usable(journal, state.journal_index, entry_key);
  // The lines this opens or settles, for the sums of open lines, and those it opens that the
  // journal's layers may leave out.
  std::vector<ItemPos> changed;
  Reopened<JournalLayer> reopened;
  std::string key;
  for (const ItemPos& p : positions) {
    const bool exists = p.entry < journal.size() && p.line < journal[p.entry].lines.size();
    assert(exists && "a clearing position must name a line of this journal");
    if (!exists) continue;
    const bool was_open = journal[p.entry].lines[p.line].clr.empty();
    Line& l = journal.mut(p.entry).lines[p.line];
    l.clr = clearing_doc;
    l.clr_date = clearing_date;
    if (was_open == clearing_doc.empty()) continue;
    changed.push_back(p);
    if (was_open || p.entry >= indexed) continue;
    // The rules list an open line under keys that do not depend on its clearing.
    for (const LineRule& rule : kLineRules) {
      rule.keys(journal[p.entry], l, key, [&](const std::string& k) {
        (reopened.layer.*rule.map)[k].push_back(p);
        ++reopened.positions;
      });
    }
  }
  push_reopened<JournalLayer>(
      state.journal_index, std::move(reopened),
      [&](const JournalLayer& a, const JournalLayer& b) { return merged(state.journal, a, b); });
  note_clearing(state, positions);
  move_open_lines(state, changed, clearing_doc.empty() ? 1 : -1);
}

void change_order(State& state, size_t index, const std::function<void(So&)>& change) {
  const bool indexed = index < usable(state.sos, state.sales_index, order_key);
  std::string key;
  std::vector<std::pair<const OrderRule*, std::string>> before;
  if (indexed) {
    for (const OrderRule& rule : kOrderRules)
      rule.keys(state.sos[index], key,
                [&](const std::string& k) { before.emplace_back(&rule, k); });
  }
  change(state.sos.mut(index));
  if (!indexed) return;
  Reopened<SalesLayer> reopened;
  for (const OrderRule& rule : kOrderRules) {
    rule.keys(state.sos[index], key, [&](const std::string& k) {
      if (std::find(before.begin(), before.end(), std::pair(&rule, k)) != before.end()) return;
      (reopened.layer.*rule.map)[k].push_back(index);
      ++reopened.positions;
    });
  }
  push_reopened<SalesLayer>(
      state.sales_index, std::move(reopened),
      [&](const SalesLayer& a, const SalesLayer& b) { return merged(state.sos, a, b); });
}

std::vector<OpenLinesSum> partner_open_sums(const State& state, std::string_view company,
                                            std::string_view bp) {
  std::vector<OpenLinesSum> out;
  if (bp.empty()) return out;
  const size_t covered = open_sums_usable(state);
  if (covered > 0) {
    const std::string prefix = company_key(company, bp) + '\0';
    state.open_sums.sums.for_each_from(prefix, [&](const std::string& key, const OpenSum& sum) {
      if (!std::string_view(key).starts_with(prefix)) return false;
      if (sum.lines == 0) return true;
      const std::string_view rest = std::string_view(key).substr(prefix.size());
      const size_t zero = rest.find('\0');
      out.push_back({rest.substr(0, zero), rest.substr(zero + 1), sum.amt, sum.lines});
      return true;
    });
  }
  const RecordList<JDoc>& journal = state.journal;
  for (size_t e = covered; e < journal.size(); ++e) {
    const JDoc& d = journal[e];
    if (d.company != company) continue;
    for (const Line& l : d.lines) {
      if (l.bp == bp && l.clr.empty()) out.push_back({l.gl, d.pdate, l.amt, 1});
    }
  }
  return out;
}
void index_sales(State& state) { extend(state.sos, state.sales_index, order_key); }

void index_state(State& state) {
  index_journal(state);
  index_sales(state);
  index_documents<MatDoc>(state);
  index_documents<Bill>(state);
  index_documents<Dlv>(state);
  index_documents<Po>(state);
  index_documents<Pr>(state);
  index_documents<So>(state);
}

std::vector<ItemPos> cleared_lines(const State& state, std::string_view company,
                                   std::string_view number) {
  std::vector<ItemPos> out;
  if (number.empty()) return out;
  const RecordList<JDoc>& journal = state.journal;
  const size_t covered = clearings_usable(state);
  if (covered > 0) {
    const std::string key = company_key(company, number);
    for (const auto& layer : state.clearing_index.layers) {
      auto it = layer->cleared.find(key);
      if (it != layer->cleared.end()) out.insert(out.end(), it->second.begin(), it->second.end());
    }
  }
  for (size_t e = covered; e < journal.size(); ++e) {
    const JDoc& d = journal[e];
    if (d.company != company) continue;
    for (size_t i = 0; i < d.lines.size(); ++i) {
      if (d.lines[i].clr == number) out.push_back({e, i});
    }
  }
  std::sort(out.begin(), out.end(), Before{});
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

template <class Rec>
std::vector<size_t> ids_of(const State& state, std::string_view id) {
  return keyed<Rec>(state, kIds<Rec>, id);
}
template <class Rec>
std::vector<size_t> refs_of(const State& state, std::string_view ref) {
  // An empty reference is held by every document that holds none, and indexed for none.
  if (ref.empty()) return {};
  return keyed<Rec>(state, kRefs<Rec>, ref);
}
template std::vector<size_t> ids_of<MatDoc>(const State&, std::string_view);
template std::vector<size_t> ids_of<Bill>(const State&, std::string_view);
template std::vector<size_t> ids_of<Dlv>(const State&, std::string_view);
template std::vector<size_t> ids_of<Po>(const State&, std::string_view);
template std::vector<size_t> ids_of<Pr>(const State&, std::string_view);
template std::vector<size_t> ids_of<So>(const State&, std::string_view);
template std::vector<size_t> refs_of<MatDoc>(const State&, std::string_view);
template std::vector<size_t> refs_of<Bill>(const State&, std::string_view);
template std::vector<size_t> refs_of<Dlv>(const State&, std::string_view);

namespace {
// What the journal's layers list under `key` in `map`, into `out`; the entries they cover.
template <class Map, class T>
size_t from_journal_layers(const State& state, Map JournalLayer::*map, std::string_view key,
                           std::vector<T>& out) {
  const size_t covered = usable(state.journal, state.journal_index, entry_key);
  from_layers(state.journal_index, covered, map, key, out);
  return covered;
}
// What the journal's layers list under `key` by the rule of lines, then the lines after them that
// it lists so.
std::vector<ItemPos> lines_listed(const State& state, const LineRule& rule, std::string_view key) {
  const RecordList<JDoc>& journal = state.journal;
  std::vector<ItemPos> out;
  const size_t covered = from_journal_layers(state, rule.map, key, out);
  std::string buf;
  for (size_t e = covered; e < journal.size(); ++e) {
    const JDoc& d = journal[e];
    for (size_t i = 0; i < d.lines.size(); ++i) {
      rule.keys(d, d.lines[i], buf, [&](const std::string& k) {
        if (k == key) out.push_back({e, i});
      });
    }
  }
  return out;
}
// The same of a rule of entries.
std::vector<size_t> entries_listed(const State& state, const EntryRule& rule,
                                   std::string_view key) {
  std::vector<size_t> out;
  const size_t covered = from_journal_layers(state, rule.map, key, out);
  for (size_t e = covered; e < state.journal.size(); ++e) {
    if (lists(rule.keys, key, state.journal[e])) out.push_back(e);
  }
  return out;
}
}  // namespace

std::vector<ItemPos> partner_open_lines(const State& state, std::string_view bp) {
  if (bp.empty()) return {};
  return lines_listed(state, kPartnerLines, bp);
}

std::vector<size_t> named_entries(const State& state, std::string_view company,
                                  std::string_view name) {
  if (name.empty()) return {};
  return entries_listed(state, kNames, company_key(company, name));
}

std::vector<size_t> reversals_of(const State& state, std::string_view company,
                                 std::string_view number) {
  if (number.empty()) return {};
  return entries_listed(state, kReversals, company_key(company, number));
}

std::vector<ItemPos> grir_open_lines(const State& state, std::string_view company,
                                     std::string_view ref) {
  if (ref.empty()) return {};
  return lines_listed(state, kGrIrLines, company_key(company, ref));
}

namespace {
// The orders the index lists under `key` by the rule, and those after it that it lists so.
std::vector<size_t> orders_listed(const State& state, const OrderRule& rule, std::string_view key) {
  const size_t covered = usable(state.sos, state.sales_index, order_key);
  std::vector<size_t> out;
  from_layers(state.sales_index, covered, rule.map, key, out);
  for (size_t i = covered; i < state.sos.size(); ++i) {
    if (lists(rule.keys, key, state.sos[i])) out.push_back(i);
  }
  return out;
}
}  // namespace

std::vector<size_t> unbilled_orders(const State& state, std::string_view customer) {
  return orders_listed(state, kUnbilled, customer);
}

std::vector<size_t> undelivered_orders(const State& state, std::string_view company) {
  return orders_listed(state, kUndelivered, company);
}

std::vector<size_t> undelivered_orders(const State& state, std::string_view company,
                                       std::string_view material) {
  return orders_listed(state, kUndeliveredMaterial, company_key(company, material));
}

std::vector<size_t> unissued_deliveries(const State& state, std::string_view material,
                                        std::string_view plant) {
  return keyed<Dlv>(state, kHeld<Dlv>, company_key(material, plant));
}

namespace {
Result<void> check_clearings(const State& state) {
  const size_t covered = clearings_usable(state);
  if (covered == 0) return {};
  std::map<std::string, std::vector<ItemPos>, std::less<>> all;
  for (const auto& layer : state.clearing_index.layers) {
    for (const auto& [key, lines] : layer->cleared) {
      auto& to = all[key];
      to.insert(to.end(), lines.begin(), lines.end());
    }
  }
  for (auto& [key, lines] : all) {
    std::sort(lines.begin(), lines.end(), Before{});
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  }
  if (!holds_all(all, clearing_layer_of(state.journal, 0, covered).cleared))
    return Err(fill("the index of clearings misses a line cleared in the first {} entries",
                    std::to_string(covered)));
  return {};
}
}  // namespace

Result<void> check_indexes(const State& state) {
  if (Result<void> r = check_clearings(state); !r) return r;
  if (const size_t covered = open_sums_usable(state)) {
    const std::map<std::string, OpenSum> now = open_sums_of(state.journal, 0, covered);
    std::map<std::string, OpenSum> kept;
    state.open_sums.sums.for_each([&](const std::string& key, const OpenSum& sum) {
      if (sum.lines > 0) kept[key] = sum;
    });
    const bool same = kept.size() == now.size() &&
                      std::equal(kept.begin(), kept.end(), now.begin(), [](auto& a, auto& b) {
                        return a.first == b.first && a.second.lines == b.second.lines &&
                               std::fabs(a.second.amt - b.second.amt) < 0.005;
                      });
    if (!same)
      return Err(fill("the sums of open lines differ from the first {} entries of the journal",
                      std::to_string(covered)));
  }
  if (Result<void> r = check_keys<MatDoc>(state, "material document"); !r) return r;
  if (Result<void> r = check_keys<Bill>(state, "billing document"); !r) return r;
  if (Result<void> r = check_keys<Dlv>(state, "delivery"); !r) return r;
  if (Result<void> r = check_keys<Po>(state, "purchase order"); !r) return r;
  if (Result<void> r = check_keys<Pr>(state, "purchase requisition"); !r) return r;
  if (Result<void> r = check_keys<So>(state, "sales order number"); !r) return r;
  if (const size_t covered = usable(state.journal, state.journal_index, entry_key)) {
    if (Result<void> r = check_contiguous(state.journal_index, "journal"); !r) return r;
    const JournalLayer flat = flattened(state.journal, state.journal_index);
    const JournalLayer now = layer_of(state.journal, 0, covered);
    // What never settles is listed exactly; of the rest, whatever is listed now.
    bool fits = true;
    for (const EntryRule& rule : kEntryRules)
      fits = fits && with_reopened(flat, state.journal_index, rule.map) == now.*rule.map;
    for (const LineRule& rule : kLineRules)
      fits = fits && holds_all(with_reopened(flat, state.journal_index, rule.map), now.*rule.map);
    if (!fits)
      return Err(fill("the journal index differs from the first {} entries of the journal",
                      std::to_string(covered)));
  }
  if (const size_t covered = usable(state.sos, state.sales_index, order_key)) {
    if (Result<void> r = check_contiguous(state.sales_index, "sales order"); !r) return r;
    const SalesLayer flat = flattened(state.sos, state.sales_index);
    const SalesLayer now = layer_of(state.sos, 0, covered);
    for (const OrderRule& rule : kOrderRules) {
      if (!holds_all(with_reopened(flat, state.sales_index, rule.map), now.*rule.map))
        return Err(fill("the sales order index differs from the first {} orders",
                        std::to_string(covered)));
    }
  }
  return {};
}
