// A layer is made of the records an index does not cover yet once they are enough to be worth one
// (fewer are read one by one by whoever asks); the newest layers are merged while the one before
// is no larger, as a binary counter carries, so the layers halve in size from the oldest and
// there are never more than a few dozen.
#include "model/indexes.h"

#include <algorithm>
#include <iterator>
#include <tuple>
#include <utility>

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

bool undelivered(const So& so) {
  return std::any_of(so.items.begin(), so.items.end(),
                     [](const SoItem& it) { return it.qty - it.dlv_qty > 0; });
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

JournalLayer layer_of(const RecordList<JDoc>& journal, size_t from, size_t to) {
  JournalLayer layer{from, to, {}, {}};
  for (size_t e = from; e < to; ++e) {
    const JDoc& d = journal[e];
    for (size_t i = 0; i < d.lines.size(); ++i) {
      const Line& l = d.lines[i];
      if (!l.bp.empty() && l.clr.empty()) layer.open_lines[l.bp].push_back({e, i});
    }
    if (!d.doc.empty()) layer.named_entries[company_key(d.company, d.doc)].push_back(e);
    if (!d.refr.empty() && d.refr != d.doc)
      layer.named_entries[company_key(d.company, d.refr)].push_back(e);
  }
  return layer;
}
JournalLayer merged(const RecordList<JDoc>& journal, const JournalLayer& earlier,
                    const JournalLayer& later) {
  const auto open = [&](ItemPos p) { return journal[p.entry].lines[p.line].clr.empty(); };
  const auto all = [](size_t) { return true; };
  return {earlier.from, later.to, merged_lists(earlier.open_lines, later.open_lines, open),
          merged_lists(earlier.named_entries, later.named_entries, all)};
}

SalesLayer layer_of(const RecordList<So>& sos, size_t from, size_t to) {
  SalesLayer layer{from, to, {}, {}};
  for (size_t i = from; i < to; ++i) {
    const So& so = sos[i];
    if (unbilled(so)) layer.unbilled[so.cust].push_back(i);
    if (undelivered(so)) layer.undelivered[so.company].push_back(i);
  }
  return layer;
}
SalesLayer merged(const RecordList<So>& sos, const SalesLayer& earlier, const SalesLayer& later) {
  return {
      earlier.from, later.to,
      merged_lists(earlier.unbilled, later.unbilled, [&](size_t i) { return unbilled(sos[i]); }),
      merged_lists(earlier.undelivered, later.undelivered,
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

// Extends the index over the whole list: a layer of what it does not cover yet, once that is
// enough, merged with the layers before it while the one before is no larger.
template <class Layer, class List, class KeyOf>
void extend(const List& list, Layered<Layer>& index, KeyOf key_of) {
  const size_t covered = usable(list, index, key_of);
  if (covered == 0) index.layers.clear();
  if (list.size() - covered < kLayerRecords) return;
  index.layers.push_back(std::make_shared<const Layer>(layer_of(list, covered, list.size())));
  while (index.layers.size() >= 2) {
    const Layer& earlier = *index.layers[index.layers.size() - 2];
    const Layer& later = *index.layers.back();
    if (earlier.to - earlier.from > later.to - later.from) break;
    auto both = std::make_shared<const Layer>(merged(list, earlier, later));
    index.layers.pop_back();
    index.layers.back() = std::move(both);
  }
  index.last = key_of(list.back());
}

// All layers as one, for the check.
template <class Layer, class List>
Layer flattened(const List& list, const Layered<Layer>& index) {
  Layer all = *index.layers.front();
  for (size_t k = 1; k < index.layers.size(); ++k) all = merged(list, all, *index.layers[k]);
  return all;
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

}  // namespace

void index_journal(State& state) { extend(state.journal, state.journal_index, entry_key); }
void index_sales(State& state) { extend(state.sos, state.sales_index, order_key); }

void drop_journal_index(State& state) { state.journal_index = JournalIndex{}; }
void drop_sales_index(State& state) { state.sales_index = SalesIndex{}; }

std::vector<ItemPos> partner_open_lines(const State& state, std::string_view bp) {
  const RecordList<JDoc>& journal = state.journal;
  const size_t covered = usable(journal, state.journal_index, entry_key);
  std::vector<ItemPos> out;
  if (bp.empty()) return out;
  from_layers(state.journal_index, covered, &JournalLayer::open_lines, bp, out);
  for (size_t e = covered; e < journal.size(); ++e) {
    const std::vector<Line>& lines = journal[e].lines;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].bp == bp) out.push_back({e, i});
    }
  }
  return out;
}

std::vector<size_t> named_entries(const State& state, std::string_view company,
                                  std::string_view name) {
  const RecordList<JDoc>& journal = state.journal;
  const size_t covered = usable(journal, state.journal_index, entry_key);
  std::vector<size_t> out;
  if (name.empty()) return out;
  from_layers(state.journal_index, covered, &JournalLayer::named_entries,
              company_key(company, name), out);
  for (size_t e = covered; e < journal.size(); ++e) {
    const JDoc& d = journal[e];
    if (d.company == company && (d.doc == name || d.refr == name)) out.push_back(e);
  }
  return out;
}

namespace {
// The orders an index gives under `key` and those after it of which `of` is `key`.
template <class Of>
std::vector<size_t> orders_of(const State& state, PositionsByKey SalesLayer::*map,
                              std::string_view key, Of of) {
  const size_t covered = usable(state.sos, state.sales_index, order_key);
  std::vector<size_t> out;
  from_layers(state.sales_index, covered, map, key, out);
  for (size_t i = covered; i < state.sos.size(); ++i) {
    if (of(state.sos[i]) == key) out.push_back(i);
  }
  return out;
}
}  // namespace

std::vector<size_t> unbilled_orders(const State& state, std::string_view customer) {
  return orders_of(state, &SalesLayer::unbilled, customer,
                   [](const So& so) -> const std::string& { return so.cust; });
}

std::vector<size_t> undelivered_orders(const State& state, std::string_view company) {
  return orders_of(state, &SalesLayer::undelivered, company,
                   [](const So& so) -> const std::string& { return so.company; });
}

Result<void> check_indexes(const State& state) {
  if (const size_t covered = usable(state.journal, state.journal_index, entry_key)) {
    if (Result<void> r = check_contiguous(state.journal_index, "journal"); !r) return r;
    const JournalLayer all = flattened(state.journal, state.journal_index);
    const JournalLayer now = layer_of(state.journal, 0, covered);
    if (!(all.named_entries == now.named_entries) || !holds_all(all.open_lines, now.open_lines))
      return Err(fill("the journal index differs from the first {} entries of the journal",
                      std::to_string(covered)));
  }
  if (const size_t covered = usable(state.sos, state.sales_index, order_key)) {
    if (Result<void> r = check_contiguous(state.sales_index, "sales order"); !r) return r;
    const SalesLayer all = flattened(state.sos, state.sales_index);
    const SalesLayer now = layer_of(state.sos, 0, covered);
    if (!holds_all(all.unbilled, now.unbilled) || !holds_all(all.undelivered, now.undelivered))
      return Err(
          fill("the sales order index differs from the first {} orders", std::to_string(covered)));
  }
  return {};
}
