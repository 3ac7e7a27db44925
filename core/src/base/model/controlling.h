// Controlling, asset accounting, funds management, payroll and dunning records.
//
// As in records.h, each record states its fields once, in ZELBO_FIELDS, in the client file's key
// order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/fields.h"

// clang-format off
struct ActRate {
  ZELBO_FIELDS(
      (cc, std::string),
      (act, std::string),
      (year, int32_t),
      (rate, double))

  static constexpr std::string_view kName = "ActRate";
  bool operator==(const ActRate&) const = default;
};

struct PlanLine {
  ZELBO_FIELDS(
      (cc, std::string),
      (gl, std::string),
      (year, int32_t),
      (period, int32_t),
      (amt, double))

  static constexpr std::string_view kName = "PlanLine";
  bool operator==(const PlanLine&) const = default;
};

// Receivers are (cost center, percent) pairs that add up to 100.
struct Cycle {
  ZELBO_FIELDS(
      (id, std::string),
      (text, std::string),
      (sender, std::string),
      (receivers, std::vector<std::pair<std::string, double>>))

  static constexpr std::string_view kName = "Cycle";
  bool operator==(const Cycle&) const = default;
};

struct AssetClass {
  ZELBO_FIELDS(
      (id, std::string),
      (text, std::string),
      (gl_acq, std::string),
      (gl_dep, std::string),
      (life_m, int64_t))

  static constexpr std::string_view kName = "AssetClass";
  bool operator==(const AssetClass&) const = default;
};

// Net book value is acq - accum; dep_posted lists the periods already depreciated.
struct Asset {
  ZELBO_FIELDS(
      (id, std::string),
      (cls, std::string),
      (desc, std::string),
      (company, std::string),
      (cap_date, std::string),
      (cc, std::string),
      (acq, double),
      (accum, double),
      (life_m, int64_t),
      (dep_posted, std::vector<int32_t>),
      (retired, bool),
      (ret_date, std::string),
      (serial, std::string))

  static constexpr std::string_view kName = "Asset";
  bool operator==(const Asset&) const = default;
};

// Budget of a funds center and commitment item is the signed sum of its entries.
struct FmBudget {
  ZELBO_FIELDS(
      (doc, std::string),
      (fc, std::string),
      (ci, std::string),
      (year, int32_t),
      (typ, std::string),
      (amt, double),
      (text, std::string),
      (date, std::string),
      (user, std::string))

  static constexpr std::string_view kName = "FmBudget";
  bool operator==(const FmBudget&) const = default;
};

// Open amount: amt - consumed, never below 0, and nothing once closed.
struct FmCommit {
  ZELBO_FIELDS(
      (id, std::string),
      (typ, std::string),
      (fc, std::string),
      (ci, std::string),
      (year, int32_t),
      (amt, double),
      (consumed, double),
      (text, std::string),
      (bp, std::string),
      (date, std::string),
      (ref_doc, std::string),
      (closed, bool))

  static constexpr std::string_view kName = "FmCommit";
  bool operator==(const FmCommit&) const = default;
};

struct Employee {
  ZELBO_FIELDS(
      (pernr, std::string),
      (name, std::string),
      (orgunit, std::string),
      (position, std::string),
      (cc, std::string),
      (company, std::string),
      (gross, double),
      (start, std::string),
      (active, bool))

  static constexpr std::string_view kName = "Employee";
  bool operator==(const Employee&) const = default;
};

struct Payroll {
  ZELBO_FIELDS(
      (company, std::string),
      (period, int32_t),
      (doc, std::string),
      (gross, double),
      (heads, int64_t))

  static constexpr std::string_view kName = "Payroll";
  bool operator==(const Payroll&) const = default;
};

struct DunNotice {
  ZELBO_FIELDS(
      (run, std::string),
      (date, std::string),
      (cust, std::string),
      (level, int32_t),
      (amount, double),
      (items, std::vector<std::string>),
      (company, std::string))

  static constexpr std::string_view kName = "DunNotice";
  bool operator==(const DunNotice&) const = default;
};
// clang-format on
