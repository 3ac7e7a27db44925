#include "model/check.h"

#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/accounts.h"
#include "model/fields.h"
#include "model/valuation.h"
#include "util/format.h"
#include "util/json_out.h"
#include "util/lang.h"

namespace {

template <class T>
concept Record = requires {
  T::kName;
};

// Whether every number of a record, its lists and its nested records is finite: one read of each
// number and no allocation, so the release build can afford it on every committed change.
struct AllFinite {
  bool ok = true;

  void visit(double v) { ok = ok && std::isfinite(v); }
  template <class T>
  void visit(const std::vector<T>& list) {
    for (size_t i = 0; i < list.size() && ok; ++i) visit(list[i]);
  }
  template <class A, class B>
  void visit(const std::pair<A, B>& p) {
    visit(p.first);
    visit(p.second);
  }
  template <class T>
  void visit(const RecordList<T>& list) {
    for (size_t i = 0; i < list.size() && ok; ++i) visit(list[i]);
  }
  // Only the items of `after` that do not stand in a chunk it shares with `before`: what a change
  // copied is what it may have written.
  template <class T>
  void visit_changed(const RecordList<T>& before, const RecordList<T>& after) {
    bool aligned =
        after.dropped() >= before.dropped() && after.dropped() - before.dropped() <= before.size();
    if (!aligned) return visit(after);
    size_t i = after.next_unshared(before, 0);
    while (i < after.size() && ok) {
      visit(after[i]);
      ++i;
      if ((after.dropped() + i) % RecordList<T>::kChunk == 0) i = after.next_unshared(before, i);
    }
  }
  template <Record R>
  void visit(const R& r) {
    R::fields(r, [&]<size_t N>(const char(&)[N], const auto& field) {
      if constexpr (std::is_same_v<std::decay_t<decltype(field)>, double> ||
                    is_vector<std::decay_t<decltype(field)>>::value ||
                    is_record_list<std::decay_t<decltype(field)>>::value ||
                    Record<std::decay_t<decltype(field)>>) {
        if (ok) visit(field);
      }
    });
  }
  template <class T>
  void visit(const T&) {}
};

// The same walk naming the path of the first number that is not finite, for the message; it
// builds a text per step, so it runs only once the quick walk has found one.
struct FiniteCheck {
  std::string where;

