// Documents of other years, through the JSON API as the web client calls it: journal entries and
// material documents are numbered afresh every year, so the same business in two years gives two
// documents of each number. Cancelling, displaying and following a document must reach the one of
// the year meant, never its namesake.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/api.h"
#include "model/format.h"
#include "model/lookups.h"
#include "model/references.h"
#include "model/writer.h"
#include "seed/client.h"
#include "server/context.h"
#include "server/store.h"
#include "support/credentials.h"
#include "support/lang_scope.h"
#include "support/temp_dir.h"
#include "util/password.h"
#include "util/text.h"

// Named, not unnamed: the folder's tests compile as one unit.
namespace other_years {

using nlohmann::json;

constexpr const char* kLastYear = "2025-06-02";
constexpr const char* kToday = "2026-03-10";

Request request(const std::string& method, const std::string& target, const std::string& today,
                std::string body = "") {
  Request r;
  r.method = method;
  r.path = path_decode(target);
  r.headers = {{"authorization", credentials::basic("ADMIN", kInitialPassword)},
               {"x-zb-lang", "en"}};
  r.body = std::move(body);
  r.today = today;
  r.now = today + "T10:00:00";
  r.base_url = "http://localhost:4300";
  return r;
}

// A transaction over POST /api/tx, run on `today`; its reply.
json tx(State& s, const std::string& today, const std::string& code, const json& params) {
  Response r = dispatch_api(s, request("POST", "/api/tx/" + code, today, params.dump()));
  EXPECT_EQ(r.status, 200) << code;
  return json::parse(r.body);
}

json must(State& s, const std::string& today, const std::string& code, const json& params) {
  json reply = tx(s, today, code, params);
  EXPECT_NE(reply["type"], "E") << code << " " << params << ": " << reply["message"];
  return reply;
}

// GET /api/doc/<kind>/<key> on `today`: the status and the reply.
std::pair<int, json> doc(const State& s, const std::string& kind, const std::string& key,
                         const std::string& today = kToday) {
  State copy = s;
  Response r = dispatch_api(copy, request("GET", "/api/doc/" + kind + "/" + key, today));
  return {r.status, json::parse(r.body)};
}

json shown(const State& s, const std::string& kind, const std::string& key) {
  auto [status, reply] = doc(s, kind, key);
  EXPECT_EQ(status, 200) << kind << " " << key << ": " << reply;
  return reply;
}

std::string header(const json& view, const std::string& label) {
  for (const json& row : view["header"]) {
    if (row[0] == label) return row[1];
  }
  return "<" + label + " missing>";
}

struct Step {
  const char* today;
  const char* code;
  json params;
};

// The same business in two years on an empty client whose periods are open from 2025-01 to
// 2026-12, each step run on its own day; every step's reply is kept with it. In 2025:
//   MIGO 561 of 5 RM (4900000001, WA 490000001), MIGO 561 of 2 FG (4900000002)
//   ME21N of 3 RM and MIGO 101 (4900000003, WE 500000001)
//   VA01 of 2 FG, VL01N with goods issue (4900000004, WL 480000001), VF01 (RV 900000001),
//   F-28 (DZ 140000001); MIGO 561 of 1 RM (4900000005, of 2025 only)
//   FB60 on 2025-12-20 (KR 190000001), reversed by FB08 on 2026-01-05 (KR 190000001 of 2026)
// In 2026 the same with MIGO 201 of 1 RM in place of the first receipt (4900000001, WA
// 490000001) and without the last receipt and the invoice.
struct TwoYears {
  State s;
  std::vector<std::pair<Step, json>> replies;
  std::string customer, supplier, rm, fg;
};

const TwoYears& two_years() {
  static const TwoYears built = [] {
    LangScope en(Lang::en);
    TwoYears t;
    Result<State> made = create_client({{"mode", "empty"}}, kToday);
    EXPECT_TRUE(made) << made.error();
    t.s = *made;
    State& s = t.s;
    auto first_id = [](const json& reply) {
      return reply["docs"].empty() ? std::string() : reply["docs"][0]["id"].get<std::string>();
    };
    t.supplier = first_id(must(s, kLastYear, "BP", {{"name", "Acciaierie"}, {"supp", true}}));
    t.customer = first_id(must(s, kLastYear, "BP", {{"name", "Idraulica"}, {"cust", true}}));
    t.rm =
        first_id(must(s, kLastYear, "MM01", {{"mtype", "ROH"}, {"desc", "Steel"}, {"price", 10}}));
    t.fg = first_id(must(s, kLastYear, "MM01",
                         {{"mtype", "FERT"}, {"desc", "Pump"}, {"price", 60}, {"sales", 100}}));

    auto year_of_business = [&](const char* day, json first_movement) {
      std::vector<Step> steps = {
          {day, "MIGO", std::move(first_movement)},
          {day, "MIGO", {{"mvt", "561"}, {"material", t.fg}, {"qty", 2}}},
          {day,
           "ME21N",
           {{"supp", t.supplier},
            {"items", json::array({{{"mat", t.rm}, {"qty", 3}, {"price", 10}}})}}},
      };
      for (const Step& st : steps)
        t.replies.emplace_back(st, must(s, st.today, st.code, st.params));
      const std::string po = first_id(t.replies.back().second);
      const std::string so = first_id(
          must(s, day, "VA01",
               {{"cust", t.customer}, {"items", json::array({{{"mat", t.fg}, {"qty", 2}}})}}));
      std::vector<Step> rest = {
          {day, "MIGO", {{"mvt", "101"}, {"po", po}}},
          {day, "VL01N", {{"so", so}, {"pgi", true}}},
      };
      for (const Step& st : rest) t.replies.emplace_back(st, must(s, st.today, st.code, st.params));
      const std::string dlv = first_id(t.replies.back().second);
      for (const Step& st :
           std::vector<Step>{{day, "VF01", {{"dlv", dlv}}}, {day, "F-28", {{"bp", t.customer}}}}) {
        t.replies.emplace_back(st, must(s, st.today, st.code, st.params));
      }
    };
    year_of_business(kLastYear, {{"mvt", "561"}, {"material", t.rm}, {"qty", 5}});
    for (const Step& st : std::vector<Step>{
             {kLastYear, "MIGO", {{"mvt", "561"}, {"material", t.rm}, {"qty", 1}}},
             {"2025-12-20",
              "FB60",
              {{"bp", t.supplier},
               {"tax", "V0"},
               {"lines", json::array({{{"gl", "63000000"}, {"amt", 250}, {"cc", "10101101"}}})}}},
             {"2026-01-05", "FB08", {{"doc", "190000001"}, {"pdate", "2026-01-05"}}}}) {
      t.replies.emplace_back(st, must(s, st.today, st.code, st.params));
    }
    year_of_business(kToday, {{"mvt", "201"}, {"material", t.rm}, {"qty", 1}, {"cc", "10101101"}});
    return t;
  }();
  return built;
}

std::string year_part(const std::string& key, size_t at) {
  std::vector<std::string_view> parts = split_at(key, '/');
  return parts.size() > at ? std::string(parts[at]) : std::string();
}

// Every journal entry and material document that a step's reply links to opens as the one that
// step posted: dated on the step's day.
TEST(OtherYears, EveryLinkOfAResultOpensTheDocumentThatStepPosted) {
  LangScope en(Lang::en);
  const TwoYears& t = two_years();
  for (const auto& [step, reply] : t.replies) {
    for (const json& link : reply["docs"]) {
      const std::string kind = link["kind"], id = link["id"];
      if (kind != "JE" && kind != "MD") continue;
      SCOPED_TRACE(std::string(step.code) + " on " + step.today + ": " + kind + " " + id);
      const std::string date = step.params.value("pdate", std::string(step.today));
      EXPECT_EQ(year_part(id, kind == "JE" ? 2 : 1), date.substr(0, 4));
      const json view = shown(t.s, kind, id);
      EXPECT_EQ(header(view, kind == "JE" ? "Posting date" : "Date"), date);
    }
  }
}

TEST(OtherYears, AMaterialDocumentIsOpenedByItsNumberAndYear) {
  LangScope en(Lang::en);
  const TwoYears& t = two_years();
  struct Case {
    const char* today;
    const char* key;
    const char* title;  // empty: not found
  };
  const Case cases[] = {
      {kToday, "4900000001", "Material document 4900000001 (mvt 201)"},
      {kToday, "4900000001/2026", "Material document 4900000001 (mvt 201)"},
      {kToday, "4900000001/2025", "Material document 4900000001 (mvt 561)"},
      {kToday, "4900000001/", "Material document 4900000001 (mvt 201)"},
      // A "+" before the year is a sign, not a blank: the year is that one alone.
      {kToday, "4900000001/+2025", "Material document 4900000001 (mvt 561)"},
      {kToday, "4900000001/%2B2025", "Material document 4900000001 (mvt 561)"},
      // A number this year has not reached yet names the latest earlier year's document.
      {kToday, "4900000005", "Material document 4900000005 (mvt 561)"},
      {"2025-12-31", "4900000001", "Material document 4900000001 (mvt 561)"},
      {kToday, "4900000001/2024", ""},
      {"2024-12-31", "4900000001", ""},
      {kToday, "4900000005/2026", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " on " + c.today);
    auto [status, reply] = doc(t.s, "MD", c.key, c.today);
    if (*c.title == 0) {
      EXPECT_EQ(status, 404);
      EXPECT_EQ(reply, json({{"error", "Material document not found"}}));
    } else {
      EXPECT_EQ(status, 200);
      EXPECT_EQ(reply["title"], c.title);
    }
  }
}

// MBST takes a year as FB08 does; without one the number names today's year's document, else the
// latest earlier year's. The reversal of its journal entry is that year's entry's.
TEST(OtherYears, MbstCancelsTheDocumentOfTheYearItNames) {
  LangScope en(Lang::en);
  struct Case {
    json params;
    const char* message;
    int32_t cancelled_year;  // of the document cancelled; 0: refused
    const char* reversed;    // the entry its reversal names
  };
  const Case cases[] = {
      {{{"matdoc", "4900000001"}},
       "Document 4900000001 cancelled with 4900000005 (mvt 202)",
       2026,
       "490000001"},
      {{{"matdoc", "4900000001"}, {"year", 2026}},
       "Document 4900000001 cancelled with 4900000005 (mvt 202)",
       2026,
       "490000001"},
      {{{"matdoc", "4900000001"}, {"year", 2025}},
       "Document 4900000001 cancelled with 4900000005 (mvt 562)",
       2025,
       "490000001"},
      // A JSON number whose fraction is 0 is that year.
      {{{"matdoc", "4900000001"}, {"year", 2025.0}},
       "Document 4900000001 cancelled with 4900000005 (mvt 562)",
       2025,
       "490000001"},
      {{{"matdoc", "4900000005"}},
       "Document 4900000005 cancelled with 4900000005 (mvt 562)",
       2025,
       "490000003"},
      // The key every link and value help writes, the year as part of it.
      {{{"matdoc", "4900000001/2025"}},
       "Document 4900000001 cancelled with 4900000005 (mvt 562)",
       2025,
       "490000001"},
      {{{"matdoc", "4900000001/+2025"}},
       "Document 4900000001 cancelled with 4900000005 (mvt 562)",
       2025,
       "490000001"},
      {{{"matdoc", "4900000001/2026"}, {"year", "2026"}},
       "Document 4900000001 cancelled with 4900000005 (mvt 202)",
       2026,
       "490000001"},
      {{{"matdoc", "4900000001/2025"}, {"year", 2026}},
       "4900000001/2025 names fiscal year 2025, but the fiscal year field holds 2026",
       0,
       ""},
      {{{"matdoc", "4900000001"}, {"year", 2024}},
       "Material document 4900000001 does not exist",
       0,
       ""},
      // A year that is given and is no year finds nothing, rather than this year's document; one
      // that is no whole number is refused as such.
      {{{"matdoc", "4900000001"}, {"year", -2026}},
       "Material document 4900000001 does not exist",
       0,
       ""},
      {{{"matdoc", "4900000001"}, {"year", "next"}},
       "Invalid whole number in field 'Fiscal year': next",
       0,
       ""},
      {{{"matdoc", "4900000001"}, {"year", 2025.9}},
       "Invalid whole number in field 'Fiscal year': 2025.9",
       0,
       ""},
      {{{"matdoc", "4900000001/-2025"}},
       "Material document 4900000001/-2025 does not exist",
       0,
       ""},
      {{{"matdoc", "4900000006"}}, "Material document 4900000006 does not exist", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.dump());
    State s = two_years().s;
    const json reply = tx(s, kToday, "MBST", c.params);
    EXPECT_EQ(reply["message"], c.message);
    if (c.cancelled_year == 0) {
      EXPECT_EQ(reply["type"], "E");
      continue;
    }
    const std::string id(split_at(c.params["matdoc"].get<std::string>(), '/')[0]);
    for (const MatDoc& m : s.matdocs) {
      if (m.id != id) continue;
      EXPECT_EQ(m.cancelled_by.empty(), m.year != c.cancelled_year) << m.year;
    }
    const JDoc& reversal = s.journal.back();
    EXPECT_EQ(reversal.src, "MBST");
    EXPECT_EQ(reversal.rev_of, c.reversed);
    EXPECT_EQ(reversal.rev_year, c.cancelled_year);
    // The cancelled document's flow names its cancellation of this year, and the reversal its
    // entry of the cancelled document's year.
    const json cancelled = shown(s, "MD", id + "/" + std::to_string(c.cancelled_year));
    EXPECT_EQ(cancelled["flow"][1],
              json({{"id", "4900000005/2026"}, {"kind", "MD"}, {"text", "Cancellation"}}));
    const json entry = shown(s, "JE", "1010/" + reversal.doc + "/2026");
    EXPECT_EQ(
        entry["flow"][0],
        json({{"id", "1010/" + std::string(c.reversed) + "/" + std::to_string(c.cancelled_year)},
              {"kind", "JE"},
              {"text", "Reversed document"}}));
  }
}

// FB03 and FB08 take an entry by the key its links write, "company/number/year", besides the
// number with the fields company and year: last year's payment is displayed and reversed, not
// this year's of the same number.
TEST(OtherYears, DisplayAndReversalTakeTheKeyOfTheEntry) {
  LangScope en(Lang::en);
  struct Case {
    const char* code;
    json params;
    const char* message;
    const char* shown;  // the key of the entry displayed or reversed; empty: refused
  };
  const Case cases[] = {
      {"FB03", {{"doc", "1010/140000001/2025"}}, "Document 140000001 ", "1010/140000001/2025"},
      {"FB03", {{"doc", "140000001"}}, "Document 140000001 ", "1010/140000001/2026"},
      {"FB03",
       {{"doc", "1010/140000001"}, {"year", 2025}},
       "Document 140000001 ",
       "1010/140000001/2025"},
      {"FB03",
       {{"doc", "1010/140000001/2025"}, {"company", "1010"}, {"year", "2025"}},
       "Document 140000001 ",
       "1010/140000001/2025"},
      {"FB08",
       {{"doc", "1010/140000001/2025"}},
       "Document 140000001 reversed with document 140000002",
       "1010/140000001/2025"},
      {"FB03",
       {{"doc", "1010/140000001/2025"}, {"year", 2026}},
       "1010/140000001/2025 names fiscal year 2025, but the fiscal year field holds 2026",
       ""},
      {"FB08",
       {{"doc", "1010/140000001/2025"}, {"company", "1710"}},
       "1010/140000001/2025 names company code 1010, but the company code field holds 1710",
       ""},
      {"FB03",
       {{"doc", "140000001"}, {"year", -2026}},
       "Document 140000001 not found in company code 1010",
       ""},
      {"FB08", {{"doc", "140000001"}, {"year", -2026}}, "Document 140000001 not found", ""},
      {"FB08", {{"doc", "1010/140000001/2024"}}, "Document 1010/140000001/2024 not found", ""},
      {"FB03",
       {{"doc", "140000001"}, {"year", 2025.0}},
       "Document 140000001 ",
       "1010/140000001/2025"},
      // A year that is no whole number is refused as such, not searched for.
      {"FB03",
       {{"doc", "140000001"}, {"year", "abc"}},
       "Invalid whole number in field 'Fiscal year': abc",
       ""},
      {"FB08",
       {{"doc", "140000001"}, {"year", 2025.9}},
       "Invalid whole number in field 'Fiscal year': 2025.9",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.params.dump());
    State s = two_years().s;
    const json reply = tx(s, kToday, c.code, c.params);
    EXPECT_EQ(reply["message"].get<std::string>().rfind(c.message, 0), 0u) << reply["message"];
    if (*c.shown == 0) {
      EXPECT_EQ(reply["type"], "E");
      continue;
    }
    if (std::string(c.code) == "FB03") {
      EXPECT_EQ(reply["docs"][0]["id"], c.shown);
    } else {
      const JDoc& reversal = s.journal.back();
      EXPECT_EQ(entry_key(reversal.company, reversal.rev_of, reversal.rev_year), c.shown);
    }
  }
}

json node(const char* kind, const std::string& id, const char* text) {
  return {{"id", id}, {"kind", kind}, {"text", text}};
}

// Each flow names the documents of its own year: the goods movement that posted an entry, the
// entry of a movement, a delivery's goods issue, a billing document's entry and the payment that
// cleared it, a reversal and the entry it reverses.
TEST(OtherYears, FlowsFollowTheDocumentsOfTheirOwnYear) {
  LangScope en(Lang::en);
  const TwoYears& t = two_years();
  const State& s = t.s;
  const So& order = s.sos.back();
  const Dlv& delivery = s.dlvs.back();
  const Bill& bill = s.bills.back();
  const Po& po = s.pos.back();
  struct Case {
    std::string kind, key;
    json flow;
  };
  const Case cases[] = {
      {"JE", "1010/490000001/2026",
       json::array({node("MD", "4900000001/2026", "Material doc. 201")})},
      {"JE", "1010/490000001/2025",
       json::array({node("MD", "4900000001/2025", "Material doc. 561")})},
      {"MD", "4900000001/2026",
       json::array({node("JE", "1010/490000001/2026", "Accounting document")})},
      {"JE", "1010/140000001/2026", json::array({node("JE", "1010/900000001/2026", "Cleared RV")})},
      {"JE", "1010/140000001/2025", json::array({node("JE", "1010/900000001/2025", "Cleared RV")})},
      {"JE", "1010/900000001/2026",
       json::array({node("JE", "1010/140000001/2026", "Clearing document"),
                    node("BILL", bill.id, "Billing document")})},
      {"JE", "1010/190000001/2025", json::array({node("JE", "1010/190000001/2026", "Reversal")})},
      {"JE", "1010/190000001/2026",
       json::array({node("JE", "1010/190000001/2025", "Reversed document")})},
      {"SO", order.id,
       json::array({node("DLV", delivery.id, "Outbound delivery"),
                    node("MD", "4900000004/2026", "Goods issue 601"),
                    node("JE", "1010/480000001/2026", "COGS accounting doc"),
                    node("BILL", bill.id, "Invoice"),
                    node("JE", "1010/900000001/2026", "Revenue accounting doc"),
                    node("JE", "1010/140000001/2026", "Payment")})},
      {"DLV", delivery.id,
       json::array({node("SO", order.id, "Sales order"),
                    node("MD", "4900000004/2026", "Goods issue"),
                    node("BILL", bill.id, "Invoice")})},
      {"BILL", bill.id,
       json::array({node("SO", order.id, "Sales order"), node("DLV", delivery.id, "Delivery"),
                    node("JE", "1010/900000001/2026", "Accounting document")})},
      {"PO", po.id,
       json::array({node("MD", "4900000003/2026", "Movement 101"),
                    node("JE", "1010/500000001/2026", "GR accounting doc")})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind + " " + c.key);
    EXPECT_EQ(shown(s, c.kind, c.key)["flow"], c.flow);
  }
}

// The document columns of result tables name their documents with the year.
TEST(OtherYears, DocumentColumnsOfResultTablesCarryTheYear) {
  LangScope en(Lang::en);
  const TwoYears& t = two_years();
  State s = t.s;
  const json mb51 = tx(s, kToday, "MB51", {{"material", t.rm}});
  ASSERT_FALSE(mb51["tables"].empty());
  const json& newest = mb51["tables"][0]["rows"][0];
  EXPECT_EQ(newest["md"], "4900000003/2026");
  EXPECT_EQ(newest["fi"], "1010/500000001/2026");
  const json fbl5n = tx(s, kToday, "FBL5N", {{"key", t.customer}});
  std::vector<std::pair<std::string, std::string>> items;
  for (const json& row : fbl5n["tables"][0]["rows"]) {
    if (row.contains("doc") && !row["doc"].get<std::string>().empty())
      items.emplace_back(row["doc"], row["clr"]);
  }
  EXPECT_EQ(items, (std::vector<std::pair<std::string, std::string>>{
                       {"1010/900000001/2025", "1010/140000001/2025"},
                       {"1010/140000001/2025", "1010/140000001/2025"},
                       {"1010/900000001/2026", "1010/140000001/2026"},
                       {"1010/140000001/2026", "1010/140000001/2026"}}));
}

// The table browser's journal lines hold their clearing document by its number alone; each row
// names under "links" the whole key of the entry that cleared it, of its own year, for the web
// client's link: last year's payment and this year's share a number, and so do an invoice of
// December and its reversal of January.
TEST(OtherYears, TheTableBrowsersLinesLinkTheirClearingOfItsOwnYear) {
  LangScope en(Lang::en);
  const TwoYears& t = two_years();
  State s = t.s;
  Request get = request("GET", "/api/table/ACDOCA", kToday);
  get.query = "top=1000";
  Response r = dispatch_api(s, get);
  ASSERT_EQ(r.status, 200) << r.body;
  std::vector<std::pair<std::string, std::string>> cleared;
  const json table = json::parse(r.body);
  ASSERT_TRUE(table.contains("rows")) << r.body.substr(0, 300);
  for (const json& row : table["rows"]) {
    // The leading ledger's rows; the local ledger's repeat them.
    if (!row.contains("bp") || row["RLDNR"] != "0L") continue;
    const std::string line = row["BELNR"].get<std::string>() + "/" + row["GJAHR"].dump();
    cleared.emplace_back(line, row.contains("links") ? row["links"].value("clr", "") : "");
  }
  // Newest first, as the table walks the journal.
  EXPECT_EQ(cleared, (std::vector<std::pair<std::string, std::string>>{
                         {"140000001/2026", "1010/140000001/2026"},
                         {"900000001/2026", "1010/140000001/2026"},
                         {"190000001/2026", "1010/190000001/2026"},
                         {"190000001/2025", "1010/190000001/2026"},
                         {"140000001/2025", "1010/140000001/2025"},
                         {"900000001/2025", "1010/140000001/2025"}}));
}

// The text of `s` as a program before the years of reversals and cancellations were kept wrote
// it: format 1, and neither year.
std::string earlier_file(State s) {
  s.version = 1;
  std::string text = write_state_json(s);
  for (const std::string key : {",\"rev_year\":", ",\"cancelled_year\":"}) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at))
      text.erase(at, text.find_first_of(",}", at + key.size()) - at);
  }
  return text;
}

