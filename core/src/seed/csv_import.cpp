// One function per section, called in the fixed order. Every row is worked on a copy of the
// client, kept only when all of the row's work has succeeded, so a refused row leaves nothing
// behind: no record, no entry, no number drawn. Each refused row is reported with its file (the
// section's key, which names the file the user uploaded), the line a spreadsheet shows it on, its
// key and the reason its transaction or the posting engine gave, in the request's language.
//
// What has no transaction of its own here is checked as the transaction that would post it: an
// opening balance as a G/L document (FB50) checks its line, and on a receivables or payables
// account as the invoice would check its partner (FB70, FB60); a G/L account row is FS00 itself.
#include "seed/csv_import.h"

#include <initializer_list>
#include <map>
#include <string_view>
#include <utility>

#include "engine/posting.h"
#include "model/accounts.h"
#include "model/lookups.h"
#include "registry/run.h"
#include "seed/csv.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"
#include "util/text.h"

namespace {

using nlohmann::json;

constexpr std::string_view kImportUser = "IMPORT";

// The rows of one section, each with its line.
struct Section {
  std::string_view file;
  CsvRows read;
};

struct Import {
  State& state;
  std::string today;
  std::string company;  // the first company's code, empty when the client has none
  std::string plant;    // and its plant
  std::vector<std::string> messages;
};

// A section too large to read is reported and has no rows.
Section section_of(Import& im, const json& csv, std::string_view key) {
  Section sec{key, {}};
  if (!csv.is_object()) return sec;
  auto it = csv.find(key);
  if (it == csv.end() || !it->is_string()) return sec;
  sec.read = parse_csv(it->get_ref<const std::string&>());
  if (sec.read.too_large) {
    im.messages.push_back(
        fill(lang_text("Sezione {}: più di {} righe o {} colonne, non importata",
                       "Section {}: more than {} rows or {} columns, not imported"),
             key, std::to_string(kMaxCsvRows), std::to_string(kMaxCsvColumns)));
  }
  return sec;
}

// A line of separators alone, as a spreadsheet writes for a row it once formatted: no data, so
// nothing to refuse.
bool blank_row(const json& row) {
  for (const auto& [column, value] : row.items()) {
    if (!value.get_ref<const std::string&>().empty()) return false;
  }
  return true;
}

void refuse_row(Import& im, const Section& sec, size_t i, const std::string& key,
                const std::string& why) {
  const std::string line = std::to_string(sec.read.lines[i]);
  im.messages.push_back(
      key.empty() ? fill(lang_text("{}, riga {}: {}", "{}, row {}: {}"), sec.file, line, why)
                  : fill(lang_text("{}, riga {} ({}): {}", "{}, row {} ({}): {}"), sec.file, line,
                         key, why));
}

// The row's first non-empty column of those named: what the row is known by in a message.
std::string row_key(const json& row, std::initializer_list<const char*> columns) {
  for (const char* column : columns) {
    std::string key = json_text(row, column);
    if (!key.empty()) return key;
  }
  return {};
}

// Works every row that holds anything on a copy of the client, and keeps the copy of each row
// whose work succeeded; `work` changes the State it is given and says why it refused.
template <class Work>
void import_rows(Import& im, const Section& sec, std::initializer_list<const char*> key_columns,
                 Work work) {
  for (size_t i = 0; i < sec.read.rows.size(); ++i) {
    const json& row = sec.read.rows[i];
    if (blank_row(row)) continue;
    // A text that XML cannot carry would make every later reply that shows it ill-formed.
    if (Result<void> texts = check_xml_texts(row); !texts) {
      refuse_row(im, sec, i, row_key(row, key_columns), texts.error());
      continue;
    }
    State trial = im.state;  // shares every list with the client: it costs what the row changes
    if (Result<void> done = work(trial, row); !done) {
      refuse_row(im, sec, i, row_key(row, key_columns), done.error());
      continue;
    }
    im.state = std::move(trial);
  }
}

Result<void> run_tx(const Import& im, State& s, std::string_view code, const json& params) {
  Result<TxResult> r = run_transaction_as(s, std::string(kImportUser), im.today, code, params);
  if (!r) return Err(r.error());
  return {};
}

// Whether each of these columns is empty or holds a number that can be stored, as the
// transactions read it: a row whose number is none ("1.234,56 €", "(100)") is refused with the
// file, line and reason before anything of it is made, rather than left to the transaction.
Result<void> numbers_readable(const json& row, std::initializer_list<const char*> columns) {
  for (const char* column : columns) {
    const std::string text = json_text(row, column);
    if (text.empty()) continue;
    if (Result<double> v = strict_number_text(text); !v) return Err(v.error());
  }
  return {};
}

// A column that numbers_readable has let through, as a number: 0 when empty.
double column_number(const json& row, const char* column) {
  const std::string text = json_text(row, column);
  if (text.empty()) return 0.0;
  Result<double> v = strict_number_text(text);
  return v ? *v : 0.0;
}

// The parameters of a transaction that takes its texts from the row's columns, each pair a
// parameter and the column it reads.
using ColumnMap = std::initializer_list<std::pair<const char*, const char*>>;
json params_of(const json& row, ColumnMap columns) {
  json params = json::object();
  for (const auto& [param, column] : columns) params[param] = json_text(row, column);
  return params;
}

// Accounts are created by FS00 as a user creates them, with its checks and its defaults.
void import_gl(Import& im, const Section& sec) {
  import_rows(im, sec, {"account"}, [&](State& s, const json& row) {
    return run_tx(
        im, s, "FS00",
        params_of(row, {{"id", "account"}, {"text", "text"}, {"typ", "type"}, {"recon", "recon"}}));
  });
}

void import_cost_centers(Import& im, const Section& sec) {
  import_rows(im, sec, {"id"}, [&](State& s, const json& row) {
    json params = row;
    params["company"] = im.company;
    return run_tx(im, s, "KS01", params);
  });
}

void import_partners(Import& im, const Section& sec) {
  import_rows(im, sec, {"id", "name"}, [&](State& s, const json& row) -> Result<void> {
    if (Result<void> ok = numbers_readable(row, {"terms", "credit_limit"}); !ok) return ok;
    json params = params_of(row, {{"id", "id"},
                                  {"name", "name"},
                                  {"country", "country"},
                                  {"city", "city"},
                                  {"vat", "vat"},
                                  {"terms", "terms"},
                                  {"credit_limit", "credit_limit"}});
    const std::string roles = utf8_upper(json_text(row, "roles"));
    params["cust"] = roles.find('C') != std::string::npos;
    params["supp"] = roles.find('S') != std::string::npos;
    return run_tx(im, s, "BP", params);
  });
}

void import_materials(Import& im, const Section& sec) {
  import_rows(im, sec, {"id", "desc"}, [&](State& s, const json& row) -> Result<void> {
    if (Result<void> ok = numbers_readable(row, {"price", "sales_price"}); !ok) return ok;
    return run_tx(im, s, "MM01",
                  params_of(row, {{"id", "id"},
                                  {"desc", "desc"},
                                  {"mtype", "type"},
                                  {"uom", "uom"},
                                  {"price_ctrl", "price_ctrl"},
                                  {"price", "price"},
                                  {"sales", "sales_price"}}));
  });
}

// The goods movement itself credits the migration clearing account with the stock's value.
void import_stock(Import& im, const Section& sec) {
  import_rows(im, sec, {"material"}, [&](State& s, const json& row) -> Result<void> {
    if (Result<void> ok = numbers_readable(row, {"qty", "value"}); !ok) return ok;
    json params = params_of(row, {{"material", "material"}, {"qty", "qty"}, {"value", "value"}});
    params["mvt"] = "561";
    params["plant"] = text_param(row, "plant", im.plant);
    params["sloc"] = text_param(row, "sloc", "0001");
    params["pdate"] = im.today;
    return run_tx(im, s, "MIGO", params);
  });
}

// The values an asset brings from the earlier system must be values it can have had: a cost of
// at least 0, accumulated depreciation between 0 and that cost, and a capitalization no later than
// today, which an asset that has been depreciated must name. Anything else would be taken back or
// repeated by the next depreciation run.
Result<std::string> asset_values_check(const Import& im, double acq, double accum,
                                       const std::string& cap_date) {
  if (acq < 0) {
    return Err(
        fill(lang_text("Valore di acquisizione {} negativo", "Acquisition value {} is below zero"),
             format_amount(acq)));
  }
  if (accum < 0) {
    return Err(fill(
        lang_text("Fondo ammortamento {} negativo", "Accumulated depreciation {} is below zero"),
        format_amount(accum)));
  }
  if (accum > acq) {
    return Err(fill(lang_text("Fondo ammortamento {} superiore al valore di acquisizione {}",
                              "Accumulated depreciation {} is above the acquisition value {}"),
                    format_amount(accum), format_amount(acq)));
  }
  if (cap_date.empty()) {
    if (accum > 0) {
      return Err(lang_text(
          "Data di capitalizzazione mancante: un cespite già ammortizzato è stato capitalizzato",
          "Capitalization date missing: an asset already depreciated has been capitalized"));
    }
    return im.today;
  }
  if (Result<DateParts> d = parse_date(cap_date); !d) return Err(d.error());
  if (day_number(cap_date) > day_number(im.today)) {
    return Err(fill(lang_text("Data di capitalizzazione {} successiva a oggi ({})",
                              "Capitalization date {} is after today ({})"),
                    cap_date, im.today));
  }
  return cap_date;
}

// Acquisition on the class's acquisition account, accumulated depreciation on its depreciation
// account, the net book value on clearing: the asset's own amounts, already in cents, and their
// difference, so that the lines balance as they stand (three unrounded amounts, each rounded by the
// engine, can miss by a cent: 1,000, 0.125 and 999.875 make 1,000.00, -0.13 and -999.88).
Result<std::string> post_asset_values(const Import& im, State& s, const Asset& asset,
                                      const AssetClass& klass) {
  JDoc e;
  e.company = asset.company;
  e.typ = "AA";
  e.pdate = im.today;
  e.text = fill("AS91 {}", asset.id);
  e.user = kImportUser;
  e.src = "AS91";
  Line l_acq;
  l_acq.gl = klass.gl_acq;
  l_acq.asset = asset.id;
  l_acq.amt = asset.acq;
  Line l_dep;
  l_dep.gl = klass.gl_dep;
  l_dep.asset = asset.id;
  l_dep.amt = -asset.accum;
  Line l_clear;
  l_clear.gl = kMigrationClearing;
  l_clear.amt = -(l_acq.amt + l_dep.amt);
  e.lines = {std::move(l_acq), std::move(l_dep), std::move(l_clear)};
  return post_document(s, std::move(e));
}

// The master record (AS01) and its values (one AS91 entry) stand or fall together.
void import_assets(Import& im, const Section& sec) {
  import_rows(im, sec, {"desc"}, [&](State& s, const json& row) -> Result<void> {
    if (Result<void> ok = numbers_readable(row, {"acq_value", "accum_dep", "life_months"}); !ok)
      return ok;
    if (Result<void> made = run_tx(
            im, s, "AS01",
            params_of(
                row,
                {{"cls", "class"}, {"desc", "desc"}, {"cc", "cc"}, {"life_m", "life_months"}}));
        !made) {
      return made;
    }
    const double acq = column_number(row, "acq_value");
    const double accum = column_number(row, "accum_dep");
    Result<std::string> cap_date =
        asset_values_check(im, round_cents(acq), round_cents(accum), json_text(row, "cap_date"));
    if (!cap_date) return Err(cap_date.error());
    // AS01 appends the asset it creates, and posting appends to the journal only, so the new
    // asset stays the last one; another company's asset may carry the same number.
    Result<const AssetClass*> klass = require<AssetClass>(std::as_const(s), s.assets.back().cls);
    if (!klass) return Err(klass.error());
    Asset& asset = s.assets.mut_back();
    asset.acq = round_cents(acq);
    asset.accum = round_cents(accum);
    if (Result<std::string> posted = post_asset_values(im, s, asset, **klass); !posted)
      return Err(posted.error());
    asset.cap_date = normalized_date(*cap_date);
    return {};
  });
}

JDoc opening_entry(const Import& im) {
  JDoc e;
  e.company = im.company;
  e.typ = "SA";
  e.pdate = im.today;
  e.text = both_langs("Saldi di apertura / opening balances");
  e.user = kImportUser;
  e.src = "IMPORT";
  return e;
}

Line migration_clearing_line(double amt) {
  Line l;
  l.gl = kMigrationClearing;
  l.amt = amt;
  return l;
}

// One opening balance, checked as the transaction that would post it checks it: a receivable or
// a payable names an existing partner in the role its account needs (as FB70 and FB60 check
// theirs), every other line is one of a G/L document typed in by hand (FB50), so no line touches
// an account that only a transaction's own logic posts (stock, GR/IR, tax, assets). The engine then
// checks the line on a copy that is dropped, so that its reason is this row's.
Result<Line> opening_line(const Import& im, const json& row) {
  if (Result<void> texts = check_xml_texts(row); !texts) return Err(texts.error());
  const std::string amount = json_text(row, "amount");
  Result<double> value = amount.empty() ? Result<double>(0.0) : strict_number_text(amount);
  if (!value) return Err(value.error());
  Result<std::string> gl = required_param(row, "account", lang_text("Conto", "Account"));
  if (!gl) return Err(gl.error());
  Line l;
  l.gl = std::move(*gl);
  l.amt = round_cents(*value);
  l.bp = json_text(row, "bp");
  l.cc = json_text(row, "cc");
  l.text = json_text(row, "text");
  l.due = json_text(row, "due");
  // The engine takes a due date as given; one that is no date would make an open item that no
  // report can age.
  if (!l.due.empty()) {
    Result<DateParts> d = parse_date(l.due);
    if (!d) return Err(d.error());
    l.due = date_text(*d);
  }

  const State& state = im.state;
  Entered entered = Entered::by_hand;
  const GlAccount* account = find<GlAccount>(state, l.gl);
  if (account != nullptr && (account->recon == "AR" || account->recon == "AP")) {
    const bool customer = account->recon == "AR";
    Result<std::string> bp = required_param(
        row, "bp",
        customer ? lang_text("Cliente", "Customer") : lang_text("Fornitore", "Supplier"));
    if (!bp) return Err(bp.error());
    Result<const Bp*> partner = customer ? customer_bp(state, *bp) : supplier_bp(state, *bp);
    if (!partner) return Err(partner.error());
    l.bp = (*partner)->id;
    entered = Entered::by_transaction;
  } else if (!l.bp.empty()) {
    Result<const Bp*> partner = require<Bp>(state, l.bp);
    if (!partner) return Err(partner.error());
    l.bp = (*partner)->id;
  }
  State probe = im.state;
  JDoc e = opening_entry(im);
  e.lines = {l, migration_clearing_line(-l.amt)};
  if (Result<std::string> posted = post_document(probe, std::move(e), entered); !posted) {
    return Err(posted.error());
  }
  return l;
}

// One entry for all rows: either every opening balance posts or none does, so that no part of an
// opening ever stands in the books as if it were all of it. Every refused row is named.
void import_opening(Import& im, const Section& sec) {
  JDoc e = opening_entry(im);
  size_t refused = 0;
  double sum = 0.0;
  for (size_t i = 0; i < sec.read.rows.size(); ++i) {
    const json& row = sec.read.rows[i];
    if (blank_row(row)) continue;
    Result<Line> line = opening_line(im, row);
    if (!line) {
      refuse_row(im, sec, i, json_text(row, "account"), line.error());
      ++refused;
      continue;
    }
    sum += line->amt;
    e.lines.push_back(std::move(*line));
  }
  // The rows that passed are not posted either, which the names of the refused ones alone would
  // not tell.
  if (refused > 0) {
    im.messages.push_back(
        fill(count_text(refused,
                        "{}: nessun saldo di apertura registrato, perché {} riga è stata "
                        "rifiutata: i saldi di apertura si registrano tutti insieme o nessuno",
                        "{}: no opening balance posted, since {} row was refused: the opening "
                        "balances post all together or none",
                        "{}: nessun saldo di apertura registrato, perché {} righe sono state "
                        "rifiutate: i saldi di apertura si registrano tutti insieme o nessuno",
                        "{}: no opening balance posted, since {} rows were refused: the opening "
                        "balances post all together or none"),
             sec.file, std::to_string(refused)));
    return;
  }
  if (e.lines.empty()) return;
  e.lines.push_back(migration_clearing_line(-sum));
  // Each line passed on its own; what only the whole entry can fail (the funds of several lines
  // together) belongs to no row.
  if (Result<std::string> doc = post_document(im.state, std::move(e)); !doc) {
    im.messages.push_back(fill(lang_text("{}: nessun saldo di apertura registrato: {}",
                                         "{}: no opening balance posted: {}"),
                               sec.file, doc.error()));
  }
}

// The migration clearing account of every company, in its currency: of the first company always,
// of any other when it holds a line there. A company that is not balanced is named as such.
void report_clearing(Import& im) {
  std::map<std::string, double> balance;
  for (const JDoc& e : im.state.journal) {
    for (const Line& l : e.lines) {
      if (l.gl == kMigrationClearing) balance[e.company] += l.amt;
    }
  }
  for (const Company& co : im.state.companies) {
    auto it = balance.find(co.code);
    if (it == balance.end() && co.code != im.company) continue;
    const double b = it == balance.end() ? 0.0 : round_cents(it->second);
    im.messages.push_back(
        b == 0 ? fill(lang_text("Saldo conto transitorio migrazione {} della società {} = {} {}",
                                "Migration clearing {} balance of company {} = {} {}"),
                      kMigrationClearing, co.code, format_amount(0), co.curr)
               : fill(lang_text("Saldo conto transitorio migrazione {} della società {} = {} {}: "
                                "migrazione non bilanciata (deve essere zero a migrazione "
                                "completata)",
                                "Migration clearing {} balance of company {} = {} {}: migration "
                                "not balanced (must be zero when migration is complete)"),
                      kMigrationClearing, co.code, format_amount(b), co.curr));
  }
}

std::vector<std::string> import_sections(State& state, const nlohmann::json& csv,
                                         const std::string& today) {
  Import im{state, today, {}, {}, {}};
  if (!state.companies.empty()) {
    im.company = state.companies.front().code;
    im.plant = state.companies.front().plant;
  }
  import_gl(im, section_of(im, csv, "gl"));
  import_cost_centers(im, section_of(im, csv, "costcenters"));
  import_partners(im, section_of(im, csv, "bp"));
  import_materials(im, section_of(im, csv, "materials"));
  import_stock(im, section_of(im, csv, "stock"));
  import_assets(im, section_of(im, csv, "assets"));
  import_opening(im, section_of(im, csv, "opening"));
  report_clearing(im);
  return std::move(im.messages);
}

std::string joined_messages(const std::vector<std::string>& messages) {
  std::string joined;
  for (const std::string& m : messages) {
    if (!joined.empty()) joined += " | ";
    joined += m;
  }
  return joined;
}

}  // namespace

std::vector<std::string> import_csv_client(State& state, const nlohmann::json& csv,
                                           const std::string& today) {
  const State before = clone_state(state);
  std::vector<std::string> messages = import_sections(state, csv, today);
  // The log keeps the report in both languages: the import runs once more, in the other one, on
  // a copy of the client as it was, which is then dropped.
  BothTexts report = with_other_lang(joined_messages(messages), [&] {
    State again = clone_state(before);
    return joined_messages(import_sections(again, csv, today));
  });
  append_log(state, today, std::string(kImportUser), "WIZARD", std::move(report));
  return messages;
}
