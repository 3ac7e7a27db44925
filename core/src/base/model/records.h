// The records of a client's organisation and master data, and the conventions every record of
// the data set follows.
//
// A record is a plain value: it owns its texts and lists, holds no pointers, and refers to other
// records by their identifying text. Every field starts at its zero value.
//
// Each record lists its fields once, in `fields`, in declaration order. That list is the key
// order of the client file and the key table of its reader, so the struct's members, their order
// and `fields` must change together. `fields` takes the record as `S&` so that one list serves
// both the const visit of the writer and the mutable visit of the reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Company {
  std::string code;
  std::string name;
  std::string country;
  std::string city;
  std::string curr;
  std::string plant;
  std::string sorg;
  std::string porg;
  bool fm_active = false;
  double vat_rate = 0.0;

  static constexpr std::string_view kName = "Company";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("code", s.code);
    v("name", s.name);
    v("country", s.country);
    v("city", s.city);
    v("curr", s.curr);
    v("plant", s.plant);
    v("sorg", s.sorg);
    v("porg", s.porg);
    v("fm_active", s.fm_active);
    v("vat_rate", s.vat_rate);
  }
  bool operator==(const Company&) const = default;
};

struct User {
  std::string id;
  std::string name;
  std::string pwd;  // stored form, or a clear password until the client store seals it
  std::vector<std::string> roles;
  std::string desc;

  static constexpr std::string_view kName = "User";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("id", s.id);
    v("name", s.name);
    v("pwd", s.pwd);
    v("roles", s.roles);
    v("desc", s.desc);
  }
  bool operator==(const User&) const = default;
};

struct GlAccount {
  std::string id;
  std::string text;
  std::string typ;
  std::string cat;
  std::string recon;
  bool oim = false;
  std::string group;
  std::string def_cc;
  std::string ci;
  bool blocked = false;

  static constexpr std::string_view kName = "GlAccount";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("id", s.id);
    v("text", s.text);
    v("typ", s.typ);
    v("cat", s.cat);
    v("recon", s.recon);
    v("oim", s.oim);
    v("group", s.group);
    v("def_cc", s.def_cc);
    v("ci", s.ci);
    v("blocked", s.blocked);
  }
  bool operator==(const GlAccount&) const = default;
};

struct Bp {
  std::string id;
  std::string name;
  bool cust = false;
  bool supp = false;
  std::string country;
  std::string city;
  std::string street;
  std::string vat;
  std::string email;
  std::string iban;
  std::string recon_ar;
  std::string recon_ap;
  int64_t terms = 0;
  double credit_limit = 0.0;
  std::string risk;
  double discount = 0.0;
  bool blocked = false;
  bool pay_block = false;
  int32_t dun_level = 0;
  std::string partner;
  std::string created;

  static constexpr std::string_view kName = "Bp";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("id", s.id);
    v("name", s.name);
    v("cust", s.cust);
    v("supp", s.supp);
    v("country", s.country);
    v("city", s.city);
    v("street", s.street);
    v("vat", s.vat);
    v("email", s.email);
    v("iban", s.iban);
    v("recon_ar", s.recon_ar);
    v("recon_ap", s.recon_ap);
    v("terms", s.terms);
    v("credit_limit", s.credit_limit);
    v("risk", s.risk);
    v("discount", s.discount);
    v("blocked", s.blocked);
    v("pay_block", s.pay_block);
    v("dun_level", s.dun_level);
    v("partner", s.partner);
    v("created", s.created);
  }
  bool operator==(const Bp&) const = default;
};

struct Material {
  std::string id;
  std::string desc;
  std::string mtype;
  std::string uom;
  std::string price_ctrl;
  double std = 0.0;
  double map = 0.0;
  double sales = 0.0;
  std::string vclass;
  std::string pc;
  std::string group;

  static constexpr std::string_view kName = "Material";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("id", s.id);
    v("desc", s.desc);
    v("mtype", s.mtype);
    v("uom", s.uom);
    v("price_ctrl", s.price_ctrl);
    v("std", s.std);
    v("map", s.map);
    v("sales", s.sales);
    v("vclass", s.vclass);
    v("pc", s.pc);
    v("group", s.group);
  }
  bool operator==(const Material&) const = default;
};

struct Stock {
  std::string mat;
  std::string plant;
  std::string sloc;
  double qty = 0.0;

  static constexpr std::string_view kName = "Stock";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("mat", s.mat);
    v("plant", s.plant);
    v("sloc", s.sloc);
    v("qty", s.qty);
  }
  bool operator==(const Stock&) const = default;
};

struct CostCenter {
  std::string id;
  std::string name;
  std::string company;
  std::string pc;
  std::string cat;
  std::string resp;
  std::string fc;

  static constexpr std::string_view kName = "CostCenter";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("id", s.id);
    v("name", s.name);
    v("company", s.company);
    v("pc", s.pc);
    v("cat", s.cat);
    v("resp", s.resp);
    v("fc", s.fc);
  }
  bool operator==(const CostCenter&) const = default;
};

struct ProfitCenter {
  std::string id;
  std::string name;
  std::string segment;

  static constexpr std::string_view kName = "ProfitCenter";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("id", s.id);
    v("name", s.name);
    v("segment", s.segment);
  }
  bool operator==(const ProfitCenter&) const = default;
};

struct ActType {
  std::string id;
  std::string name;
  std::string uom;

  static constexpr std::string_view kName = "ActType";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("id", s.id);
    v("name", s.name);
    v("uom", s.uom);
  }
  bool operator==(const ActType&) const = default;
};

struct FundsCenter {
  std::string id;
  std::string name;
  std::string company;

  static constexpr std::string_view kName = "FundsCenter";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("id", s.id);
    v("name", s.name);
    v("company", s.company);
  }
  bool operator==(const FundsCenter&) const = default;
};

// A posting is allowed when its period (year * 100 + month) lies in [from, to] of its company.
struct PeriodCtl {
  std::string company;
  int32_t from = 0;
  int32_t to = 0;

  static constexpr std::string_view kName = "PeriodCtl";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("company", s.company);
    v("from", s.from);
    v("to", s.to);
  }
  bool operator==(const PeriodCtl&) const = default;
};

// Units of `to` for one unit of `from`, valid from `date` on.
struct Fx {
  std::string from;
  std::string to;
  double rate = 0.0;
  std::string date;

  static constexpr std::string_view kName = "Fx";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("from", s.from);
    v("to", s.to);
    v("rate", s.rate);
    v("date", s.date);
  }
  bool operator==(const Fx&) const = default;
};

struct LogEntry {
  std::string ts;
  std::string user;
  std::string tx;
  std::string msg;

  static constexpr std::string_view kName = "LogEntry";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("ts", s.ts);
    v("user", s.user);
    v("tx", s.tx);
    v("msg", s.msg);
  }
  bool operator==(const LogEntry&) const = default;
};