  void visit(std::string_view path, double v) {
    if (where.empty() && !std::isfinite(v)) where = std::string(path);
  }
  template <class T>
  void visit(std::string_view path, const std::vector<T>& list) {
    for (size_t i = 0; i < list.size() && where.empty(); ++i)
      visit(std::string(path) + "[" + std::to_string(i) + "]", list[i]);
  }
  template <class T>
  void visit(std::string_view path, const RecordList<T>& list) {
    for (size_t i = 0; i < list.size() && where.empty(); ++i)
      visit(std::string(path) + "[" + std::to_string(i) + "]", list[i]);
  }
  template <class A, class B>
  void visit(std::string_view path, const std::pair<A, B>& p) {
    visit(path, p.first);
    visit(path, p.second);
  }
  template <Record R>
  void visit(std::string_view path, const R& r) {
    R::fields(r, [&]<size_t N>(const char(&key)[N], const auto& field) {
      if (!where.empty()) return;
      if constexpr (std::is_same_v<std::decay_t<decltype(field)>, double> ||
                    is_vector<std::decay_t<decltype(field)>>::value ||
                    is_record_list<std::decay_t<decltype(field)>>::value ||
                    Record<std::decay_t<decltype(field)>>) {
        visit(std::string(path) + "." + key, field);
      }
    });
  }
  template <class T>
  void visit(std::string_view, const T&) {}
};

// A partner's open items equal its balance at every key date exactly when no item was cleared
// before it was posted and the items of one company, partner and kind cleared on each day add up
// to 0: at a key date the two differ by what was cleared on or before it.
Result<void> check_clearing(const State& s) {
  std::map<std::string_view, std::string_view> kind_of;
  for (const GlAccount& a : s.gl) {
    if (a.recon == "AP" || a.recon == "AR") kind_of.try_emplace(a.id, a.recon);
  }
  using Day = std::tuple<std::string_view, std::string_view, std::string_view, std::string_view>;
  std::map<Day, double> cleared;
  for (const JDoc& e : s.journal) {
    for (size_t i = 0; i < e.lines.size(); ++i) {
      const Line& l = e.lines[i];
      if (l.bp.empty() || l.clr.empty()) continue;
      auto kind = kind_of.find(l.gl);
      if (kind == kind_of.end()) continue;
      if (l.clr_date < e.pdate) {
        return Err(fill(
            "line {} of journal entry {}/{} of {} is cleared on {}, before its "
            "posting date {}",
            std::to_string(i + 1), e.company, e.doc, std::to_string(e.year), l.clr_date, e.pdate));
      }
      cleared[{e.company, l.bp, kind->second, l.clr_date}] += l.amt;
    }
  }
  for (const auto& [day, sum] : cleared) {
    const auto& [company, bp, kind, date] = day;
    if (std::fabs(sum) >= 0.005) {
      return Err(fill("the {} items of partner {} in company {} cleared on {} add up to {}", kind,
                      bp, company, date, std::to_string(sum)));
    }
  }
  return {};
}

std::string cents(double v) { return json_number_text(round_cents(v)); }

Result<void> check_inventory(const State& s) {
  std::map<std::string, double> booked;
  for (const JDoc& e : s.journal) {
    if (!e.ledger.empty()) continue;
    for (const Line& l : e.lines) {
      if (is_inventory_account(l.gl)) booked[e.company] += l.amt;
    }
  }
  std::map<std::string, std::string, std::less<>> owner;       // plant -> company
  std::map<std::pair<std::string, std::string>, double> held;  // (material, company) -> qty
  for (const Stock& st : s.stock) {
    auto [at, added] = owner.try_emplace(st.plant);
    if (added) at->second = plant_company(s, st.plant);
    held[{st.mat, at->second}] += st.qty;
  }
  std::set<std::string_view> seen;
  for (const Company& c : s.companies) {
    if (!seen.insert(c.code).second) continue;
    double worth = 0.0;
    std::set<std::string_view> materials;
    for (const Material& m : s.materials) {
      if (!materials.insert(m.id).second) continue;
      const auto at = held.find({m.id, c.code});
      const double qty = at == held.end() ? 0.0 : round_qty(at->second);
      const double value = stock_value(m, c.code, qty);
      if (qty == 0 && std::fabs(value) >= 0.005)
        return Err(fill("material {} has no stock in company {} but is worth {} there", m.id,
                        c.code, cents(value)));
      worth += value;
    }
    if (std::fabs(booked[c.code] - worth) >= 0.005)
      return Err(fill("the inventory accounts of company {} hold {}, its stock is worth {}", c.code,
                      cents(booked[c.code]), cents(worth)));
  }
  return {};
}

// A line's cost objects belong to its entry's company, and so does the stock of a movement for an
// order: the company of each cost center, order and plant is looked up once, so the walk costs
// one map lookup per assigned line or item.
Result<void> check_cost_object_companies(const State& s) {
  std::map<std::string_view, std::string_view> owner;
  for (const CostCenter& c : s.ccs) owner.emplace(c.id, c.company);
  std::map<std::string_view, std::string_view> order_owner;
  for (const Order& o : s.orders) order_owner.emplace(o.id, o.company);
  auto foreign = [&](const std::map<std::string_view, std::string_view>& of, const std::string& id,
                     const std::string& company) {
    if (id.empty()) return false;
    auto it = of.find(id);
    return it != of.end() && !it->second.empty() && it->second != company;
  };
  for (const JDoc& e : s.journal) {
    for (const Line& l : e.lines) {
      const bool cc = foreign(owner, l.cc, e.company);
      if (cc || foreign(order_owner, l.order, e.company)) {
        return Err(fill("journal entry {}/{} of {} posts on {} of another company", e.company,
                        e.doc, std::to_string(e.year), cc ? l.cc : l.order));
      }
    }
  }
  // The stock a movement for an order moves is in a plant of the order's company.
  std::map<std::string_view, std::string> plant_owner;
  for (const MatDoc& m : s.matdocs) {
    for (const MdItem& it : m.items) {
      if (it.order.empty() || it.plant.empty()) continue;
      auto [at, added] = plant_owner.try_emplace(it.plant);
      if (added) at->second = plant_company(s, it.plant);
      if (foreign(order_owner, it.order, at->second)) {
        return Err(
            fill("material document {} of {} moves stock of plant {} for order {} of "
                 "another company",
                 m.id, std::to_string(m.year), it.plant, it.order));
      }
    }
  }
  return {};
}

// What is sold and what stock is worth is never below 0: an order item's net and tax, a billing
// document's, and each company's moving average price and stock value of a material.
Result<void> check_not_negative(const State& s) {
  for (const So& so : s.sos) {
    for (const SoItem& it : so.items) {
      if (it.net < 0 || it.tax < 0)
        return Err(fill("sales order {} item {} is worth less than 0", so.id, it.item));
    }
  }
  for (const Bill& b : s.bills) {
    if (b.net < 0 || b.tax < 0) return Err(fill("billing document {} is below 0", b.id));
  }
  for (const Material& m : s.materials) {
    if (m.map < 0) return Err(fill("material {} has a moving average price below 0", m.id));
    for (const MatVal& v : m.vals) {
      if (v.map < 0 || v.value < 0)
        return Err(fill("material {} is valued below 0 in company {}", m.id, v.company));
    }
  }
  return {};
}

}  // namespace

