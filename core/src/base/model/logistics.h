// The documents of purchasing, inventory, sales and production, each a header that owns its
// items (or components and operations). Their financial side is a journal entry, referred to as
// "company/doc". Quantities received, invoiced, delivered, billed, issued and confirmed only grow;
// a cancelled document is marked (MatDoc.cancelled_by, Bill.cancelled), never removed.
//
// As in records.h, `fields` is the declaration and file key order and changes with the members.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PrItem {
  std::string item;
  std::string mat;
  std::string text;
  double qty = 0.0;
  std::string plant;
  std::string date;
  std::string cc;
  std::string gl;
  double price = 0.0;
  std::string po;

  static constexpr std::string_view kName = "PrItem";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("item", s.item);
    v("mat", s.mat);
    v("text", s.text);
    v("qty", s.qty);
    v("plant", s.plant);
    v("date", s.date);
    v("cc", s.cc);
    v("gl", s.gl);
    v("price", s.price);
    v("po", s.po);
  }
  bool operator==(const PrItem&) const = default;
};

struct Pr {
  std::string id;
  std::string date;
  std::string user;
  std::vector<PrItem> items;

  static constexpr std::string_view kName = "Pr";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("id", s.id);
    v("date", s.date);
    v("user", s.user);
    v("items", s.items);
  }
  bool operator==(const Pr&) const = default;
};

struct PoItem {
  std::string item;
  std::string mat;
  std::string text;
  double qty = 0.0;
  double price = 0.0;
  std::string plant;
  std::string sloc;
  std::string acct;
  std::string cc;
  std::string gl;
  std::string tax;
  double gr_qty = 0.0;
  double ir_qty = 0.0;
  double ir_amt = 0.0;
  std::string pr;
  std::string pr_item;

  static constexpr std::string_view kName = "PoItem";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("item", s.item);
    v("mat", s.mat);
    v("text", s.text);
    v("qty", s.qty);
    v("price", s.price);
    v("plant", s.plant);
    v("sloc", s.sloc);
    v("acct", s.acct);
    v("cc", s.cc);
    v("gl", s.gl);
    v("tax", s.tax);
    v("gr_qty", s.gr_qty);
    v("ir_qty", s.ir_qty);
    v("ir_amt", s.ir_amt);
    v("pr", s.pr);
    v("pr_item", s.pr_item);
  }
  bool operator==(const PoItem&) const = default;
};

struct Po {
  std::string id;
  std::string supp;
  std::string company;
  std::string porg;
  std::string date;
  std::string curr;
  std::string user;
  std::vector<PoItem> items;

  static constexpr std::string_view kName = "Po";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("id", s.id);
    v("supp", s.supp);
    v("company", s.company);
    v("porg", s.porg);
    v("date", s.date);
    v("curr", s.curr);
    v("user", s.user);
    v("items", s.items);
  }
  bool operator==(const Po&) const = default;
};

struct MdItem {
  std::string mat;
  std::string plant;
  std::string sloc;
  double qty = 0.0;
  double amt = 0.0;
  std::string po;
  std::string po_item;
  std::string order;
  std::string cc;
  std::string dlv;
  std::string to_sloc;

  static constexpr std::string_view kName = "MdItem";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("mat", s.mat);
    v("plant", s.plant);
    v("sloc", s.sloc);
    v("qty", s.qty);
    v("amt", s.amt);
    v("po", s.po);
    v("po_item", s.po_item);
    v("order", s.order);
    v("cc", s.cc);
    v("dlv", s.dlv);
    v("to_sloc", s.to_sloc);
  }
  bool operator==(const MdItem&) const = default;
};

struct MatDoc {
  std::string id;
  int32_t year = 0;
  std::string date;
  std::string mvt;
  std::string text;
  std::string user;
  std::string fi_doc;  // "company/doc" of the entry posted in this document's year
  std::string cancelled_by;
  // The year of the document cancelled_by names, which may be a later year than this one's. 0
  // in documents written before the year was kept (model/references.h finds theirs).
  int32_t cancelled_year = 0;
  std::vector<MdItem> items;

  static constexpr std::string_view kName = "MatDoc";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("id", s.id);
    v("year", s.year);
    v("date", s.date);
    v("mvt", s.mvt);
    v("text", s.text);
    v("user", s.user);
    v("fi_doc", s.fi_doc);
    v("cancelled_by", s.cancelled_by);
    v("cancelled_year", s.cancelled_year);
    v("items", s.items);
  }
  bool operator==(const MatDoc&) const = default;
};

struct SoItem {
  std::string item;
  std::string mat;
  double qty = 0.0;
  double price = 0.0;
  double disc = 0.0;
  double net = 0.0;
  double tax = 0.0;
  double dlv_qty = 0.0;
  double bill_qty = 0.0;

  static constexpr std::string_view kName = "SoItem";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("item", s.item);
    v("mat", s.mat);
    v("qty", s.qty);
    v("price", s.price);
    v("disc", s.disc);
    v("net", s.net);
    v("tax", s.tax);
    v("dlv_qty", s.dlv_qty);
    v("bill_qty", s.bill_qty);
  }
  bool operator==(const SoItem&) const = default;
};

struct So {
  std::string id;
  std::string cust;
  std::string sorg;
  std::string company;
  std::string date;
  std::string curr;
  std::string cref;
  std::string user;
  bool credit_block = false;
  std::vector<SoItem> items;

