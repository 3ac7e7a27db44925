// Controlling, asset accounting, funds management, payroll and dunning records.
//
// As in records.h, `fields` is the declaration and file key order and changes with the members.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ActRate {
  std::string cc;
  std::string act;
  int32_t year = 0;
  double rate = 0.0;

  static constexpr std::string_view kName = "ActRate";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("cc", s.cc);
    v("act", s.act);
    v("year", s.year);
    v("rate", s.rate);
  }
  bool operator==(const ActRate&) const = default;
};

struct PlanLine {
  std::string cc;
  std::string gl;
  int32_t year = 0;
  int32_t period = 0;
  double amt = 0.0;

  static constexpr std::string_view kName = "PlanLine";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("cc", s.cc);
    v("gl", s.gl);
    v("year", s.year);
    v("period", s.period);
    v("amt", s.amt);
  }
  bool operator==(const PlanLine&) const = default;
};

// Receivers are (cost center, percent) pairs that add up to 100.
struct Cycle {
  std::string id;
  std::string text;
  std::string sender;
  std::vector<std::pair<std::string, double>> receivers;

  static constexpr std::string_view kName = "Cycle";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("id", s.id);
    v("text", s.text);
    v("sender", s.sender);
    v("receivers", s.receivers);
  }
  bool operator==(const Cycle&) const = default;
};

struct AssetClass {
  std::string id;
  std::string text;
  std::string gl_acq;
  std::string gl_dep;
  int64_t life_m = 0;

  static constexpr std::string_view kName = "AssetClass";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("id", s.id);
    v("text", s.text);
    v("gl_acq", s.gl_acq);
    v("gl_dep", s.gl_dep);
    v("life_m", s.life_m);
  }
  bool operator==(const AssetClass&) const = default;
};

// Net book value is acq - accum; dep_posted lists the periods already depreciated.
struct Asset {
  std::string id;
  std::string cls;
  std::string desc;
  std::string company;
  std::string cap_date;
  std::string cc;
  double acq = 0.0;
  double accum = 0.0;
  int64_t life_m = 0;
  std::vector<int32_t> dep_posted;
  bool retired = false;
  std::string ret_date;
  std::string serial;

  static constexpr std::string_view kName = "Asset";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("id", s.id);
    v("cls", s.cls);
    v("desc", s.desc);
    v("company", s.company);
    v("cap_date", s.cap_date);
    v("cc", s.cc);
    v("acq", s.acq);
    v("accum", s.accum);
    v("life_m", s.life_m);
    v("dep_posted", s.dep_posted);
    v("retired", s.retired);
    v("ret_date", s.ret_date);
    v("serial", s.serial);
  }
  bool operator==(const Asset&) const = default;
};

// Budget of a funds center and commitment item is the signed sum of its entries.
struct FmBudget {
  std::string doc;
  std::string fc;
  std::string ci;
  int32_t year = 0;
  std::string typ;
  double amt = 0.0;
  std::string text;
  std::string date;
  std::string user;

  static constexpr std::string_view kName = "FmBudget";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("doc", s.doc);
    v("fc", s.fc);
    v("ci", s.ci);
    v("year", s.year);
    v("typ", s.typ);
    v("amt", s.amt);
    v("text", s.text);
    v("date", s.date);
    v("user", s.user);
  }
  bool operator==(const FmBudget&) const = default;
};

// Open amount: amt - consumed, never below 0, and nothing once closed.
struct FmCommit {
  std::string id;
  std::string typ;
  std::string fc;
  std::string ci;
  int32_t year = 0;
  double amt = 0.0;
  double consumed = 0.0;
  std::string text;
  std::string bp;
  std::string date;
  std::string ref_doc;
  bool closed = false;

  static constexpr std::string_view kName = "FmCommit";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("id", s.id);
    v("typ", s.typ);
    v("fc", s.fc);
    v("ci", s.ci);
    v("year", s.year);
    v("amt", s.amt);
    v("consumed", s.consumed);
    v("text", s.text);
    v("bp", s.bp);
    v("date", s.date);
    v("ref_doc", s.ref_doc);
    v("closed", s.closed);
  }
  bool operator==(const FmCommit&) const = default;
};

struct Employee {
  std::string pernr;
  std::string name;
  std::string orgunit;
  std::string position;
  std::string cc;
  std::string company;
  double gross = 0.0;
  std::string start;
  bool active = false;

  static constexpr std::string_view kName = "Employee";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("pernr", s.pernr);
    v("name", s.name);
    v("orgunit", s.orgunit);
    v("position", s.position);
    v("cc", s.cc);
    v("company", s.company);
    v("gross", s.gross);
    v("start", s.start);
    v("active", s.active);
  }
  bool operator==(const Employee&) const = default;
};

struct Payroll {
  std::string company;
  int32_t period = 0;
  std::string doc;
  double gross = 0.0;
  int64_t heads = 0;

  static constexpr std::string_view kName = "Payroll";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("company", s.company);
    v("period", s.period);
    v("doc", s.doc);
    v("gross", s.gross);
    v("heads", s.heads);
  }
  bool operator==(const Payroll&) const = default;
};

struct DunNotice {
  std::string run;
  std::string date;
  std::string cust;
  int32_t level = 0;
  double amount = 0.0;
  std::vector<std::string> items;

  static constexpr std::string_view kName = "DunNotice";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("run", s.run);
    v("date", s.date);
    v("cust", s.cust);
    v("level", s.level);
    v("amount", s.amount);
    v("items", s.items);
  }
  bool operator==(const DunNotice&) const = default;
};
