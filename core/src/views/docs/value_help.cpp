// Each type's list is built in its own order and passed entry by entry through one collector,
// which keeps the entries that match the query and stops taking them at the cap. Matching each
// entry as it is made gives the same answer as building the whole list first and filtering it,
// and lets a long list stop early. Nothing is cached: every call reads the State it is given.
//
// A list offers first what its fields take. A record that no field of the type can take is left
// out (a delivery's goods issue for MBST, a paid invoice for VF11); one that some of them refuse
// (a blocked supplier, which FBL1N still lists but FB60 and ME21N refuse; a finished good
// without bill of materials, which CS01 is there to give one) comes after all the others, with
// the reason after its text. A form that names its transaction gets only what that one takes
// where the type's fields take different records (VL02N the deliveries to issue, VF01 those to
// bill).
#include "docs/value_help.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "docs/fixed_lists.h"
#include "docs/list_order.h"
#include "fi/reversals.h"
#include "mm/cancellation.h"
#include "model/lookups.h"
#include "model/references.h"
#include "sd/sales_orders.h"
#include "tx/roles.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/text.h"

namespace {

using nlohmann::json;

constexpr size_t kMaxEntries = 200;

struct Collector {
  std::string query;    // lower-cased
  std::string_view tx;  // the transaction of the form asking, empty when it names none
  json out = json::array();