  static constexpr std::string_view kName = "So";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("id", s.id);
    v("cust", s.cust);
    v("sorg", s.sorg);
    v("company", s.company);
    v("date", s.date);
    v("curr", s.curr);
    v("cref", s.cref);
    v("user", s.user);
    v("credit_block", s.credit_block);
    v("items", s.items);
  }
  bool operator==(const So&) const = default;
};

struct DlvItem {
  std::string item;
  std::string so_item;
  std::string mat;
  double qty = 0.0;
  std::string plant;
  std::string sloc;

  static constexpr std::string_view kName = "DlvItem";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("item", s.item);
    v("so_item", s.so_item);
    v("mat", s.mat);
    v("qty", s.qty);
    v("plant", s.plant);
    v("sloc", s.sloc);
  }
  bool operator==(const DlvItem&) const = default;
};

struct Dlv {
  std::string id;
  std::string so;
  std::string date;
  std::string pgi_doc;
  std::string bill;
  std::vector<DlvItem> items;

  static constexpr std::string_view kName = "Dlv";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("id", s.id);
    v("so", s.so);
    v("date", s.date);
    v("pgi_doc", s.pgi_doc);
    v("bill", s.bill);
    v("items", s.items);
  }
  bool operator==(const Dlv&) const = default;
};

struct BillItem {
  std::string item;
  std::string mat;
  double qty = 0.0;
  double net = 0.0;
  double tax = 0.0;

  static constexpr std::string_view kName = "BillItem";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("item", s.item);
    v("mat", s.mat);
    v("qty", s.qty);
    v("net", s.net);
    v("tax", s.tax);
  }
  bool operator==(const BillItem&) const = default;
};

struct Bill {
  std::string id;
  std::string dlv;
  std::string so;
  std::string cust;
  std::string company;
  std::string date;
  double net = 0.0;
  double tax = 0.0;
  std::string fi_doc;
  bool cancelled = false;
  std::vector<BillItem> items;

  static constexpr std::string_view kName = "Bill";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("id", s.id);
    v("dlv", s.dlv);
    v("so", s.so);
    v("cust", s.cust);
    v("company", s.company);
    v("date", s.date);
    v("net", s.net);
    v("tax", s.tax);
    v("fi_doc", s.fi_doc);
    v("cancelled", s.cancelled);
    v("items", s.items);
  }
  bool operator==(const Bill&) const = default;
};

struct BomComp {
  std::string mat;
  double qty = 0.0;

  static constexpr std::string_view kName = "BomComp";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("mat", s.mat);
    v("qty", s.qty);
  }
  bool operator==(const BomComp&) const = default;
};

struct Bom {
  std::string mat;
  std::string plant;
  std::vector<BomComp> comps;

  static constexpr std::string_view kName = "Bom";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("mat", s.mat);
    v("plant", s.plant);
    v("comps", s.comps);
  }
  bool operator==(const Bom&) const = default;
};

struct RtOp {
  std::string op;
  std::string text;
  std::string cc;
  std::string act;
  double hrs = 0.0;

  static constexpr std::string_view kName = "RtOp";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("op", s.op);
    v("text", s.text);
    v("cc", s.cc);
    v("act", s.act);
    v("hrs", s.hrs);
  }
  bool operator==(const RtOp&) const = default;
};

struct Routing {
  std::string mat;
  std::string plant;
  std::vector<RtOp> ops;

  static constexpr std::string_view kName = "Routing";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("mat", s.mat);
    v("plant", s.plant);
    v("ops", s.ops);
  }
  bool operator==(const Routing&) const = default;
};

struct OrdComp {
  std::string mat;
  double qty_per = 0.0;
  double issued = 0.0;

  static constexpr std::string_view kName = "OrdComp";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("mat", s.mat);
    v("qty_per", s.qty_per);
    v("issued", s.issued);
  }
  bool operator==(const OrdComp&) const = default;
};

struct OrdOp {
  std::string op;
  std::string cc;
  std::string act;
  double hrs_per = 0.0;
  double conf_hrs = 0.0;

  static constexpr std::string_view kName = "OrdOp";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("op", s.op);
    v("cc", s.cc);
    v("act", s.act);
    v("hrs_per", s.hrs_per);
    v("conf_hrs", s.conf_hrs);
  }
  bool operator==(const OrdOp&) const = default;
};

struct Order {
  std::string id;
  std::string otype;
  std::string text;
  std::string company;
  std::string cc_resp;
  std::string pc;
  std::string settle_to;
  std::string status;
  std::string material;
  std::string plant;
  double qty = 0.0;
  double gr_qty = 0.0;
  double conf_qty = 0.0;
  std::vector<OrdComp> comps;
  std::vector<OrdOp> ops;
  std::string created;

  static constexpr std::string_view kName = "Order";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("id", s.id);
    v("otype", s.otype);
    v("text", s.text);
    v("company", s.company);
    v("cc_resp", s.cc_resp);
    v("pc", s.pc);
    v("settle_to", s.settle_to);
    v("status", s.status);
    v("material", s.material);
    v("plant", s.plant);
    v("qty", s.qty);
    v("gr_qty", s.gr_qty);
    v("conf_qty", s.conf_qty);
    v("comps", s.comps);
    v("ops", s.ops);
    v("created", s.created);
  }
  bool operator==(const Order&) const = default;
};
