// The value forms of the table browser: every kind's keys as the browser shows them, the two kinds
// that differ (users and journal lines), and the columns the item tables add.
#include "docs/value_form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "support/filled.h"
#include "util/json_write.h"

namespace {

using nlohmann::json;

// The keys of an object, comma-separated, in the order they are written.
std::string keys(const json& o) {
  // Stays empty for an object without keys; otherwise a comma goes before every key but the first.
  std::string out;
  // nlohmann's default object is a sorted map, so the keys come out in byte order whatever order
  // the form set them in. The expected lists below must be written in that order too.
  for (const auto& [k, v] : o.items()) out += (out.empty() ? "" : ",") + k;
  return out;
}

TEST(ValueForm, EveryKindShowsExactlyItsFieldsInByteOrder) {
  // Every field of every record holds something, so a field the form loses, renames or adds
  // shows up as a difference in the key list.
  const State s = filled::state();
  // The forms are functions, so each conversion runs in the loop below and not while the table is
  // built. They capture the state by reference, which holds because it outlives the table. Kinds
  // that exist only inside another form, such as DlvItem or OrdOp, are read from its first array
  // element; the lambda returns a copy, so nothing points into the temporary object.
  struct Case {
    const char* kind;
    std::function<json()> form;
    const char* keys;
  } cases[] = {
      {"PeriodCtl", [&] { return period_ctl_to_json(s.periods[0]); }, "company,from,to"},
      {"Fx", [&] { return fx_to_json(s.fx[0]); }, "date,from,rate,to"},
      {"FmBudget", [&] { return fm_budget_to_json(s.budget[0]); },
       "amt,ci,date,doc,fc,text,typ,user,year"},
      {"Bp", [&] { return bp_to_json(s.bps[0]); },
       "blocked,city,country,created,credit_limit,cust,discount,dun_level,email,iban,id,name,"
       "partner,pay_block,recon_ap,recon_ar,risk,street,supp,terms,vat"},
      {"Employee", [&] { return employee_to_json(s.employees[0]); },
       "active,cc,company,gross,name,orgunit,pernr,position,start"},
      {"JDoc", [&] { return bkpf_row(s.journal[0]); },
       "company,curr,ddate,doc,ledger,pdate,rate,refr,rev_by,rev_date,rev_of,rev_year,src,text,typ,"
       "user,year"},
      {"Line", [&] { return jline_to_json(s.journal[0].lines[0]); },
       "act,amt,amt_dc,asset,block,bp,cc,ci,clr,clr_date,commit,customer,due,fc,gl,material,order,"
       "partner,pc,plant,qty,refdoc,sender,tax,text,ttype"},
      {"GlAccount", [&] { return gl_account_to_json(s.gl[0]); },
       "blocked,cat,ci,def_cc,group,id,oim,recon,text,typ"},
      {"Material", [&] { return material_to_json(s.materials[0]); },
       "desc,group,id,map,mtype,pc,price_ctrl,sales,std,uom,vals,vclass"},
      {"Stock", [&] { return stock_to_json(s.stock[0]); }, "mat,plant,qty,sloc"},
      {"Po", [&] { return po_to_json(s.pos[0]); }, "company,curr,date,id,porg,supp,user"},
      {"PoItem", [&] { return po_item_to_json(s.pos[0].items[0]); },
       "acct,cc,gl,gr_qty,ir_amt,ir_qty,item,mat,plant,pr,pr_item,price,qty,sloc,tax,text"},
      {"So", [&] { return so_to_json(s.sos[0]); },
       "company,credit_block,cref,curr,cust,date,id,sorg,user"},
      {"SoItem", [&] { return so_item_to_json(s.sos[0].items[0]); },
       "bill_qty,disc,dlv_qty,item,mat,net,price,qty,tax"},
      {"Dlv", [&] { return dlv_to_json(s.dlvs[0]); }, "bill,date,id,items,pgi_doc,so"},
      {"DlvItem", [&] { return dlv_to_json(s.dlvs[0])["items"][0]; },
       "item,mat,plant,qty,sloc,so_item"},
      {"Bill", [&] { return bill_to_json(s.bills[0]); },
       "cancelled,company,cust,date,dlv,fi_doc,id,items,net,so,tax"},
      {"BillItem", [&] { return bill_to_json(s.bills[0])["items"][0]; }, "item,mat,net,qty,tax"},
      {"CostCenter", [&] { return cost_center_to_json(s.ccs[0]); },
       "cat,company,fc,id,name,pc,resp"},
      {"ProfitCenter", [&] { return profit_center_to_json(s.pcs[0]); }, "id,name,segment"},
      {"Order", [&] { return order_to_json(s.orders[0]); },
       "cc_resp,company,comps,conf_qty,created,gr_qty,id,material,ops,otype,pc,plant,qty,"
       "settle_to,status,text"},
      {"OrdComp", [&] { return order_to_json(s.orders[0])["comps"][0]; }, "issued,mat,qty_per"},
      {"OrdOp", [&] { return order_to_json(s.orders[0])["ops"][0]; }, "act,cc,conf_hrs,hrs_per,op"},
      {"Asset", [&] { return asset_to_json(s.assets[0]); },
       "accum,acq,cap_date,cc,cls,company,dep_posted,desc,id,life_m,ret_date,retired,serial"},
      {"Bom", [&] { return bom_to_json(s.boms[0]); }, "comps,mat,plant"},
      {"BomComp", [&] { return bom_to_json(s.boms[0])["comps"][0]; }, "mat,qty"},
      {"FmCommit", [&] { return fm_commit_to_json(s.commits[0]); },
       "amt,bp,ci,closed,consumed,date,fc,id,ref_doc,text,typ,year"},
      {"User", [&] { return user_to_json(s.users[0]); }, "desc,id,name,roles"},
  };
  // The kind is printed because the key lists alone don't say which row differs. EXPECT lets the
  // loop go on, so one run reports each kind that has changed.
  for (const Case& c : cases) EXPECT_EQ(keys(c.form()), c.keys) << c.kind;
}

TEST(ValueForm, ValuesKeepTheirTypes) {
  const State s = filled::state();
  // The object is const, and nlohmann's operator[] on a const object needs the key to exist: it
  // adds no null for a missing one.
  const json bp = bp_to_json(s.bps[0]);
  EXPECT_EQ(bp["id"], s.bps[0].id);
  EXPECT_EQ(bp["credit_limit"], s.bps[0].credit_limit);
  // The type is asked for directly because nlohmann compares 30 and 30.0 as equal: a comparison of
  // values would not notice an integer turned into a floating-point number.
  EXPECT_TRUE(bp["terms"].is_number_integer());
  EXPECT_TRUE(bp["dun_level"].is_number_integer());
  // A JSON boolean never equals a number, so a flag written as 1 would fail here.
  EXPECT_EQ(bp["blocked"], true);

  Asset a;
  a.dep_posted = {202501, 202502};
  EXPECT_EQ(asset_to_json(a)["dep_posted"], json::array({202501, 202502}));

  Material m;
  // JSON has no notation for NaN or infinity. Written as they are, they would make the whole text
  // unreadable to a parser, so both have to arrive as null.
  m.std = std::numeric_limits<double>::quiet_NaN();
  m.map = std::numeric_limits<double>::infinity();
  std::string text = json_write(material_to_json(m));
  // The fragment spans three neighbouring keys on purpose: it also shows that a material keeps its
  // empty id as "", where a journal line drops empty texts.
  EXPECT_NE(text.find("\"id\":\"\",\"map\":null,\"mtype\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"std\":null"), std::string::npos) << text;
}

TEST(ValueForm, UsersShowTheirRolesAsOneTextAndNeverThePassword) {
  User u;
  u.id = "GL_ACC";
  // The password gets a recognizable value because the check below searches the whole written
  // text, so it would be found under any key, not just under its own.
  u.pwd = "secret";
  // No role, one role and two: the separator stands only between roles, and a user without roles
  // still has the key, with an empty text.
  struct Case {
    std::vector<std::string> roles;
    const char* shown;
  } cases[] = {
      {{}, ""},
      {{"SAP_BR_CFO"}, "SAP_BR_CFO"},
      {{"SAP_BR_CFO", "SAP_ALL"}, "SAP_BR_CFO, SAP_ALL"},
  };
  for (const Case& c : cases) {
    u.roles = c.roles;
    const json form = user_to_json(u);
    EXPECT_EQ(form["roles"], c.shown);
    EXPECT_EQ(json_write(form).find("secret"), std::string::npos);
  }
}

TEST(ValueForm, JournalLinesLeaveOutEmptyTextsAndAZeroQuantity) {
  Line l;
  l.gl = "11001000";
  // Only the account is set. Both amounts are written even at zero, while the unset texts and the
  // quantity vanish, so a reader of this form must expect missing keys.
  EXPECT_EQ(json_write(jline_to_json(l)), "{\"amt\":0.0,\"amt_dc\":0.0,\"gl\":\"11001000\"}");
  l.cc = "10101101";
  // Negative zero compares equal to zero, so it is left out like a plain zero. A test on the sign
  // bit or on the printed text would let it through.
  l.qty = -0.0;
  EXPECT_EQ(keys(jline_to_json(l)), "amt,amt_dc,cc,gl");
  l.qty = 2.5;
  EXPECT_EQ(jline_to_json(l)["qty"], 2.5);
  // NaN is not equal to zero, so the key stays and shows null: a broken quantity remains visible
  // instead of looking like a line without one.
  l.qty = std::numeric_limits<double>::quiet_NaN();
  EXPECT_NE(json_write(jline_to_json(l)).find("\"qty\":null"), std::string::npos);
}

// The document's columns come first only through byte order: capital letters sort before small
// ones, so BELNR precedes amt. A document column named in small letters would land among the
// item's own.
TEST(ValueForm, ItemRowsCarryTheirDocumentFirst) {
  JDoc e;
  e.company = "1010";
  e.doc = "100000007";
  e.year = 2025;
  e.pdate = "2025-03-15";
  e.typ = "SA";
  Line l;
  l.gl = "11001000";
  l.amt = -5;
  // The line number is filled with zeros to six digits, 12 becoming 000012. The ledger is passed
  // in, since the same entry and line are shown under 0L here and under 2L below.
  const json row = acdoca_rows(e, l, 12, "0L");
  EXPECT_EQ(json_write(row),
            "{\"BELNR\":\"100000007\",\"BLART\":\"SA\",\"BUDAT\":\"2025-03-15\",\"DOCLN\":"
            "\"000012\",\"GJAHR\":2025,\"RBUKRS\":\"1010\",\"RLDNR\":\"0L\",\"amt\":-5.0,"
            "\"amt_dc\":0.0,\"gl\":\"11001000\"}");
  EXPECT_EQ(acdoca_rows(e, l, 1, "2L")["RLDNR"], "2L");
  // Seven digits exceed the width and are kept whole; cutting them would give two lines the same
  // number.
  EXPECT_EQ(acdoca_rows(e, l, 1234567, "0L")["DOCLN"], "1234567");

  Po po;
  po.id = "4500000001";
  po.items.resize(1);
  // Eleven characters are exactly the document column, the item's first key and their two commas.
  EXPECT_EQ(keys(ekpo_row(po, po.items[0])).substr(0, 11), "EBELN,acct,");
  EXPECT_EQ(ekpo_row(po, po.items[0])["EBELN"], "4500000001");

  So so;
  so.id = "1";
  so.items.resize(1);
  EXPECT_EQ(vbap_row(so, so.items[0])["VBELN"], "1");

  MatDoc md;
  md.id = "4900000001";
  md.mvt = "101";
  md.date = "2025-03-01";
  md.items.resize(1);
  // The item is left at its defaults, yet all its keys appear: unlike journal lines, these rows
  // have the same columns whatever they hold.
  const json mrow = matdoc_rows(md, md.items[0]);
  EXPECT_EQ(keys(mrow),
            "BUDAT,BWART,MBLNR,amt,cc,dlv,map,mat,order,plant,po,po_item,qty,sloc,to_sloc");
  EXPECT_EQ(mrow["MBLNR"], "4900000001");
  EXPECT_EQ(mrow["BWART"], "101");
  EXPECT_EQ(mrow["BUDAT"], "2025-03-01");
}

}  // namespace