Result<void> check_numbers_finite(const State& s) {
  AllFinite quick;
  quick.visit(s);
  if (quick.ok) return {};
  FiniteCheck finite;
  finite.visit("state", s);
  return Err(fill("{} is not a finite number", finite.where));
}

Result<void> check_change_finite(const State& before, const State& after) {
  AllFinite quick;
  std::vector<const void*> old_fields;
  State::fields(before, [&](std::string_view, const auto& field) { old_fields.push_back(&field); });
  size_t k = 0;
  State::fields(after, [&](std::string_view, const auto& field) {
    using F = std::decay_t<decltype(field)>;
    const F& old = *static_cast<const F*>(old_fields[k++]);
    if constexpr (is_record_list<F>::value) {
      if (quick.ok) quick.visit_changed(old, field);
    } else if constexpr (std::is_same_v<F, double> || is_vector<F>::value || Record<F>) {
      if (quick.ok) quick.visit(field);
    }
  });
  if (quick.ok) return {};
  return check_numbers_finite(after);
}

Result<void> check_state(const State& s) {
  if (Result<void> finite = check_numbers_finite(s); !finite) return finite;

  std::set<std::string> seen;
  for (const JDoc& e : s.journal) {
    std::string year = std::to_string(e.year);
    std::string ref = fill("journal entry {}/{} of {}", e.company, e.doc, year);
    double sum = 0.0;
    double sum_dc = 0.0;
    for (const Line& l : e.lines) {
      sum += l.amt;
      sum_dc += l.amt_dc;
    }
    if (std::fabs(sum) >= 0.005)
      return Err(fill("{} does not balance: {}", ref, std::to_string(sum)));
    if (std::fabs(sum_dc) >= 0.005)
      return Err(fill("{} does not balance in {}: {}", ref, e.curr, std::to_string(sum_dc)));
    // Hand-made data sets may hold entries without a number; only numbers can collide.
    if (e.doc.empty()) continue;
    if (!seen.insert(fill("{}/{}/{}", e.company, year, e.doc)).second)
      return Err(fill("{} is there twice", ref));
    uint64_t number = 0;
    auto [end, ec] = std::from_chars(e.doc.data(), e.doc.data() + e.doc.size(), number);
    if (ec != std::errc() || end != e.doc.data() + e.doc.size()) continue;
    const uint64_t* range = s.numbers.get(fill("JE/{}/{}/{}", e.company, year, e.typ));
    if (range == nullptr || number > *range)
      return Err(fill("{} lies above the counter of its range", ref));
  }
  if (Result<void> clearing = check_clearing(s); !clearing) return clearing;
  if (Result<void> stock = check_inventory(s); !stock) return stock;
  if (Result<void> r = check_cost_object_companies(s); !r) return r;
  if (Result<void> r = check_not_negative(s); !r) return r;
  return check_indexes(s);
}
