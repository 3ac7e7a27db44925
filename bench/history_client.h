// Client 100 with its history repeated over earlier years, for the benchmarks of a client far
// larger than a course needs: each copy of the documents (journal entries, material documents,
// requisitions, purchase and sales orders, deliveries, billing documents) dated that many years
// earlier, oldest first, before client 100's own; its master data, stock and counters are client
// 100's. Journal entries and material documents keep their numbers, which start again every year;
// the other documents' numbers, and the references to them, take a suffix of their year's copy.
// What the copies left open is settled as the years since would have settled it: their items
// cleared, orders received, invoiced, delivered and billed, deliveries issued, so that the copies
// change no open item, promised quantity or credit exposure of today.
#pragma once

#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "model/accounts.h"
#include "model/fields.h"
#include "model/state.h"

namespace history {

// "YYYY-MM-DD" `years` earlier (the 29th of February becomes the 28th); any other text as it is.
inline std::string earlier(const std::string& date, int years) {
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return date;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (date[i] < '0' || date[i] > '9') return date;
  std::string out = std::to_string(std::stoi(date.substr(0, 4)) - years) + date.substr(4);
  if (out.size() == 10 && out.substr(5) == "02-29") out[9] = '8';
  return out;
}

// Every date of a record and of its items, and every year it holds, `years` earlier.
template <class T>
void shift(T& v, int years) {
  T::fields(v, [&](std::string_view key, auto& field) {
    using F = std::decay_t<decltype(field)>;
    if constexpr (std::is_same_v<F, std::string>) {
      field = earlier(field, years);
    } else if constexpr (std::is_same_v<F, int32_t>) {
      if (field != 0 && (key == "year" || key.ends_with("_year"))) field -= years;
    } else if constexpr (is_vector<F>::value) {
      if constexpr (!std::is_same_v<typename F::value_type, std::string>)
        for (auto& item : field) shift(item, years);
    }
  });
}

// The numbers of the documents that are numbered once for all years, and their copies' names.
struct Names {
  std::set<std::string, std::less<>> ids;
  std::string suffix;
  void rename(std::string& id) const {
    if (ids.contains(id)) {
      id += suffix;
      return;
    }
    // A GR/IR reference, "order/item".
    const size_t slash = id.find('/');
    if (slash != std::string::npos && ids.contains(std::string_view(id).substr(0, slash)))
      id.insert(slash, suffix);
  }
};

inline State with_history(const State& base, int years) {
  Names names;
  for (const Pr& r : base.prs) names.ids.insert(r.id);
  for (const Po& r : base.pos) names.ids.insert(r.id);
  for (const So& r : base.sos) names.ids.insert(r.id);
  for (const Dlv& r : base.dlvs) names.ids.insert(r.id);
  for (const Bill& r : base.bills) names.ids.insert(r.id);
  State s = base;
  std::vector<JDoc> journal;
  std::vector<MatDoc> matdocs;
  std::vector<Pr> prs;
  std::vector<Po> pos;
  std::vector<So> sos;
  std::vector<Dlv> dlvs;
  std::vector<Bill> bills;
  for (int k = years; k >= 1; --k) {
    names.suffix = "H" + std::to_string(k);
    // Each record of `list`, `k` years earlier, made what the years since made it by `fix`.
    auto copy = [&](const auto& list, auto& out, auto fix) {
      for (auto r : list) {
        shift(r, k);
        fix(r);
        out.push_back(std::move(r));
      }
    };
    copy(base.journal, journal, [&](JDoc& e) {
      names.rename(e.refr);
      for (Line& l : e.lines) {
        names.rename(l.refdoc);
        if (l.clr.empty() && (!l.bp.empty() || l.gl == kGrIrClearing)) {
          l.clr = e.doc;
          l.clr_date = e.pdate;
        }
      }
    });
    copy(base.matdocs, matdocs, [&](MatDoc& m) {
      for (MdItem& it : m.items) {
        names.rename(it.po);
        names.rename(it.dlv);
      }
    });
    copy(base.prs, prs, [&](Pr& r) {
      names.rename(r.id);
      for (PrItem& it : r.items) names.rename(it.po);
    });
    copy(base.pos, pos, [&](Po& p) {
      names.rename(p.id);
      for (PoItem& it : p.items) {
        names.rename(it.pr);
        it.gr_qty = it.ir_qty = it.qty;
        it.ir_amt = it.qty * it.price;
      }
    });
    copy(base.sos, sos, [&](So& o) {
      names.rename(o.id);
      o.credit_block = false;
      for (SoItem& it : o.items) it.dlv_qty = it.bill_qty = it.qty;
    });
    copy(base.dlvs, dlvs, [&](Dlv& d) {
      for (std::string* id : {&d.id, &d.so, &d.bill}) names.rename(*id);
      if (d.pgi_doc.empty()) d.pgi_doc = "0";
    });
    copy(base.bills, bills, [&](Bill& b) {
      for (std::string* id : {&b.id, &b.dlv, &b.so}) names.rename(*id);
    });
  }
  auto joined = [](auto copies, const auto& own) {
    copies.insert(copies.end(), own.begin(), own.end());
    return copies;
  };
  s.journal = joined(std::move(journal), base.journal);
  s.matdocs = joined(std::move(matdocs), base.matdocs);
  s.prs = joined(std::move(prs), base.prs);
  s.pos = joined(std::move(pos), base.pos);
  s.sos = joined(std::move(sos), base.sos);
  s.dlvs = joined(std::move(dlvs), base.dlvs);
  s.bills = joined(std::move(bills), base.bills);
  return s;
}

}  // namespace history
