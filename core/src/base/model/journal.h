// Journal entries: the accounting record of a client. The posting engine is the only producer of
// new entries; transactions later change existing ones only to record reversals, clearing and the
// release of payment blocks.
//
// Invariants of a posted entry: the company exists, its period was open, it has at least two
// lines, and the `amt` values are rounded to cents and add up to zero within half a cent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

struct Line {
  std::string gl;
  double amt = 0.0;     // company currency; debit positive, credit negative
  double amt_dc = 0.0;  // document currency, same sign
  std::string bp;
  std::string cc;
  std::string order;
  std::string pc;
  std::string asset;
  std::string material;
  std::string plant;
  double qty = 0.0;
  std::string tax;
  std::string text;
  std::string due;
  std::string clr;  // clearing document; empty while the item is open
  std::string clr_date;
  std::string block;
  std::string fc;
  std::string ci;
  std::string customer;
  std::string partner;
  std::string refdoc;
  std::string act;
  std::string sender;
  std::string commit;
  std::string ttype;

  static constexpr std::string_view kName = "Line";
  // The journal is the largest list of a client, so its lines are written compactly: only the
  // first kAlwaysWritten fields every time, the others only when they hold something.
  static constexpr int kAlwaysWritten = 3;
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("gl", s.gl);
    v("amt", s.amt);
    v("amt_dc", s.amt_dc);
    v("bp", s.bp);
    v("cc", s.cc);
    v("order", s.order);
    v("pc", s.pc);
    v("asset", s.asset);
    v("material", s.material);
    v("plant", s.plant);
    v("qty", s.qty);
    v("tax", s.tax);
    v("text", s.text);
    v("due", s.due);
    v("clr", s.clr);
    v("clr_date", s.clr_date);
    v("block", s.block);
    v("fc", s.fc);
    v("ci", s.ci);
    v("customer", s.customer);
    v("partner", s.partner);
    v("refdoc", s.refdoc);
    v("act", s.act);
    v("sender", s.sender);
    v("commit", s.commit);
    v("ttype", s.ttype);
  }
  bool operator==(const Line&) const = default;
};

// A record whose JSON form leaves out the fields that hold nothing; Line is the one.
template <class T>
concept CompactRecord = requires {
  T::kAlwaysWritten;
};

// Whether the field at `index` (counted from 0 in `fields` order) of a record with
// kAlwaysWritten is left out of its JSON form, the client file's and the table browser's alike:
// past the first kAlwaysWritten fields, an empty text or a zero number (-0.0 too). A NaN is not
// zero, so it stays and is written as null.
template <class R, class T>
bool compact_field_omitted(int index, const T& v) {
  if (index < R::kAlwaysWritten) return false;
  if constexpr (std::is_same_v<T, std::string>) {
    return v.empty();
  } else if constexpr (std::is_same_v<T, double>) {
    return v == 0.0;
  } else {
    return false;
  }
}

struct JDoc {
  std::string company;
  std::string doc;
  int32_t year = 0;
  std::string typ;
  std::string pdate;
  std::string ddate;
  std::string text;
  std::string refr;
  std::string curr;
  double rate = 0.0;
  std::string user;
  std::string src;
  std::string ledger;  // "" all ledgers, "0L" leading only, "2L" local only
  std::string rev_of;
  std::string rev_by;  // non-empty: the entry is reversed
  // The fiscal year of the entry that rev_of or rev_by names (an entry is a reversal or is
  // reversed, never both), which numbers alone cannot tell: they start again every year. 0 in
  // entries written before the year was kept (model/references.h finds theirs).
  int32_t rev_year = 0;
  std::string rev_date;
  std::vector<Line> lines;

  static constexpr std::string_view kName = "JDoc";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("company", s.company);
    v("doc", s.doc);
    v("year", s.year);
    v("typ", s.typ);
    v("pdate", s.pdate);
    v("ddate", s.ddate);
    v("text", s.text);
    v("refr", s.refr);
    v("curr", s.curr);
    v("rate", s.rate);
    v("user", s.user);
    v("src", s.src);
    v("ledger", s.ledger);
    v("rev_of", s.rev_of);
    v("rev_by", s.rev_by);
    v("rev_year", s.rev_year);
    v("rev_date", s.rev_date);
    v("lines", s.lines);
  }
  bool operator==(const JDoc&) const = default;
};

// How results, links and other records refer to a journal entry: its company code and its number
// joined by "/", for example "1010/190000001".
inline std::string entry_ref(std::string_view company, std::string_view doc) {
  std::string ref;
  ref.reserve(company.size() + 1 + doc.size());
  ref.append(company).append("/").append(doc);
  return ref;
}

// A line whose every text is empty and every number 0; handlers set only the fields they need.
inline Line empty_line() { return Line{}; }
