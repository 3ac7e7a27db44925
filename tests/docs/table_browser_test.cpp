// The table browser over a client filled by a few transactions: each table's first row and its
// columns, the row limit, and the names that are no table.
#include "docs/table_browser.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "docs/client.h"
#include "support/lang_scope.h"
#include "util/format.h"

namespace {

using nlohmann::json;

std::string string_column_keys(const json& table) {
  std::string out;
  for (const json& c : table["cols"]) {
    EXPECT_EQ(c["l"], c["k"]);
    EXPECT_EQ(c["t"], "s");
    out += (out.empty() ? "" : ",") + c["k"].get<std::string>();
  }
  return out;
}

struct TableBrowser : ::testing::Test {
  State s = views::client();
  json table(std::string_view name, uint64_t top = 200) {
    Result<json> t = table_rows(s, name, top);
    EXPECT_TRUE(t) << name << ": " << t.error();
    return t ? *t : json();
  }
};

TEST_F(TableBrowser, EachTableStartsWithItsFirstRecordAndShowsItsColumns) {
  struct Case {
    const char* name;
    const char* key;  // a key of the first row and its value there
    json value;
    const char* cols;  // empty: not checked here
  } cases[] = {
      {"ACDOCA", "BELNR", "100000002", ""},
      {"BKPF", "text", "Affitto aprile",
       "company,curr,ddate,doc,ledger,pdate,rate,refr,rev_by,rev_date,rev_of,rev_year,src,text,typ,"
       "user,year"},
      {"BUT000", "id", "C-1",
       "blocked,city,country,created,credit_limit,cust,discount,dun_level,email,iban,id,name,"
       "partner,pay_block,recon_ap,recon_ar,risk,street,supp,terms,vat"},
      {"SKA1", "id", s.gl.front().id, "blocked,cat,ci,def_cc,group,id,oim,recon,text,typ"},
      {"MARA", "id", "M-1", "desc,group,id,map,mtype,pc,price_ctrl,sales,std,uom,vclass"},
      {"MARD", "qty", 7.0, "mat,plant,qty,sloc"},
      {"EKKO", "id", "4500000002", "company,curr,date,id,porg,supp,user"},
      {"EKPO", "EBELN", "4500000002",
       "EBELN,acct,cc,gl,gr_qty,ir_amt,ir_qty,item,mat,plant,pr,pr_item,price,qty,sloc,tax,text"},
      {"MATDOC", "qty", 1.0,
       "BUDAT,BWART,MBLNR,amt,cc,dlv,map,mat,order,plant,po,po_item,qty,sloc,to_sloc"},
      {"VBAK", "id", "10000002", "company,credit_block,cref,curr,cust,date,id,sorg,user"},
      {"VBAP", "VBELN", "10000002", "VBELN,bill_qty,disc,dlv_qty,item,mat,net,price,qty,tax"},
      {"LIKP", "id", "80000002", "bill,date,id,pgi_doc,so"},
      {"VBRK", "id", "90000002", "cancelled,company,cust,date,dlv,fi_doc,id,net,so,tax"},
      {"CSKS", "id", s.ccs.front().id, "cat,company,fc,id,name,pc,resp"},
      {"CEPC", "id", s.pcs.front().id, "id,name,segment"},
      {"AUFK", "id", "400002",
       "cc_resp,company,conf_qty,created,gr_qty,id,material,otype,pc,plant,qty,settle_to,status,"
       "text"},
      {"ANLA", "id", "100001",
       "accum,acq,cap_date,cc,cls,company,desc,id,life_m,ret_date,retired,serial"},
      {"STKO", "mat", "M-1", "mat,plant"},
      {"FMBDT", "doc", "B1", "amt,ci,date,doc,fc,text,typ,user,year"},
      {"KBLP", "id", "E1", "amt,bp,ci,closed,consumed,date,fc,id,ref_doc,text,typ,year"},
      {"PA0001", "pernr", "00000001", "active,cc,company,gross,name,orgunit,pernr,position,start"},
      {"TCURR", "rate", s.fx.front().rate, "date,from,rate,to"},
      {"T001B", "company", s.periods.front().company, "company,from,to"},
      {"USR02", "id", s.users.front().id, "desc,id,name,roles"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json t = table(c.name);
    EXPECT_EQ(t["title"], c.name);
    ASSERT_FALSE(t["rows"].empty());
    EXPECT_EQ(t["rows"][0][c.key], c.value);
    if (*c.cols) {
      EXPECT_EQ(string_column_keys(t), c.cols);
    }
  }
}

TEST_F(TableBrowser, NestedListsStayInTheirRowAndMakeNoColumn) {
  json likp = table("LIKP");
  EXPECT_EQ(likp["rows"][0]["items"][0]["mat"], "M-1");
  EXPECT_EQ(table("VBRK")["rows"][0]["items"][0]["net"], 100.0);
  EXPECT_EQ(table("ANLA")["rows"][0]["dep_posted"], json::array({202501}));
  EXPECT_EQ(table("STKO")["rows"][0]["comps"][0]["mat"], "R-1");
  EXPECT_FALSE(table("EKKO")["rows"][0].contains("items"));
  EXPECT_FALSE(table("BKPF")["rows"][0].contains("lines"));
  // USR02 never shows a password, sealed or clear.
  const json users = table("USR02");
  for (const json& u : users["rows"]) EXPECT_FALSE(u.contains("pwd"));
}

TEST_F(TableBrowser, ItemTablesWalkTheNewestDocumentFirstAndStopAtTheLimit) {
  // The newest entry has five lines; three rows are its first three, and nothing older.
  s.journal.mut_back().lines[1].bp = "C-1";
  json acdoca = table("ACDOCA", 3);
  ASSERT_EQ(acdoca["rows"].size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(acdoca["rows"][i]["BELNR"], "100000002");
    EXPECT_EQ(acdoca["rows"][i]["DOCLN"], "00000" + std::to_string(i + 1));
  }
  // The columns are the first row's keys in byte order, then each key a later row adds, where
  // that row shows it: the second line's partner comes last.
  EXPECT_EQ(string_column_keys(acdoca),
            "BELNR,BLART,BUDAT,DOCLN,GJAHR,RBUKRS,RLDNR,amt,amt_dc,cc,ci,fc,gl,pc,bp");

  // An entry of every ledger stands in each: its lines in the leading ledger, then again in the
  // local one, before the entry before it.
  json all = table("ACDOCA", 11);
  EXPECT_EQ(all["rows"][4]["RLDNR"], "0L");
  EXPECT_EQ(all["rows"][5]["RLDNR"], "2L");
  EXPECT_EQ(all["rows"][5]["BELNR"], "100000002");
  EXPECT_EQ(all["rows"][5]["DOCLN"], "000001");
  EXPECT_EQ(all["rows"][10]["BELNR"], "100000001");
  EXPECT_EQ(all["rows"][10]["RLDNR"], "0L");

  // More than there is: every item, the newest document's first.
  json md = table("MATDOC", 1000);
  ASSERT_EQ(md["rows"].size(), 2u);
  EXPECT_EQ(md["rows"][0]["MBLNR"], "4900000002");
  EXPECT_EQ(md["rows"][1]["qty"], 2.0);
}

// The answer says how many rows the table holds, however many it shows.
TEST_F(TableBrowser, TheLimitCountsRowsAndTheTotalAllOfThem) {
  const size_t rows = 14;  // 2 + 5 lines, in each of the two ledgers
  struct Case {
    uint64_t top;
    size_t acdoca, users;
  } cases[] = {
      {0, 0, 0},
      {1, 1, 1},
      {200, rows, s.users.size()},
      {UINT64_MAX, rows, s.users.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    const json acdoca = table("ACDOCA", c.top);
    EXPECT_EQ(acdoca["rows"].size(), c.acdoca);
    EXPECT_EQ(acdoca["total"], rows);
    const json users = table("USR02", c.top);
    EXPECT_EQ(users["rows"].size(), c.users);
    EXPECT_EQ(users["total"], s.users.size());
  }
  // No rows, no columns; the title and the total stay.
  EXPECT_EQ(
      table("BKPF", 0),
      (json{{"cols", json::array()}, {"rows", json::array()}, {"title", "BKPF"}, {"total", 2}}));
  // An item table counts items, not documents.
  EXPECT_EQ(table("MATDOC", 1)["total"], 2);

  // A list longer than the limit is cut at it, and says so.
  for (int i = 0; i < 210; ++i) s.stock.push_back(s.stock.front());
  const json mard = table("MARD");
  EXPECT_EQ(mard["rows"].size(), 200u);
  EXPECT_EQ(mard["total"], 211);
}

// After each posting, the rows of a ledger add up to the balance its trial balance shows: an
// entry of every ledger is in both, one of a single ledger in its own.
TEST_F(TableBrowser, EachLedgersRowsAddUpToItsTrialBalance) {
  LangScope en(Lang::en);
  auto bank = [&](const char* ledger) {
    double sum = 0;
    const json acdoca = table("ACDOCA", UINT64_MAX);
    for (const json& r : acdoca["rows"]) {
      if (r["RLDNR"] == ledger && r["RBUKRS"] == "1010" && r["gl"] == "11001000")
        sum += r["amt"].get<double>();
    }
    return round_cents(sum);
  };
  auto trial_balance = [&](const char* ledger) {
    const TxResult r = views::must(s, "FAGLB03", {{"ledger", ledger}, {"year", 2025}});
    for (const json& row : r.main->rows) {
      if (row["gl"] == "11001000") return row["bal"].get<double>();
    }
    return 0.0;
  };
  auto deposit = [&](const char* ledger, double amt) {
    json p = {{"company", "1010"},
              {"lines", json::array({{{"gl", "11001000"}, {"amt", amt}, {"dc", "S"}},
                                     {{"gl", "21900000"}, {"amt", amt}, {"dc", "H"}}})}};
    if (*ledger != '\0') p["ledger"] = ledger;
    views::must(s, *ledger != '\0' ? "FB50L" : "FB50", p);
  };
  struct Step {
    const char* what;
    std::function<void()> run;
    double leading, local;
  };
  const Step steps[] = {
      {"the rent of the fixture", [] {}, -500, -500},
      {"200 in the local ledger alone", [&] { deposit("2L", 200); }, -500, -300},
      {"1,000 in every ledger", [&] { deposit("", 1000); }, 500, 700},
      {"50 in the leading ledger alone", [&] { deposit("0L", 50); }, 550, 700},
  };
  for (const Step& step : steps) {
    step.run();
    EXPECT_EQ(bank("0L"), step.leading) << step.what;
    EXPECT_EQ(bank("2L"), step.local) << step.what;
    EXPECT_EQ(trial_balance("0L"), step.leading) << step.what;
    EXPECT_EQ(trial_balance("2L"), step.local) << step.what;
  }
}

TEST_F(TableBrowser, ANameThatIsNoTableIsNotAvailable) {
  s.stock.clear();
  EXPECT_EQ(
      table("MARD"),
      (json{{"cols", json::array()}, {"rows", json::array()}, {"title", "MARD"}, {"total", 0}}));
  for (const char* name : {"XYZ", "ACDOCA2", "EKKO ", "ekko", ""}) {
    LangScope en(Lang::en);
    Result<json> t = table_rows(s, name, 200);
    ASSERT_FALSE(t) << name;
    EXPECT_EQ(t.error(), "Table not available");
  }
  Result<json> it = table_rows(s, "XYZ", 200);
  ASSERT_FALSE(it);
  EXPECT_EQ(it.error(), "Tabella non disponibile");
}

}  // namespace