// A client file of that format, read by the store: every link finds its own year from what the
// file holds (the cancelled document and its entry, the reversal that mirrors the entry it
// reverses), though a namesake of the number stands nearer in each case; a link that nothing in the
// file ties to one document is not shown. A file of today's format reads and writes back equal.
TEST(OtherYears, AnEarlierFileIsReadWithEveryLinkOfItsOwnYear) {
  LangScope en(Lang::en);
  State s = two_years().s;
  // 4900000001 of 2025, cancelled in 2026 with 4900000005, whose namesake of 2025 is a receipt.
  must(s, kToday, "MBST", {{"matdoc", "4900000001"}, {"year", 2025}});
  seal_passwords(s);
  const std::string reversal = "1010/" + s.journal.back().doc + "/2026";
  TempDir dir;
  auto read_back = [&](const std::string& text) {
    spill(dir.file("client-" + s.client + ".json"), text);
    return get_client(*make_app_ctx(dir.str(), ""), s.client, kToday, "en");
  };

  auto loaded = read_back(earlier_file(s));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->version, kFileFormat);
  for (size_t i = 0; i < s.journal.size(); ++i)
    EXPECT_EQ(loaded->journal[i].rev_year, s.journal[i].rev_year) << entry_key(s.journal[i]);
  for (size_t i = 0; i < s.matdocs.size(); ++i)
    EXPECT_EQ(loaded->matdocs[i].cancelled_year, s.matdocs[i].cancelled_year)
        << matdoc_key(s.matdocs[i]);
  EXPECT_EQ(shown(*loaded, "JE", reversal)["flow"][0],
            node("JE", "1010/490000001/2025", "Reversed document"));
  EXPECT_EQ(shown(*loaded, "MD", "4900000001/2025")["flow"][1],
            node("MD", "4900000005/2026", "Cancellation"));
  EXPECT_EQ(shown(*loaded, "JE", "1010/190000001/2025")["flow"][0],
            node("JE", "1010/190000001/2026", "Reversal"));
  EXPECT_EQ(shown(*loaded, "JE", "1010/190000001/2026")["flow"][0],
            node("JE", "1010/190000001/2025", "Reversed document"));

  // The cancellation no longer turns the document's items round: nothing ties it to one, and the
  // receipt of its number in 2025 is not taken for it.
  State unmatched = s;
  unmatched.matdocs.mut_back().items[0].qty = 1;
  loaded = read_back(earlier_file(unmatched));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->matdocs[0].cancelled_year, 0);
  EXPECT_EQ(shown(*loaded, "MD", "4900000001/2025")["flow"].size(), 1u);

  const std::string today = write_state_json(s);
  loaded = read_back(today);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(write_state_json(*loaded), today);
}

}  // namespace other_years
