// The records of a client's organisation and master data, and the conventions every record of
// the data set follows.
//
// A record is a plain value: it owns its texts and lists, holds no pointers, and refers to other
// records by their identifying text. Every field starts at its zero value.
//
// Each record states its fields once, as (name, type) in ZELBO_FIELDS (model/fields.h), which
// declares the members and the `fields` list that the writer, the reader, the change log and the
// checks walk. A field's name is its key in the client file, and the list's order is the file's
// key order and that of the reader's positional form: renaming a field renames its key in every
// file written after, and moving one moves it there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/fields.h"

// clang-format off

struct Company {
  ZELBO_FIELDS(
      (code, std::string),
      (name, std::string),
      (country, std::string),
      (city, std::string),
      (curr, std::string),
      (plant, std::string),
      (sorg, std::string),
      (porg, std::string),
      (fm_active, bool),
      (vat_rate, double))

  static constexpr std::string_view kName = "Company";
  bool operator==(const Company&) const = default;
};

struct User {
  ZELBO_FIELDS(
      (id, std::string),
      (name, std::string),
      (pwd, std::string),  // stored form, or a clear password until the client store seals it
      (roles, std::vector<std::string>),
      (desc, std::string),
      // The catalog codes this user has run with success, in byte order: the learning progress,
      // kept here because the activity log forgets its older entries.
      (done, std::vector<std::string>))

  static constexpr std::string_view kName = "User";
  bool operator==(const User&) const = default;
};

struct GlAccount {
  ZELBO_FIELDS(
      (id, std::string),
      (text, std::string),
      (typ, std::string),
      (cat, std::string),
      (recon, std::string),
      (oim, bool),
      (group, std::string),
      (def_cc, std::string),
      (ci, std::string),
      (blocked, bool))

  static constexpr std::string_view kName = "GlAccount";
  bool operator==(const GlAccount&) const = default;
};

struct Bp {
  ZELBO_FIELDS(
      (id, std::string),
      (name, std::string),
      (cust, bool),
      (supp, bool),
      (country, std::string),
      (city, std::string),
      (street, std::string),
      (vat, std::string),
      (email, std::string),
      (iban, std::string),
      (recon_ar, std::string),
      (recon_ap, std::string),
      (terms, int64_t),
      (credit_limit, double),
      (risk, std::string),
      (discount, double),
      (blocked, bool),
      (pay_block, bool),
      (dun_level, int32_t),
      (partner, std::string),
      (created, std::string))

  static constexpr std::string_view kName = "Bp";
  bool operator==(const Bp&) const = default;
};

// The valuation of a material in one company, for a material not valued at its standard price:
// the moving average price there and the value of its stock in the company's plants, which each
// movement changes by exactly what it posts to inventory (model/valuation.h).
struct MatVal {
  ZELBO_FIELDS(
      (company, std::string),
      (map, double),
      (value, double))

  static constexpr std::string_view kName = "MatVal";
  bool operator==(const MatVal&) const = default;
};

struct Material {
  ZELBO_FIELDS(
      (id, std::string),
      (desc, std::string),
      (mtype, std::string),
      (uom, std::string),
      (price_ctrl, std::string),
      (std, double),
      // The moving average price the material was created with, and the one of every company
      // that holds no valuation of its own in `vals` (so of every company in a client file
      // written before the valuation was kept per company).
      (map, double),
      (sales, double),
      (vclass, std::string),
      (pc, std::string),
      (group, std::string),
      (vals, std::vector<MatVal>))  // one per company, in the order the companies first had one

  static constexpr std::string_view kName = "Material";
  bool operator==(const Material&) const = default;
};

struct Stock {
  ZELBO_FIELDS(
      (mat, std::string),
      (plant, std::string),
      (sloc, std::string),
      (qty, double))

  static constexpr std::string_view kName = "Stock";
  bool operator==(const Stock&) const = default;
};

struct CostCenter {
  ZELBO_FIELDS(
      (id, std::string),
      (name, std::string),
      (company, std::string),
      (pc, std::string),
      (cat, std::string),
      (resp, std::string),
      (fc, std::string))

  static constexpr std::string_view kName = "CostCenter";
  bool operator==(const CostCenter&) const = default;
};

struct ProfitCenter {
  ZELBO_FIELDS(
      (id, std::string),
      (name, std::string),
      (segment, std::string))

  static constexpr std::string_view kName = "ProfitCenter";
  bool operator==(const ProfitCenter&) const = default;
};

struct ActType {
  ZELBO_FIELDS(
      (id, std::string),
      (name, std::string),
      (uom, std::string))

  static constexpr std::string_view kName = "ActType";
  bool operator==(const ActType&) const = default;
};

struct FundsCenter {
  ZELBO_FIELDS(
      (id, std::string),
      (name, std::string),
      (company, std::string))

  static constexpr std::string_view kName = "FundsCenter";
  bool operator==(const FundsCenter&) const = default;
};

// A posting is allowed when its period (year * 100 + month) lies in [from, to] of its company.
struct PeriodCtl {
  ZELBO_FIELDS(
      (company, std::string),
      (from, int32_t),
      (to, int32_t))

  static constexpr std::string_view kName = "PeriodCtl";
  bool operator==(const PeriodCtl&) const = default;
};

// Units of `to` for one unit of `from`, valid from `date` on.
struct Fx {
  ZELBO_FIELDS(
      (from, std::string),
      (to, std::string),
      (rate, double),
      (date, std::string))

  static constexpr std::string_view kName = "Fx";
  bool operator==(const Fx&) const = default;
};

// The message in both languages, so that the log reads in the language of whoever looks at it:
// `msg` the Italian text, `msg_en` the English. An entry of an older file has no `msg_en`, and its
// `msg` is in the language of the run that wrote it.
struct LogEntry {
  ZELBO_FIELDS(
      (ts, std::string),
      (user, std::string),
      (tx, std::string),
      (msg, std::string),
      (msg_en, std::string))

  static constexpr std::string_view kName = "LogEntry";
  bool operator==(const LogEntry&) const = default;
};
// clang-format on