  bool full() const { return out.size() >= kMaxEntries; }
  void add(std::string key, std::string text) {
    ValueHelpItem item{std::move(key), std::move(text)};
    if (full() || !vh_match_query(query, item)) return;
    out.push_back({{"k", std::move(item.k)}, {"t", std::move(item.t)}});
  }
};

constexpr auto kAll = [](const auto&) { return true; };
constexpr auto kNoneRefused = [](const auto&) { return std::string(); };

// The records of `list` that `keep` accepts, in list order or newest first, each made into an
// entry by `entry`: first those for which `refused` gives no reason, then the others, each with
// its reason after its text.
template <class Rec, class Keep, class Entry, class Refused = decltype(kNoneRefused)>
void entries(Collector& c, const RecordList<Rec>& list, bool newest_first, Keep keep, Entry entry,
             Refused refused = kNoneRefused) {
  // Each reason is found once: some are a transaction's checks worked out in full.
  std::vector<std::pair<const Rec*, std::string>> refused_ones;
  for (size_t i = 0; i < list.size() && !c.full(); ++i) {
    const Rec& r = list[newest_first ? list.size() - 1 - i : i];
    if (!keep(r)) continue;
    if (std::string reason = refused(r); !reason.empty()) {
      refused_ones.emplace_back(&r, std::move(reason));
      continue;
    }
    ValueHelpItem e = entry(r);
    c.add(std::move(e.k), std::move(e.t));
  }
  for (auto& [r, reason] : refused_ones) {
    if (c.full()) return;
    ValueHelpItem e = entry(*r);
    c.add(std::move(e.k), fill("{} \u2013 {}", e.t, reason));
  }
}

// A partner that every posting refuses, though a report lists it.
std::string blocked_partner(const Bp& b) {
  return b.blocked ? lang_text("bloccato", "blocked") : std::string();
}

template <class Rec>
ValueHelpItem id_name(const Rec& r) {
  return {r.id, r.name};
}
template <class Rec>
ValueHelpItem id_text(const Rec& r) {
  return {r.id, r.text};
}
template <class Rec>
ValueHelpItem id_desc(const Rec& r) {
  return {r.id, r.desc};
}

// What a funds commitment still holds, in cents: nothing once consumed beyond its amount.
double open_commitment(const FmCommit& c) { return round_cents(std::max(0.0, c.amt - c.consumed)); }

void commitments(Collector& c, const State& s, std::string_view typ) {
  entries(
      c, s.commits, kListOrder,
      [&](const FmCommit& f) { return f.typ == typ && !f.closed && open_commitment(f) > 0; },
      [](const FmCommit& f) -> ValueHelpItem {
        return {f.id, fill("{}/{} {}", f.fc, f.ci, format_amount(open_commitment(f)))};
      });
}

// A blocked account takes no posting; the line-item report still lists it.
void g_l_accounts(Collector& c, const State& s, bool (*keep)(const GlAccount&)) {
  entries(c, s.gl, kListOrder, keep, id_text<GlAccount>, [](const GlAccount& a) {
    return a.blocked ? lang_text("bloccato", "blocked") : std::string();
  });
}

void co(Collector& c, const State& s) {
  entries(c, s.companies, kListOrder, kAll, [](const Company& co) -> ValueHelpItem {
    return {co.code, fill("{} ({})", co.name, co.curr)};
  });
}

// The accounts a manual journal entry may name on a line: not a reconciliation account, not a
// secondary cost element, not the GR/IR clearing account and not a tax account.
void gl(Collector& c, const State& s) {
  g_l_accounts(c, s, [](const GlAccount& a) {
    return a.recon.empty() && a.typ != "SEC" && a.id != "21700000" && a.group != "TAX";
  });
}

// The partners by id, looked up in one index built once: a scan of the partners per order would
// make a long list of orders quadratic.
std::map<std::string_view, const Bp*> partner_index(const State& s, bool wanted) {
  std::map<std::string_view, const Bp*> partners;
  if (wanted) {
    for (const Bp& b : s.bps) partners.emplace(b.id, &b);
  }
  return partners;
}

const Bp* partner_of(const std::map<std::string_view, const Bp*>& partners, std::string_view id) {
  auto it = partners.find(id);
  return it == partners.end() ? nullptr : it->second;
}

template <class Item>
bool any_item(const std::vector<Item>& items, double (*left)(const Item&)) {
  for (const Item& it : items) {
    if (round_qty(left(it)) > 0) return true;
  }
  return false;
}

// MIGO receives what an order has not received yet, MIRO invoices what it has received and not
// invoiced, and refuses a blocked supplier; an order received and invoiced in full is done.
void po(Collector& c, const State& s) {
  const auto partners = partner_index(s, !s.pos.empty());
  const auto to_receive = [](const Po& p) {
    return any_item<PoItem>(p.items, [](const PoItem& i) { return i.qty - i.gr_qty; });
  };
  const auto to_invoice = [](const Po& p) {
    return any_item<PoItem>(p.items, [](const PoItem& i) { return i.gr_qty - i.ir_qty; });
  };
  entries(
      c, s.pos, kNewestFirst,
      [&](const Po& p) {
        if (c.tx == "MIGO") return to_receive(p);
        if (c.tx == "MIRO") return to_invoice(p);
        return to_receive(p) || to_invoice(p);
      },
      [&](const Po& p) -> ValueHelpItem {
        const Bp* supplier = partner_of(partners, p.supp);
        return {p.id, fill("{} {}", p.supp, supplier == nullptr ? "" : supplier->name)};
      },
      [&](const Po& p) {
        const Bp* supplier = partner_of(partners, p.supp);
        if (c.tx == "MIGO" || supplier == nullptr) return std::string();
        return blocked_partner(*supplier);
      });
}

void pr(Collector& c, const State& s) {
  entries(
      c, s.prs, kNewestFirst,
      [](const Pr& p) {
        for (const PrItem& i : p.items)
          if (i.po.empty()) return true;
        return false;
      },
      [](const Pr& p) -> ValueHelpItem {
        std::string text;
        for (size_t i = 0; i < p.items.size(); ++i) {
          if (i > 0) text += ", ";
          text += p.items[i].text;
        }
        return {p.id, std::move(text)};
      });
}

// VL01N delivers what an order has not delivered yet, and refuses an order blocked for credit
// (until VKM1 releases it) or of a blocked customer; VKM1 takes the credit-blocked orders. An
// order delivered in full and not blocked is taken by neither.
void so(Collector& c, const State& s) {
  const auto partners = partner_index(s, !s.sos.empty());
  const auto to_deliver = [](const So& o) {
    return any_item<SoItem>(o.items, [](const SoItem& i) { return i.qty - i.dlv_qty; });
  };
  entries(
      c, s.sos, kNewestFirst,
      [&](const So& o) {
        if (c.tx == "VKM1") return o.credit_block;
        if (c.tx == "VL01N") return to_deliver(o);
        return o.credit_block || to_deliver(o);
      },
      [](const So& o) -> ValueHelpItem {
        return {o.id, fill("{} \u2013 {}", o.cust, so_status(o))};
      },
      [&](const So& o) {
        if (c.tx == "VKM1") return std::string();
        if (o.credit_block) return lang_text("da sbloccare (VKM1)", "to be released (VKM1)");
        const Bp* customer = partner_of(partners, o.cust);
        return customer == nullptr ? std::string() : blocked_partner(*customer);
      });
}

// Numbers of material documents, journal entries and assets repeat across years and companies:
// a pick writes the whole key, so that the transaction finds the row that was picked. MBST takes
// neither a cancelled document nor a delivery's goods issue, which VL09 reverses; a movement
// that its cancellation's checks refuse (stock issued since, an invoice against the receipt)
// comes last, with MBST's reason.
void md(Collector& c, const State& s) {
  entries(
      c, s.matdocs, kNewestFirst,
      [](const MatDoc& m) { return m.cancelled_by.empty() && m.mvt != "601"; },
      [](const MatDoc& m) -> ValueHelpItem {
        return {matdoc_key(m), fill("{} {}", m.mvt, m.date)};
      },
      [&](const MatDoc& m) {
        Result<void> cancellable = check_cancellation(s, m);
        return cancellable ? std::string() : cancellable.error();
      });
}

// Every year's entries, newest first, so that last year's are found by their number too. FB08
// gets those it reverses first, the others after them with its reason.
void je(Collector& c, const State& s) {
  const bool reversing = c.tx == "FB08";
  entries(
      c, s.journal, kNewestFirst, kAll,
      [](const JDoc& d) -> ValueHelpItem {
        return {entry_key(d), fill("{} {} {} {}", d.company, d.typ, d.pdate, d.text)};
      },
      [&](const JDoc& d) {
        if (!reversing) return std::string();
        Result<void> reversible = check_reversal(s, d);
        return reversible ? std::string() : reversible.error();
      });
}

void fc(Collector& c, const State& s) { entries(c, s.fcs, kListOrder, kAll, id_name<FundsCenter>); }

// Each commitment item once, in ascending byte order.
void ci(Collector& c, const State& s) {
  std::set<std::string_view> items;
  for (const GlAccount& a : s.gl) {
    if (!a.ci.empty()) items.insert(a.ci);
  }
  for (std::string_view i : items) {
    if (c.full()) return;
    c.add(std::string(i), std::string(i));
  }
}

void mat(Collector& c, const State& s) {
  entries(c, s.materials, kListOrder, kAll, [](const Material& m) -> ValueHelpItem {
    return {m.id, fill("{} [{}]", m.desc, m.mtype)};
  });
}

void ord(Collector& c, const State& s) {
  entries(
      c, s.orders, kListOrder, [](const Order& o) { return o.status != "CLSD"; },
      [](const Order& o) -> ValueHelpItem {
        return {o.id, fill("{} [{}]", o.text, o.otype)};
      });
}

void act(Collector& c, const State& s) { entries(c, s.acts, kListOrder, kAll, id_name<ActType>); }

// What a delivery waits for: its goods issue (VL02N) or its invoice (VF01).
std::string_view delivery_mark(const Dlv& d) {
  return d.pgi_doc.empty() ? "\u2013 PGI" : "\u2013 VF01";
}

// A delivery issued and billed is done: neither VL02N nor VF01 takes it.
void dlv(Collector& c, const State& s) {
  entries(
      c, s.dlvs, kNewestFirst,
      [&](const Dlv& d) {
        if (c.tx == "VL02N") return d.pgi_doc.empty();
        if (c.tx == "VF01") return !d.pgi_doc.empty() && d.bill.empty();
        return d.pgi_doc.empty() || d.bill.empty();
      },
      [](const Dlv& d) -> ValueHelpItem {
        return {d.id, fill("SO {} {}", d.so, delivery_mark(d))};
      });
}

void emp(Collector& c, const State& s) {
  entries(c, s.employees, kListOrder, kAll, [](const Employee& e) -> ValueHelpItem {
    return {e.pernr, e.name};
  });
}

void supp(Collector& c, const State& s) {
  entries(
      c, s.bps, kListOrder, [](const Bp& b) { return b.supp; }, id_name<Bp>, blocked_partner);
}

void cust(Collector& c, const State& s) {
  entries(
      c, s.bps, kListOrder, [](const Bp& b) { return b.cust; }, id_name<Bp>, blocked_partner);
}

// CO01 needs a bill of materials and a routing, CK11N the bill of materials; CS01 and CA01 are
// where a material gets them.
void fert(Collector& c, const State& s) {
  std::set<std::string_view> with_bom, with_routing;
  for (const Bom& b : s.boms) with_bom.insert(b.mat);
  for (const Routing& r : s.routings) with_routing.insert(r.mat);
  entries(
      c, s.materials, kListOrder,
      [](const Material& m) { return m.mtype == "FERT" || m.mtype == "HALB"; }, id_desc<Material>,
      [&](const Material& m) {
        std::string reason;
        if (!with_bom.contains(m.id))
          reason = lang_text("senza distinta base (CS01)", "no BOM (CS01)");
        if (!with_routing.contains(m.id)) {
          if (!reason.empty()) reason += ", ";
          reason += lang_text("senza ciclo di lavoro (CA01)", "no routing (CA01)");
        }
        return reason;
      });
}

void pord(Collector& c, const State& s) {
  entries(
      c, s.orders, kListOrder, [](const Order& o) { return o.otype == "PP" && o.status != "CLSD"; },
      [](const Order& o) -> ValueHelpItem {
        return {o.id, fill("{} [{}]", o.text, o.status)};
      });
}

void acls(Collector& c, const State& s) {
  entries(c, s.asset_classes, kListOrder, kAll, id_text<AssetClass>);
}

// VF11 cancels an invoice neither cancelled nor paid: its entry has no cleared line.
void bill(Collector& c, const State& s) {
  std::set<std::string> paid;  // "company/number/year" of entries with a cleared line
  for (const JDoc& d : s.journal) {
    for (const Line& l : d.lines) {
      if (l.clr.empty()) continue;
      paid.insert(entry_key(d));
      break;
    }
  }
  entries(
      c, s.bills, kNewestFirst,
      [&](const Bill& b) { return !b.cancelled && !paid.contains(fi_doc_key(b)); },
      [](const Bill& b) -> ValueHelpItem {
        return {b.id, fill("{} {}", b.cust, format_amount(b.net))};
      });
}

void pren(Collector& c, const State& s) { commitments(c, s, "PREN"); }
void commit(Collector& c, const State& s) { commitments(c, s, "IMP"); }

void revgl(Collector& c, const State& s) {
  g_l_accounts(c, s, [](const GlAccount& a) { return a.typ == "PL" && a.cat == "11"; });
}

void costgl(Collector& c, const State& s) {
  g_l_accounts(c, s, [](const GlAccount& a) { return a.typ == "PL" && a.cat == "1"; });
}

void bankgl(Collector& c, const State& s) {
  g_l_accounts(c, s, [](const GlAccount& a) { return a.id.compare(0, 4, "1100") == 0; });
}

void asset(Collector& c, const State& s) {
  entries(
      c, s.assets, kListOrder, [](const Asset& a) { return !a.retired; },
      [&](const Asset& a) -> ValueHelpItem {
        return {asset_key(s, a.company, a.id), a.desc};
      });
}

void cycle(Collector& c, const State& s) { entries(c, s.cycles, kListOrder, kAll, id_text<Cycle>); }

// One entry per company, so companies that share a plant give the plant twice.
void plant(Collector& c, const State& s) {
  const std::string word = lang_text("Divisione", "Plant");
  entries(c, s.companies, kListOrder, kAll, [&](const Company& co) -> ValueHelpItem {
    return {co.plant, fill("{} {}", word, co.city)};
  });
}

void roles(Collector& c, const State&) {
  for (const RoleDef& r : role_table()) c.add(std::string(r.id), lang_text(r.title_it, r.title_en));
}

void salesmat(Collector& c, const State& s) {
  entries(
      c, s.materials, kListOrder, [](const Material& m) { return m.sales > 0; }, id_desc<Material>);
}

void bp(Collector& c, const State& s) { entries(c, s.bps, kListOrder, kAll, id_name<Bp>); }
void cc(Collector& c, const State& s) { entries(c, s.ccs, kListOrder, kAll, id_name<CostCenter>); }
void pc(Collector& c, const State& s) {
  entries(c, s.pcs, kListOrder, kAll, id_name<ProfitCenter>);
}

struct DataList {
  std::string_view type;
  void (*build)(Collector&, const State&);
};

// The types whose list comes from the client's records; the others are the fixed lists.
constexpr DataList kDataLists[] = {
    {"co", co},         {"gl", gl},         {"bp", bp},
    {"cc", cc},         {"pc", pc},         {"po", po},
    {"pr", pr},         {"so", so},         {"md", md},
    {"je", je},         {"fc", fc},         {"ci", ci},
    {"mat", mat},       {"ord", ord},       {"act", act},
    {"dlv", dlv},       {"emp", emp},       {"supp", supp},
    {"cust", cust},     {"fert", fert},     {"pord", pord},
    {"acls", acls},     {"bill", bill},     {"pren", pren},
    {"revgl", revgl},   {"asset", asset},   {"cycle", cycle},
    {"plant", plant},   {"roles", roles},   {"costgl", costgl},
    {"bankgl", bankgl}, {"commit", commit}, {"salesmat", salesmat},
};

}  // namespace

bool vh_match_query(std::string_view lower_query, const ValueHelpItem& item) {
  if (lower_query.empty()) return true;
  return utf8_lower(item.k).find(lower_query) != std::string::npos ||
         utf8_lower(item.t).find(lower_query) != std::string::npos;
}

nlohmann::json value_help(const State& state, std::string_view type, std::string_view query,
                          std::string_view tx) {
  Collector c{utf8_lower(query), tx};
  for (const DataList& l : kDataLists) {
    if (l.type == type) {
      l.build(c, state);
      return std::move(c.out);
    }
  }
  for (const FixedValue& v : fixed_value_list(type))
    c.add(std::string(v.key), lang_text(v.it, v.en));
  return std::move(c.out);
}
