// The documents of purchasing, inventory, sales and production, each a header that owns its
// items (or components and operations). Their financial side is a journal entry, referred to as
// "company/doc". Quantities received, invoiced, delivered, billed, issued and confirmed only grow;
// a cancelled document is marked (MatDoc.cancelled_by, Bill.cancelled), never removed.
//
// As in records.h, each record states its fields once, in ZELBO_FIELDS, in the client file's key
// order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/fields.h"

// clang-format off
struct PrItem {
  ZELBO_FIELDS(
      (item, std::string),
      (mat, std::string),
      (text, std::string),
      (qty, double),
      (plant, std::string),
      (date, std::string),
      (cc, std::string),
      (gl, std::string),
      (price, double),
      (po, std::string))

  static constexpr std::string_view kName = "PrItem";
  bool operator==(const PrItem&) const = default;
};

struct Pr {
  ZELBO_FIELDS(
      (id, std::string),
      (date, std::string),
      (user, std::string),
      (items, std::vector<PrItem>))

  static constexpr std::string_view kName = "Pr";
  bool operator==(const Pr&) const = default;
};

struct PoItem {
  ZELBO_FIELDS(
      (item, std::string),
      (mat, std::string),
      (text, std::string),
      (qty, double),
      (price, double),
      (plant, std::string),
      (sloc, std::string),
      (acct, std::string),
      (cc, std::string),
      (gl, std::string),
      (tax, std::string),
      (gr_qty, double),
      (ir_qty, double),
      (ir_amt, double),
      (pr, std::string),
      (pr_item, std::string))

  static constexpr std::string_view kName = "PoItem";
  bool operator==(const PoItem&) const = default;
};

struct Po {
  ZELBO_FIELDS(
      (id, std::string),
      (supp, std::string),
      (company, std::string),
      (porg, std::string),
      (date, std::string),
      (curr, std::string),
      (user, std::string),
      (items, std::vector<PoItem>))

  static constexpr std::string_view kName = "Po";
  bool operator==(const Po&) const = default;
};

struct MdItem {
  ZELBO_FIELDS(
      (mat, std::string),
      (plant, std::string),
      (sloc, std::string),
      (qty, double),
      (amt, double),
      (po, std::string),
      (po_item, std::string),
      (order, std::string),
      (cc, std::string),
      (dlv, std::string),
      (to_sloc, std::string),
      // The moving average price of the material in the plant's company before the item moved
      // it, which a cancellation that leaves that company no stock goes back to; 0 for a
      // standard price, a transfer, and documents written before it was kept.
      (map, double))

  static constexpr std::string_view kName = "MdItem";
  bool operator==(const MdItem&) const = default;
};

struct MatDoc {
  ZELBO_FIELDS(
      (id, std::string),
      (year, int32_t),
      (date, std::string),
      (mvt, std::string),
      (text, std::string),
      (user, std::string),
      (fi_doc, std::string),  // "company/doc" of the entry posted in this document's year
      (cancelled_by, std::string),
      // The year of the document cancelled_by names, which may be a later year than this one's. 0
      // in documents written before the year was kept (model/references.h finds theirs).
      (cancelled_year, int32_t),
      (items, std::vector<MdItem>))

  static constexpr std::string_view kName = "MatDoc";
  bool operator==(const MatDoc&) const = default;
};

struct SoItem {
  ZELBO_FIELDS(
      (item, std::string),
      (mat, std::string),
      (qty, double),
      (price, double),
      (disc, double),
      (net, double),
      (tax, double),
      (dlv_qty, double),
      (bill_qty, double))

  static constexpr std::string_view kName = "SoItem";
  bool operator==(const SoItem&) const = default;
};

struct So {
  ZELBO_FIELDS(
      (id, std::string),
      (cust, std::string),
      (sorg, std::string),
      (company, std::string),
      (date, std::string),
      (curr, std::string),
      (cref, std::string),
      (user, std::string),
      (credit_block, bool),
      (items, std::vector<SoItem>))

  static constexpr std::string_view kName = "So";
  bool operator==(const So&) const = default;
};

struct DlvItem {
  ZELBO_FIELDS(
      (item, std::string),
      (so_item, std::string),
      (mat, std::string),
      (qty, double),
      (plant, std::string),
      (sloc, std::string))

  static constexpr std::string_view kName = "DlvItem";
  bool operator==(const DlvItem&) const = default;
};

struct Dlv {
  ZELBO_FIELDS(
      (id, std::string),
      (so, std::string),
      (date, std::string),
      (pgi_doc, std::string),
      (bill, std::string),
      (items, std::vector<DlvItem>))

  static constexpr std::string_view kName = "Dlv";
  bool operator==(const Dlv&) const = default;
};

struct BillItem {
  ZELBO_FIELDS(
      (item, std::string),
      (mat, std::string),
      (qty, double),
      (net, double),
      (tax, double))

  static constexpr std::string_view kName = "BillItem";
  bool operator==(const BillItem&) const = default;
};

struct Bill {
  ZELBO_FIELDS(
      (id, std::string),
      (dlv, std::string),
      (so, std::string),
      (cust, std::string),
      (company, std::string),
      (date, std::string),
      (net, double),
      (tax, double),
      (fi_doc, std::string),
      (cancelled, bool),
      (items, std::vector<BillItem>))

  static constexpr std::string_view kName = "Bill";
  bool operator==(const Bill&) const = default;
};

struct BomComp {
  ZELBO_FIELDS(
      (mat, std::string),
      (qty, double))

  static constexpr std::string_view kName = "BomComp";
  bool operator==(const BomComp&) const = default;
};

struct Bom {
  ZELBO_FIELDS(
      (mat, std::string),
      (plant, std::string),
      (comps, std::vector<BomComp>))

  static constexpr std::string_view kName = "Bom";
  bool operator==(const Bom&) const = default;
};

struct RtOp {
  ZELBO_FIELDS(
      (op, std::string),
      (text, std::string),
      (cc, std::string),
      (act, std::string),
      (hrs, double))

  static constexpr std::string_view kName = "RtOp";
  bool operator==(const RtOp&) const = default;
};

struct Routing {
  ZELBO_FIELDS(
      (mat, std::string),
      (plant, std::string),
      (ops, std::vector<RtOp>))

  static constexpr std::string_view kName = "Routing";
  bool operator==(const Routing&) const = default;
};

struct OrdComp {
  ZELBO_FIELDS(
      (mat, std::string),
      (qty_per, double),
      (issued, double))

  static constexpr std::string_view kName = "OrdComp";
  bool operator==(const OrdComp&) const = default;
};

struct OrdOp {
  ZELBO_FIELDS(
      (op, std::string),
      (cc, std::string),
      (act, std::string),
      (hrs_per, double),
      (conf_hrs, double))

  static constexpr std::string_view kName = "OrdOp";
  bool operator==(const OrdOp&) const = default;
};

struct Order {
  ZELBO_FIELDS(
      (id, std::string),
      (otype, std::string),
      (text, std::string),
      (company, std::string),
      (cc_resp, std::string),
      (pc, std::string),
      (settle_to, std::string),
      (status, std::string),
      (material, std::string),
      (plant, std::string),
      (qty, double),
      (gr_qty, double),
      (conf_qty, double),
      (comps, std::vector<OrdComp>),
      (ops, std::vector<OrdOp>),
      (created, std::string))

  static constexpr std::string_view kName = "Order";
  bool operator==(const Order&) const = default;
};
// clang-format on
