// The tables below are the simulated company's catalogue, its business partners and its staff.
// The generated partners and the employees' pay are the only values drawn, 12 * volume + 5 draws
// in a fixed order; everything else is the same for every simulated client, so a VAT number, for
// one, follows from the partner's name and country alone.
#include "seed/sim_master_data.h"

#include <algorithm>
#include <iterator>

#include "co/cost_estimate.h"
#include "model/lookups.h"
#include "util/dates.h"
#include "util/hash.h"
#include "util/lang.h"
#include "util/text.h"

namespace {

// A row keeps both descriptions because the language is only known when the seeding runs;
// lang_text then picks one, and nothing else in the row depends on the language.
struct MaterialRow {
  std::string_view id, desc_it, desc_en, mtype, uom, price_ctrl;
  double std_price, sales;
  std::string_view vclass, pc;
};
// The finished goods start at a standard price of 0: their cost estimate prices them below.
constexpr MaterialRow kMaterials[] = {
    {"RM101", "Lamiera acciaio inox", "Stainless steel sheet", "ROH", "KG", "V", 4.2, 0, "3000",
     "YB110"},
    {"RM102", "Motore elettrico 0,5 kW", "Electric motor 0.5 kW", "ROH", "PC", "V", 38, 0, "3000",
     "YB110"},
    {"RM103", "Scheda di controllo", "Control board", "ROH", "PC", "V", 22.5, 0, "3000", "YB110"},
    {"RM104", "Imballo in cartone", "Cardboard packaging", "ROH", "PC", "V", 1.8, 0, "3000",
     "YB110"},
    {"FG201", "Ventilatore industriale VX-500", "Industrial fan VX-500", "FERT", "PC", "S", 0, 349,
     "7920", "YB110"},
    {"FG202", "Purificatore d'aria PX-300", "Air purifier PX-300", "FERT", "PC", "S", 0, 549,
     "7920", "YB110"},
    {"TG301", "Filtro HEPA di ricambio", "HEPA replacement filter", "HAWA", "PC", "V", 12, 39.9,
     "3100", "YB120"},
    {"TG302", "Kit manutenzione", "Maintenance kit", "HAWA", "PC", "V", 18, 69, "3100", "YB120"},
};

struct RtOpRow {
  std::string_view mat, op, text_it, text_en, act;
  double hrs;
};
// The rows of one material must stand together and in the order of their operations, since the
// seeding opens a new routing whenever the material changes from one row to the next.
constexpr RtOpRow kRoutingOps[] = {
    {"FG201", "0010", "Assemblaggio", "Assembly", "LAB", 1.5},
    {"FG201", "0020", "Collaudo", "Testing", "MAC", 0.5},
    {"FG202", "0010", "Assemblaggio", "Assembly", "LAB", 2},
    {"FG202", "0020", "Collaudo", "Testing", "MAC", 0.75},
};

// An empty country stands for the first company's.
struct PartnerRow {
  std::string_view id, name;
  bool cust, supp;
  std::string_view country, city;
  // Payment terms in days: the group invoices add a customer's terms to the day number of the
  // posting to get the day the money is due.
  int64_t terms;
  double credit_limit, discount;
};
// The periodic and opening transactions name some of these partners by their literal number, such
// as 10100005 to 10100008 for the recurring invoices and 10100006 for the opening assets, so a
// number changed here has to change there too.
constexpr PartnerRow kNamedPartners[] = {
    {"10100001", "Acciaierie Lombarde S.p.A.", false, true, "", "Brescia", 60, 0, 0},
    {"10100002", "ElettroMotori Veneto S.r.l.", false, true, "", "Vicenza", 30, 0, 0},
    {"10100003", "Circuiti Italia S.r.l.", false, true, "", "Torino", 30, 0, 0},
    {"10100004", "Cartotecnica Romana S.r.l.", false, true, "", "Roma", 30, 0, 0},
    {"10100005", "Office Point S.r.l.", false, true, "", "Milano", 30, 0, 0},
    {"10100006", "TechService Consulting S.r.l.", false, true, "", "Bologna", 30, 0, 0},
    {"10100007", "Immobiliare Tiburtina S.p.A.", false, true, "", "Roma", 15, 0, 0},
    {"10100008", "Energia Centro S.p.A.", false, true, "", "Roma", 30, 0, 0},
    {"10100009", "Filtri Europa GmbH", false, true, "DE", "München", 45, 0, 0},
    {"10200001", "Pallastri Impianti S.r.l.", true, false, "", "Napoli", 30, 150000, 0},
    {"10200002", "Clima Nord S.p.A.", true, false, "", "Milano", 60, 250000, 3},
    {"10200003", "Hotel Capoventi S.r.l.", true, false, "", "Firenze", 30, 40000, 0},
    {"10200004", "Ospedale Poggiofiore", true, false, "", "Roma", 90, 400000, 5},
    {"10200005", "Ferramenta Morlacco S.n.c.", true, false, "", "Bari", 30, 25000, 0},
    {"10200006", "Air Solutions France SARL", true, false, "FR", "Lyon", 45, 120000, 2},
    {"10200007", "Studio Pezzolato Associati", true, true, "", "Pescara", 30, 30000, 0},
};

// The draws below repeat the sizes of these word, city, terms and limit tables as literals, so a
// table that grows or shrinks needs its bound changed with it. A new bound also changes the
// partners drawn.
constexpr std::string_view kFirstWords[] = {"Nova",  "Delta", "Alfa", "Prima", "Euro",   "Sole",
                                            "Vento", "Monte", "Lago", "Faro",  "Stella", "Ponte"};
constexpr std::string_view kSecondWords[] = {"Impianti",  "Servizi", "Clima",   "Tecnica",
                                             "Forniture", "Sistemi", "Ricambi", "Logistica"};
constexpr std::string_view kCities[] = {"Roma",    "Milano",  "Torino",   "Napoli",
                                        "Bologna", "Genova",  "Verona",   "Padova",
                                        "Ancona",  "Perugia", "Cagliari", "Palermo"};
constexpr int64_t kTerms[] = {30, 60, 90};
constexpr double kCreditLimits[] = {0, 60000, 150000};

// The position of a name decides its personnel number and its cost centre, so reordering the table
// moves people between departments.
constexpr std::string_view kEmployeeNames[] = {
    "Ettore Pallastri",   "Rosalba Morlacco",    "Arnaldo Pezzolato", "Marisa Dondolini",
    "Guido Tessarolo",    "Loredana Ferlandi",   "Pietro Vignoletti", "Costanza Fasolini",
    "Ruggero Lunardelli", "Donatella Zanfretta", "Ivo Tresoldi",      "Gemma Sarnelli",
    "Oreste Arcangioli",  "Nadia Rosmarini"};
// Three of ten employees work in production.
constexpr std::string_view kEmployeeCcSuffixes[] = {"1101", "1102", "1201", "1202", "1301",
                                                    "PROD", "PROD", "PROD", "1402", "1501"};

// Pads with leading zeros and never cuts: 103 at width 5 gives "00103", while a number already
// wider than the width comes back whole. The callers pass no negative number, whose sign would end
// up behind the zeros.
std::string padded(int64_t n, size_t width) {
  std::string s = std::to_string(n);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

// Prices a finished good from its bill of materials and routing; a failing estimate leaves the
// price at 0, as the material was made.
void price_from_estimate(State& state, std::string_view id, int32_t year) {
  Result<CostEstimate> est = cost_estimate(state, id, year);
  if (!est) return;
  if (Material* m = find_mut<Material>(state, id)) m->std = m->map = est->unit_cost;
}

}  // namespace

// The standard price goes into both price fields, so a material starts with the two in agreement;
// price_from_estimate keeps them equal when it overwrites them.
Material new_sim_material(std::string id, std::string desc, std::string mtype, std::string uom,
                          std::string pc, double std_price, double sales, std::string vclass,
                          std::string price_ctrl) {
  Material m;
  m.id = std::move(id);
  m.desc = std::move(desc);
  m.mtype = std::move(mtype);
  m.uom = std::move(uom);
  m.price_ctrl = std::move(price_ctrl);
  m.std = m.map = std_price;
  m.sales = sales;
  m.vclass = std::move(vclass);
  m.pc = std::move(pc);
  return m;
}

Bp new_sim_partner(std::string id, std::string name, bool cust, bool supp, std::string country,
                   std::string city, int64_t terms, double credit_limit, double discount) {
  Bp b;
  b.id = std::move(id);
  b.cust = cust;
  b.supp = supp;
  // The remainder has at most 11 digits and is padded to exactly 11 behind the country. The hash,
  // the country and the e-mail words must be read before the moves below empty `name` and
  // `country`.
  b.vat = country + padded(static_cast<int64_t>(fnv1a64(name) % 99999999999ULL), 11);
  const std::vector<std::string> words = utf8_split_white(utf8_lower(name));
  // The documentation domain keeps a student's mail from reaching anyone.
  b.email = fill(same_text("info@{}.example"), words.empty() ? std::string("bp") : words.front());
  b.name = std::move(name);
  b.country = std::move(country);
  b.city = std::move(city);
  b.terms = terms;
  b.credit_limit = credit_limit;
  b.discount = discount;
  // These are the accounts for partners outside the group; the seeding overwrites one of them on
  // each of the two group partners.
  b.recon_ar = "12100000";
  b.recon_ap = "21100000";
  b.risk = "B";
  return b;
}

void seed_sim_master_data(State& state, Lang lang, SimRng& rng, int volume) {
  // Plant, country and cost centres all come from the first company, so without one the state
  // stays untouched and nothing is drawn.
  if (state.companies.empty()) return;
  const Company first = state.companies.front();

  state.materials.clear();
  for (const MaterialRow& r : kMaterials) {
    state.materials.push_back(
        new_sim_material(std::string(r.id), lang_text(lang, r.desc_it, r.desc_en),
                         std::string(r.mtype), std::string(r.uom), std::string(r.pc), r.std_price,
                         r.sales, std::string(r.vclass), std::string(r.price_ctrl)));
  }

  state.boms = {
      {"FG201", first.plant, {{"RM101", 3.5}, {"RM102", 1}, {"RM103", 1}, {"RM104", 1}}},
      {"FG202",
       first.plant,
       {{"RM101", 2}, {"RM102", 1}, {"RM103", 2}, {"RM104", 1}, {"TG301", 1}}},
  };

  state.routings.clear();
  for (const RtOpRow& r : kRoutingOps) {
    // The first FG201 row opens a routing and the second joins it; the first FG202 row differs
    // from the last routing's material and opens the next, which leaves two routings of two
    // operations each.
    if (state.routings.empty() || state.routings.back().mat != r.mat) {
      state.routings.push_back({std::string(r.mat), first.plant, {}});
    }
    state.routings.mut_back().ops.push_back({std::string(r.op),
                                             lang_text(lang, r.text_it, r.text_en),
                                             first.code + "PROD", std::string(r.act), r.hrs});
  }

  // The estimates need the materials, bills of materials and routings already in the state, so
  // they come after all three. For FG201 the listed components come to 14.70 + 38 + 22.50 + 1.80 =
  // 77.00, before its 2 routing hours.
  const int32_t year = year_of_date(state.created);
  price_from_estimate(state, "FG201", year);
  price_from_estimate(state, "FG202", year);

  // The partners are gathered apart and replace the old list in one step at the end, once all of
  // them carry the creation date.
  std::vector<Bp> bps;
  for (const PartnerRow& r : kNamedPartners) {
    bps.push_back(new_sim_partner(std::string(r.id), std::string(r.name), r.cust, r.supp,
                                  r.country.empty() ? first.country : std::string(r.country),
                                  std::string(r.city), r.terms, r.credit_limit, r.discount));
  }
  for (int i = 0; i < 2 * volume; ++i) {
    // Each draw is its own statement because C++ leaves the order of evaluating function arguments
    // open; drawn inside the call, the same seed could give different partners.
    const std::string_view w1 = kFirstWords[draw_below(rng, 12)];
    const std::string_view w2 = kSecondWords[draw_below(rng, 8)];
    const std::string_view city = kCities[draw_below(rng, 12)];
    const int64_t terms = kTerms[draw_below(rng, 3)];
    // A limit is drawn for suppliers as well, which keeps it at five draws per partner whatever
    // its role.
    const double limit = kCreditLimits[draw_below(rng, 3)];
    // Every third partner from the first on is a supplier. The counter runs across both number
    // series: i = 0 gives supplier 10100100, i = 1 customer 10200101, i = 3 supplier 10100103. Two
    // partners may draw the same name, and then only the number is sure to tell them apart.
    const bool supplier = i % 3 == 0;
    bps.push_back(new_sim_partner((supplier ? "101" : "102") + padded(100 + i, 5),
                                  fill("{} {} S.r.l.", w1, w2), !supplier, supplier, first.country,
                                  std::string(city), terms, limit, 0));
  }
  if (state.companies.size() >= 2) {
    const Company& second = state.companies[1];
    // The group pair mirrors one relation: the second company is a customer in the first one's
    // books, and the first a supplier in the second one's. The monthly group fee is posted to
    // these two numbers, on reconciliation accounts of their own.
    Bp ic_customer = new_sim_partner("10900001", second.name, true, false, second.country,
                                     second.city, 30, 0, 0);
    ic_customer.partner = second.code;
    ic_customer.recon_ar = "12110000";
    Bp ic_supplier =
        new_sim_partner("10900002", first.name, false, true, first.country, first.city, 30, 0, 0);
    ic_supplier.partner = first.code;
    ic_supplier.recon_ap = "21110000";
    bps.push_back(std::move(ic_customer));
    bps.push_back(std::move(ic_supplier));
    // This customer and the supplier after it are the outside partners of the second company's
    // monthly consulting and facility invoices, which refer to them by number.
    bps.push_back(new_sim_partner("10200901", "Midwest Climate Corp.", true, false, second.country,
                                  "Detroit", 30, 0, 0));
    bps.push_back(new_sim_partner("10100901", "Lakeside Facility Services LLC", false, true,
                                  second.country, "Chicago", 30, 0, 0));
  }
  for (Bp& b : bps) b.created = state.created;
  state.bps = std::move(bps);

  // The name table holds 14 names: enough for volume 4, the largest.
  const int employees = std::min<int>(5 + 2 * volume, std::size(kEmployeeNames));
  for (int i = 0; i < employees; ++i) {
    Employee e;
    e.pernr = std::to_string(50000001 + i);
    e.name = std::string(kEmployeeNames[i]);
    // The suffixes repeat after ten employees, so the eleventh is back in 1101. With volume 0
    // there are five employees and none of them reaches a PROD entry.
    e.cc = e.orgunit = first.code + std::string(kEmployeeCcSuffixes[i % 10]);
    e.company = first.code;
    // Worked out in whole cents and divided last: a draw of 0 gives 1900.00, each step adds 100.00
    // and the highest draw, 12, gives 3100.00.
    e.gross = static_cast<double>(draw_below(rng, 13) * 10000 + 190000) / 100.0;
    e.start = fill("{}-01-01", std::to_string(year - 2));
    e.active = true;
    state.employees.push_back(std::move(e));
  }

  // Starting from an empty employee list, volume 4 makes 13 employees, numbered 50000001 to
  // 50000013, and the range then stands at 50000013, the last number used. The other ranges are
  // set above the numbers seeded in their series, as MAT/RM at 200 is above RM104.
  state.numbers["PERNR"] = 50000000 + state.employees.size();
  state.numbers["BP"] = 10300000;
  state.numbers["MAT/RM"] = 200;
  state.numbers["MAT/FG"] = 300;
  state.numbers["MAT/TG"] = 400;
  state.numbers["MAT/SG"] = 500;
}
