// One function per section, called in the fixed order; each takes the section's rows and adds
// its messages. A transaction's own message is not kept (run_transaction_as prints it with
// ZB_DEBUG): the student sees which row failed and runs it by hand to learn why.
#include "seed/csv_import.h"

#include <initializer_list>
#include <optional>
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
using Rows = std::vector<json>;

constexpr std::string_view kImportUser = "IMPORT";

struct Import {
  State& state;
  std::string today;
  std::string company;  // the first company's code, empty when the client has none
  std::string plant;    // and its plant
  std::vector<std::string> messages;

  Result<TxResult> run(std::string_view code, const json& params) {
    return run_transaction_as(state, std::string(kImportUser), today, code, params);
  }
};

// The rows of one section; a section too large to read is reported and has none.
Rows section_rows(Import& im, const json& csv, std::string_view key) {
  if (!csv.is_object()) return {};
  auto it = csv.find(key);
  if (it == csv.end() || !it->is_string()) return {};
  CsvRows read = parse_csv(it->get_ref<const std::string&>());
  if (read.too_large) {
    im.messages.push_back(
        fill(lang_text("Sezione {}: più di {} righe o {} colonne, non importata",
                       "Section {}: more than {} rows or {} columns, not imported"),
             key, std::to_string(kMaxCsvRows), std::to_string(kMaxCsvColumns)));
  }
  return std::move(read.rows);
}

// Accounts are master data of the chart, which has no transaction of its own here: they are
// written straight in, and an account that exists is left as it is.
void import_gl(Import& im, const Rows& rows) {
  for (const json& row : rows) {
    std::string id = json_text(row, "account");
    if (id.empty() || find<GlAccount>(im.state, id)) continue;
    GlAccount a;
    a.typ = utf8_upper(json_text(row, "type"));
    if (a.typ == "PL") a.cat = id.front() == '4' ? "11" : "1";
    a.id = std::move(id);
    a.text = json_text(row, "text");
    a.recon = utf8_upper(json_text(row, "recon"));
    im.state.gl.push_back(std::move(a));
  }
}

void import_cost_centers(Import& im, const Rows& rows) {
  for (const json& row : rows) {
    json params = row;
    params["company"] = im.company;
    if (!im.run("KS01", params)) im.messages.push_back(fill("KS01 {}", json_text(row, "id")));
  }
}

// Whether each of these columns is empty or holds a number that can be stored. A transaction
// reads an unreadable amount text as 0, which would post "1.234,56 €" or "(100)" as nothing
// and let the migration look complete; a row of the import is refused instead.
bool numbers_readable(const json& row, std::initializer_list<const char*> columns) {
  for (const char* column : columns) {
    const std::string text = json_text(row, column);
    if (text.empty()) continue;
    std::optional<double> v = read_amount_text(text);
    if (!v || !storable_number(*v)) return false;
  }
  return true;
}

// The parameters of a transaction that takes its texts from the row's columns, each pair a
// parameter and the column it reads.
using ColumnMap = std::initializer_list<std::pair<const char*, const char*>>;
json params_of(const json& row, ColumnMap columns) {
  json params = json::object();
  for (const auto& [param, column] : columns) params[param] = json_text(row, column);
  return params;
}

void import_partners(Import& im, const Rows& rows) {
  for (const json& row : rows) {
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
    if (!numbers_readable(row, {"terms", "credit_limit"}) || !im.run("BP", params))
      im.messages.push_back(fill("BP {}", json_text(row, "name")));
  }
}

void import_materials(Import& im, const Rows& rows) {
  for (const json& row : rows) {
    const json params = params_of(row, {{"id", "id"},
                                        {"desc", "desc"},
                                        {"mtype", "type"},
                                        {"uom", "uom"},
                                        {"price_ctrl", "price_ctrl"},
                                        {"price", "price"},
                                        {"sales", "sales_price"}});
    if (!numbers_readable(row, {"price", "sales_price"}) || !im.run("MM01", params))
      im.messages.push_back(fill("MM01 {}", json_text(row, "id")));
  }
}

// The goods movement itself credits the migration clearing account with the stock's value.
void import_stock(Import& im, const Rows& rows) {
  for (const json& row : rows) {
    json params = params_of(row, {{"material", "material"}, {"qty", "qty"}, {"value", "value"}});
    params["mvt"] = "561";
    params["plant"] = text_param(row, "plant", im.plant);
    params["sloc"] = text_param(row, "sloc", "0001");
    params["pdate"] = im.today;
    if (!numbers_readable(row, {"qty", "value"}) || !im.run("MIGO", params))
      im.messages.push_back(fill("561 {}", json_text(row, "material")));
  }
}

// The values an asset brings from the earlier system: acquisition on the class's acquisition
// account, accumulated depreciation on its depreciation account, the net book value on clearing.
// The three amounts go to the engine unrounded; it rounds each line.
Result<std::string> post_asset_values(Import& im, const Asset& asset, const AssetClass& klass,
                                      double acq, double accum) {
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
  l_acq.amt = acq;
  Line l_dep;
  l_dep.gl = klass.gl_dep;
  l_dep.asset = asset.id;
  l_dep.amt = -accum;
  Line l_clear;
  l_clear.gl = kMigrationClearing;
  l_clear.amt = -(acq - accum);
  e.lines = {std::move(l_acq), std::move(l_dep), std::move(l_clear)};
  return post_document(im.state, std::move(e));
}

