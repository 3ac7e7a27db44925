// A layer is made of the records an index does not cover yet once they are enough to be worth one
// (fewer are read one by one by whoever asks); the newest layers are merged while the one before
// is no larger, as a binary counter carries, so the layers halve in size from the oldest and
// there are never more than a few dozen.
#include "model/indexes.h"

#include <algorithm>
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

// Records past an index that are read one by one rather than made a layer of.
constexpr size_t kLayerRecords = 32;

std::string company_key(std::string_view company, std::string_view name) {
  std::string key;
  key.reserve(company.size() + 1 + name.size());
  key.append(company).push_back('\0');
  key.append(name);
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
bool undelivered_of(const So& so, std::string_view material) {
  return std::any_of(so.items.begin(), so.items.end(),
                     [&](const SoItem& it) { return it.mat == material && undelivered(it); });
}
bool unbilled(const So& so) {
  return std::any_of(so.items.begin(), so.items.end(),
                     [](const SoItem& it) { return it.qty > 0 && it.qty - it.bill_qty > 0; });
}

// The records an index covers, or 0 when it does not end on the record it last covered.
template <class Layer, class List, class KeyOf>
size_t usable(const List& list, const Layered<Layer>& index, KeyOf key_of) {
  if (index.layers.empty()) return 0;
  const size_t covered = index.layers.back()->to;
  if (covered > list.size() || key_of(list[covered - 1]) != index.last) return 0;
  return covered;
}

// The positions every layer holds under `key`, in order.
template <class Layer, class Map, class T>
void from_layers(const Layered<Layer>& index, size_t covered, Map Layer::*map, std::string_view key,
                 std::vector<T>& out) {
  if (covered == 0) return;
  for (const auto& layer : index.layers) {
    const Map& m = (*layer).*map;
    auto it = m.find(key);
    if (it != m.end()) out.insert(out.end(), it->second.begin(), it->second.end());
  }
}

// The lists of `earlier` and then `later`, which covers the records after it, key by key, of what
// `keep` still holds open: what was settled since the layers were made is left out.
template <class Map, class Keep>
Map merged_lists(const Map& earlier, const Map& later, Keep keep) {
  Map out;
  for (const Map* from : {&earlier, &later}) {
    for (const auto& [key, list] : *from) {
      auto& to = out[key];
      std::copy_if(list.begin(), list.end(), std::back_inserter(to), keep);
      if (to.empty()) out.erase(key);
    }
  }
  return out;
}

bool open_grir_line(const Line& l) {
  return l.gl == kGrIrClearing && l.clr.empty() && !l.refdoc.empty();
}

JournalLayer layer_of(const RecordList<JDoc>& journal, size_t from, size_t to) {
  JournalLayer layer{from, to, {}, {}, {}, {}};
  for (size_t e = from; e < to; ++e) {
    const JDoc& d = journal[e];
    for (size_t i = 0; i < d.lines.size(); ++i) {
      const Line& l = d.lines[i];
      if (!l.bp.empty() && l.clr.empty()) layer.open_lines[l.bp].push_back({e, i});
      if (open_grir_line(l)) layer.open_grir[company_key(d.company, l.refdoc)].push_back({e, i});
    }
    if (!d.doc.empty()) layer.named_entries[company_key(d.company, d.doc)].push_back(e);
    if (!d.refr.empty() && d.refr != d.doc)
      layer.named_entries[company_key(d.company, d.refr)].push_back(e);
    if (!d.rev_of.empty()) layer.reversals[company_key(d.company, d.rev_of)].push_back(e);
  }
  return layer;
}
JournalLayer merged(const RecordList<JDoc>& journal, const JournalLayer& earlier,
                    const JournalLayer& later) {
  const auto open = [&](ItemPos p) { return journal[p.entry].lines[p.line].clr.empty(); };
  const auto all = [](size_t) { return true; };
  return {earlier.from,
          later.to,
          merged_lists(earlier.open_lines, later.open_lines, open),
          merged_lists(earlier.named_entries, later.named_entries, all),
          merged_lists(earlier.open_grir, later.open_grir, open),
          merged_lists(earlier.reversals, later.reversals, all)};
}

SalesLayer layer_of(const RecordList<So>& sos, size_t from, size_t to) {
  SalesLayer layer{from, to, {}, {}, {}};
  for (size_t i = from; i < to; ++i) {
    const So& so = sos[i];
    if (unbilled(so)) layer.unbilled[so.cust].push_back(i);
    if (undelivered(so)) layer.undelivered[so.company].push_back(i);
    for (const SoItem& it : so.items) {
      if (!undelivered(it)) continue;
      auto& orders = layer.undelivered_material[company_key(so.company, it.mat)];
      if (orders.empty() || orders.back() != i) orders.push_back(i);
    }
  }
  return layer;
}
SalesLayer merged(const RecordList<So>& sos, const SalesLayer& earlier, const SalesLayer& later) {
  return {
      earlier.from, later.to,
      merged_lists(earlier.unbilled, later.unbilled, [&](size_t i) { return unbilled(sos[i]); }),
      merged_lists(earlier.undelivered, later.undelivered,
                   [&](size_t i) { return undelivered(sos[i]); }),
      merged_lists(earlier.undelivered_material, later.undelivered_material,
                   [&](size_t i) { return undelivered(sos[i]); })};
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
  if (covered == 0) index.layers.clear();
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

// A delivery holds what its items name until its goods issue; no other document holds anything.
bool holds_stock(const Dlv& d) { return d.pgi_doc.empty(); }
template <class Rec>
bool holds_stock(const Rec&) {
  return false;
}
std::string held_key(std::string_view material, std::string_view plant) {
  return company_key(material, plant);
}

template <class Rec>
KeyLayer key_layer_of(const RecordList<Rec>& list, size_t from, size_t to) {
  KeyLayer layer{from, to, {}, {}, {}};
  for (size_t i = from; i < to; ++i) {
    const Rec& r = list[i];
    layer.ids[r.id].push_back(i);
    if (const std::string* ref = Keys<Rec>::ref(r); ref != nullptr && !ref->empty())
      layer.refs[*ref].push_back(i);
    if constexpr (std::is_same_v<Rec, Dlv>) {
      if (!holds_stock(r)) continue;
      for (const DlvItem& it : r.items) {
        auto& held = layer.held[held_key(it.mat, it.plant)];
        if (held.empty() || held.back() != i) held.push_back(i);
      }
    }
  }
  return layer;
}
template <class Rec>
KeyLayer key_layers_merged(const RecordList<Rec>& list, const KeyLayer& earlier,
                           const KeyLayer& later) {
  const auto all = [](size_t) { return true; };
  return {earlier.from, later.to, merged_lists(earlier.ids, later.ids, all),
          merged_lists(earlier.refs, later.refs, all),
          merged_lists(earlier.held, later.held, [&](size_t i) { return holds_stock(list[i]); })};
}

template <class Rec>
void index_documents(State& state) {
  extend(state.*Keys<Rec>::list, state.document_index.*Keys<Rec>::index, id_key<Rec>,
         key_layer_of<Rec>, key_layers_merged<Rec>);
}

// The positions of a document kind under `key` in the map `map` of its layers, and those after
// the layers that `matches`.
template <class Rec, class Matches>
std::vector<size_t> keyed(const State& state, PositionsByKey KeyLayer::*map, std::string_view key,
                          Matches matches) {
  const RecordList<Rec>& list = state.*Keys<Rec>::list;
  const KeyIndex& index = state.document_index.*Keys<Rec>::index;
  const size_t covered = usable(list, index, id_key<Rec>);
  std::vector<size_t> out;
  from_layers(index, covered, map, key, out);
  for (size_t i = covered; i < list.size(); ++i) {
    if (matches(list[i])) out.push_back(i);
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
  if (!(all.ids == now.ids) || !(all.refs == now.refs) || !holds_all(all.held, now.held))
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

void note_settled(State& state, const std::vector<ItemPos>& positions) {
  move_open_lines(state, positions, -1);
}
void note_reopened(State& state, const std::vector<ItemPos>& positions) {
  move_open_lines(state, positions, 1);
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
  return keyed<Rec>(state, &KeyLayer::ids, id, [&](const Rec& r) { return r.id == id; });
}
template <class Rec>
std::vector<size_t> refs_of(const State& state, std::string_view ref) {
  // An empty reference is held by every document that holds none, and indexed for none.
  if (ref.empty()) return {};
  return keyed<Rec>(state, &KeyLayer::refs, ref, [&](const Rec& r) {
    const std::string* held = Keys<Rec>::ref(r);
    return held != nullptr && *held == ref;
  });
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

void drop_journal_index(State& state) {
  state.journal_index = JournalIndex{};
  state.open_sums = OpenSums{};
}
void drop_sales_index(State& state) { state.sales_index = SalesIndex{}; }

namespace {
// What the journal's layers hold under `key` in `map`, then what `tail` adds of each entry after
// them.
template <class T, class Map, class Tail>
std::vector<T> in_journal(const State& state, Map JournalLayer::*map, std::string_view key,
                          Tail tail) {
  const RecordList<JDoc>& journal = state.journal;
  const size_t covered = usable(journal, state.journal_index, entry_key);
  std::vector<T> out;
  from_layers(state.journal_index, covered, map, key, out);
  for (size_t e = covered; e < journal.size(); ++e) tail(e, journal[e], out);
  return out;
}
}  // namespace

std::vector<ItemPos> partner_open_lines(const State& state, std::string_view bp) {
  if (bp.empty()) return {};
  return in_journal<ItemPos>(state, &JournalLayer::open_lines, bp,
                             [&](size_t e, const JDoc& d, std::vector<ItemPos>& out) {
                               for (size_t i = 0; i < d.lines.size(); ++i) {
                                 if (d.lines[i].bp == bp) out.push_back({e, i});
                               }
                             });
}

std::vector<size_t> named_entries(const State& state, std::string_view company,
                                  std::string_view name) {
  if (name.empty()) return {};
  return in_journal<size_t>(state, &JournalLayer::named_entries, company_key(company, name),
                            [&](size_t e, const JDoc& d, std::vector<size_t>& out) {
                              if (d.company == company && (d.doc == name || d.refr == name))
                                out.push_back(e);
                            });
}

std::vector<size_t> reversals_of(const State& state, std::string_view company,
                                 std::string_view number) {
  if (number.empty()) return {};
  return in_journal<size_t>(state, &JournalLayer::reversals, company_key(company, number),
                            [&](size_t e, const JDoc& d, std::vector<size_t>& out) {
                              if (d.company == company && d.rev_of == number) out.push_back(e);
                            });
}

std::vector<ItemPos> grir_open_lines(const State& state, std::string_view company,
                                     std::string_view ref) {
  if (ref.empty()) return {};
  return in_journal<ItemPos>(state, &JournalLayer::open_grir, company_key(company, ref),
                             [&](size_t e, const JDoc& d, std::vector<ItemPos>& out) {
                               if (d.company != company) return;
                               for (size_t i = 0; i < d.lines.size(); ++i) {
                                 if (d.lines[i].gl == kGrIrClearing && d.lines[i].refdoc == ref)
                                   out.push_back({e, i});
                               }
                             });
}

namespace {
// The orders an index gives under `key` and those after it that `matches`.
template <class Matches>
std::vector<size_t> orders_of(const State& state, PositionsByKey SalesLayer::*map,
                              std::string_view key, Matches matches) {
  const size_t covered = usable(state.sos, state.sales_index, order_key);
  std::vector<size_t> out;
  from_layers(state.sales_index, covered, map, key, out);
  for (size_t i = covered; i < state.sos.size(); ++i) {
    if (matches(state.sos[i])) out.push_back(i);
  }
  return out;
}
}  // namespace

std::vector<size_t> unbilled_orders(const State& state, std::string_view customer) {
  return orders_of(state, &SalesLayer::unbilled, customer,
                   [&](const So& so) { return so.cust == customer; });
}

std::vector<size_t> undelivered_orders(const State& state, std::string_view company) {
  return orders_of(state, &SalesLayer::undelivered, company,
                   [&](const So& so) { return so.company == company; });
}

std::vector<size_t> undelivered_orders(const State& state, std::string_view company,
                                       std::string_view material) {
  return orders_of(
      state, &SalesLayer::undelivered_material, company_key(company, material),
      [&](const So& so) { return so.company == company && undelivered_of(so, material); });
}

std::vector<size_t> unissued_deliveries(const State& state, std::string_view material,
                                        std::string_view plant) {
  return keyed<Dlv>(state, &KeyLayer::held, held_key(material, plant), [&](const Dlv& d) {
    return holds_stock(d) && std::any_of(d.items.begin(), d.items.end(), [&](const DlvItem& it) {
             return it.mat == material && it.plant == plant;
           });
  });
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
    const JournalLayer all = flattened(state.journal, state.journal_index);
    const JournalLayer now = layer_of(state.journal, 0, covered);
    if (!(all.named_entries == now.named_entries) || !(all.reversals == now.reversals) ||
        !holds_all(all.open_lines, now.open_lines) || !holds_all(all.open_grir, now.open_grir))
      return Err(fill("the journal index differs from the first {} entries of the journal",
                      std::to_string(covered)));
  }
  if (const size_t covered = usable(state.sos, state.sales_index, order_key)) {
    if (Result<void> r = check_contiguous(state.sales_index, "sales order"); !r) return r;
    const SalesLayer all = flattened(state.sos, state.sales_index);
    const SalesLayer now = layer_of(state.sos, 0, covered);
    if (!holds_all(all.unbilled, now.unbilled) || !holds_all(all.undelivered, now.undelivered) ||
        !holds_all(all.undelivered_material, now.undelivered_material))
      return Err(
          fill("the sales order index differs from the first {} orders", std::to_string(covered)));
  }
  return {};
}