// An asset whose values cannot be taken over is reported like one that could not be created:
// its master record stays without values, and the clearing balance alone would not say which
// row is missing.
void import_assets(Import& im, const Rows& rows) {
  for (const json& row : rows) {
    const std::string failed = fill("AS91 {}", json_text(row, "desc"));
    if (!numbers_readable(row, {"acq_value", "accum_dep", "life_months"})) {
      im.messages.push_back(failed);
      continue;
    }
    const json params = params_of(
        row, {{"cls", "class"}, {"desc", "desc"}, {"cc", "cc"}, {"life_m", "life_months"}});
    const std::string id = first_link(im.run("AS01", params), "AS");
    // AS01 appends the asset it creates, so the new one is the last: another company's asset
    // may carry the same number.
    if (id.empty() || im.state.assets.empty() || im.state.assets.back().id != id) {
      im.messages.push_back(failed);
      continue;
    }
    const double acq = *number_param(row, "acq_value");
    const double accum = *number_param(row, "accum_dep");
    const std::string cap_date = text_param(row, "cap_date", im.today);
    // A capitalization date that is no date would start the depreciation plan nowhere.
    const AssetClass* klass = find<AssetClass>(std::as_const(im.state), im.state.assets.back().cls);
    if (!parse_date(cap_date) || !klass ||
        !post_asset_values(im, im.state.assets.back(), *klass, acq, accum)) {
      im.messages.push_back(failed);
      continue;
    }
    // Posting appended to the journal only, so the asset is still the last one.
    Asset& asset = im.state.assets.back();
    asset.acq = round_cents(acq);
    asset.accum = round_cents(accum);
    asset.cap_date = cap_date;
  }
}

// One entry for all rows: either every opening balance posts or none does. A row refused before
// the engine sees it (an amount or a due date that cannot be read) refuses the whole entry, as
// the engine refuses it for a row it cannot post, so that no part of an opening ever stands in the
// books as if it were all of it.
void import_opening(Import& im, const Rows& rows) {
  if (rows.empty()) return;
  JDoc e;
  e.company = im.company;
  e.typ = "SA";
  e.pdate = im.today;
  e.text = both_langs("Saldi di apertura / opening balances");
  e.user = kImportUser;
  e.src = "IMPORT";
  double sum = 0.0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const json& row = rows[i];
    if (!numbers_readable(row, {"amount"})) {
      im.messages.push_back(fill(same_text("Opening: {}"), invalid_line_message(i + 1)));
      return;
    }
    Line l;
    l.gl = json_text(row, "account");
    // Inventory holds what the stock is worth, and the stock rows bring both together.
    if (is_inventory_account(l.gl)) {
      im.messages.push_back(fill(
          same_text("Opening: {}"),
          fill(lang_text("il conto {} è un conto di magazzino: lo stock si importa con le righe "
                         "dello stock (561)",
                         "account {} is an inventory account: stock is imported by the stock "
                         "rows (561)"),
               l.gl)));
      return;
    }
    l.amt = round_cents(*number_param(row, "amount"));
    l.bp = json_text(row, "bp");
    l.cc = json_text(row, "cc");
    l.text = json_text(row, "text");
    l.due = json_text(row, "due");
    // The engine takes a due date as given; one that is no date would make an open item that no
    // report can age.
    if (!l.due.empty()) {
      if (Result<DateParts> d = parse_date(l.due); !d) {
        im.messages.push_back(fill(same_text("Opening: {}"), d.error()));
        return;
      }
    }
    sum += l.amt;
    e.lines.push_back(std::move(l));
  }
  Line clearing;
  clearing.gl = kMigrationClearing;
  clearing.amt = -sum;
  e.lines.push_back(std::move(clearing));
  if (Result<std::string> doc = post_document(im.state, std::move(e)); !doc) {
    im.messages.push_back(fill(same_text("Opening: {}"), doc.error()));
  }
}

double clearing_balance(const State& state) {
  double sum = 0.0;
  for (const JDoc& e : state.journal) {
    for (const Line& l : e.lines) {
      if (l.gl == kMigrationClearing) sum += l.amt;
    }
  }
  return round_cents(sum);
}

}  // namespace

std::vector<std::string> import_csv_client(State& state, const nlohmann::json& csv,
                                           const std::string& today) {
  Import im{state, today, {}, {}, {}};
  if (!state.companies.empty()) {
    im.company = state.companies.front().code;
    im.plant = state.companies.front().plant;
  }
  import_gl(im, section_rows(im, csv, "gl"));
  import_cost_centers(im, section_rows(im, csv, "costcenters"));
  import_partners(im, section_rows(im, csv, "bp"));
  import_materials(im, section_rows(im, csv, "materials"));
  import_stock(im, section_rows(im, csv, "stock"));
  import_assets(im, section_rows(im, csv, "assets"));
  import_opening(im, section_rows(im, csv, "opening"));

  im.messages.push_back(fill(
      lang_text(
          "Saldo conto transitorio migrazione {} = {} (deve essere zero a migrazione completata)",
          "Migration clearing {} balance = {} (must be zero when migration is complete)"),
      kMigrationClearing, format_amount(clearing_balance(state))));
  std::string joined;
  for (const std::string& m : im.messages) {
    if (!joined.empty()) joined += " | ";
    joined += m;
  }
  append_log(state, today, std::string(kImportUser), "WIZARD", std::move(joined));
  return std::move(im.messages);
}
