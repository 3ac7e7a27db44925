/*
 * Checks how posted entries are found and listed again: one document by its number (FB03), and
 * line items by G/L account (FBL3N), supplier (FBL1N) or customer (FBL5N). Entries come from real
 * postings or are pushed straight into the journal where a posting could not give the dates or
 * accounts wanted. The lists take a key date, which decides both which entries count and whether
 * an item was open on that day. Results are read from the main table's rows, the total in data and
 * the calculation lines.
 */
#include "fi/line_items.h"

#include <gtest/gtest.h>

#include "support/fi_client.h"
#include "support/lang_scope.h"
#include "support/tx_fixture.h"
#include "util/format.h"

namespace {

using fi_client::kCustomer;
using fi_client::kSupplier;
using fi_client::run;
using nlohmann::json;

// Markers as they appear in the st column: green for cleared, red for open and overdue, yellow for
// open and not yet due.
constexpr const char* kGreen = "\U0001F7E2";
constexpr const char* kRed = "\U0001F534";
constexpr const char* kYellow = "\U0001F7E1";

// A balanced entry with a row of 5 on each side. The ledger key is set only when one is named,
// because an entry limited to one ledger is treated differently by the G/L list.
json fb50(const char* pdate, const char* text, const char* ledger = "") {
  json p = {{"pdate", pdate},
            {"text", text},
            {"lines", json::array({{{"gl", "11000000"}, {"amt", 5}, {"dc", "S"}},
                                   {{"gl", "11001000"}, {"amt", 5}, {"dc", "H"}}})}};
  if (*ledger) p["ledger"] = ledger;
  return p;
}

// Number ranges start again every year, so 100000001 names one entry of 2024 and one of 2025;
// without a year the entry of the current year is meant.
TEST(Fb03, FindsTheEntryOfTheYearGivenOrOfTheCurrentYear) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  ASSERT_TRUE(run(s, "FB50", fb50("2024-06-01", "Old")));
  ASSERT_TRUE(run(s, "FB50", fb50("2025-02-01", "New")));
  // The lookup cases mean something only if both years really gave out the same number, so this is
  // a precondition rather than a result.
  ASSERT_EQ(s.journal[0].doc, s.journal[1].doc);
  struct Case {
    json params;
    const char* today;
    const char* found;  // the text of the entry, nullptr: not found
  };
  // A year in the request wins over the current date, may be text, and is not replaced by another
  // year when it has no such entry. A year of 0 counts as not given. Only without a year does the
  // search fall back: seen from 2026, the entry of 2025 is found, not that of 2024.
  const Case cases[] = {
      {{{"doc", "100000001"}}, fi_client::kToday, "New"},
      {{{"doc", "100000001"}, {"year", 2024}}, fi_client::kToday, "Old"},
      {{{"doc", "100000001"}, {"year", "2025"}}, "2024-12-31", "New"},
      {{{"doc", "100000001"}}, "2024-12-31", "Old"},
      {{{"doc", "100000001"}, {"year", 0}}, "2024-12-31", "Old"},
      // 2026 has no entry 100000001: the latest earlier year's is meant.
      {{{"doc", "100000001"}}, "2026-01-05", "New"},
      {{{"doc", "100000001"}, {"year", 2026}}, "2026-01-05", nullptr},
      {{{"doc", "100000001"}, {"year", 2023}}, fi_client::kToday, nullptr},
      {{{"doc", "100000001"}, {"company", "1710"}}, fi_client::kToday, nullptr},
      {{{"doc", "100000002"}}, fi_client::kToday, nullptr},
  };
  for (const Case& c : cases) {
    // The last argument sets the current date of the run, which is how the default year is varied.
    Result<TxResult> r = run(s, "FB03", c.params, c.today);
    if (c.found == nullptr) {
      ASSERT_FALSE(r) << c.params;
      // The message names the company searched, so a request without one has to report the default
      // 1010.
      const std::string company = c.params.value("company", "1010");
      EXPECT_EQ(r.error(), fill("Document {} not found in company code {}",
                                c.params["doc"].get<std::string>(), company));
      continue;
    }
    ASSERT_TRUE(r) << c.params << ": " << r.error();
    EXPECT_EQ(r->type, 'I');
    EXPECT_EQ(r->message, fill("Document 100000001 {}", c.found));
    // The link carries the year of the entry found, not the year asked for or the current one. The
    // number alone could not tell the two entries apart.
    const std::string year = std::string_view(c.found) == "New" ? "2025" : "2024";
    EXPECT_EQ(r->docs, (std::vector<DocLink>{{"JE", "1010/100000001/" + year}}));
    // FB03 only points to the document. It brings no table, calculation or main report of its own.
    EXPECT_TRUE(r->tables.empty() && r->calc.empty() && !r->main);
  }
  EXPECT_EQ(run(s, "FB03", json::object()).error(),
            "Fill in required entry field 'Document number'");
  // This scope is opened while the English one is still alive, and the later one governs the texts
  // that follow.
  LangScope it(Lang::it);
  EXPECT_EQ(run(s, "FB03", {{"doc", "9"}}).error(), "Documento 9 non trovato nella società 1010");
  EXPECT_EQ(run(s, "FB03", {{"doc", "100000001"}})->message, "Documento 100000001 New");
}

// The clearing state of one line at a key date, and what each status selects. Lines are written
// directly so that clearing date, due date and key date can be set apart freely.
TEST(Fbl1n, ClearingStateAtTheKeyDate) {
  struct Case {
    const char* clr;
    const char* clr_date;
    const char* due;
    const char* key_date;
    const char* marker;
  };
  // An item due on the key date is not overdue yet; one day later it is. Without a due date it
  // stays yellow. A clearing dated after the key date does not count, so the item is still open
  // and its due date picks the colour. Clearing on the key date counts, and so does a clearing
  // document without a date.
  const Case cases[] = {
      {"", "", "2025-03-15", "2025-03-15", kYellow},
      {"", "", "2025-03-14", "2025-03-15", kRed},
      {"", "", "", "2025-03-15", kYellow},
      {"150000001", "2025-03-16", "2025-03-01", "2025-03-15", kRed},
      {"150000001", "2025-03-16", "2025-03-20", "2025-03-15", kYellow},
      {"150000001", "2025-03-15", "2025-03-01", "2025-03-15", kGreen},
      {"150000001", "", "2025-03-01", "2025-03-15", kGreen},
  };
  for (const Case& c : cases) {
    State s = fixture::client();
    s.journal.push_back(fixture::entry("1010", "2025-01-10",
                                       {{"21100000", -10, "", "", "S1"}, {"61000000", 10, "C1"}}));
    // The fields are changed after the push, on the journal's own copy of the line. Only this
    // supplier line can appear in FBL1N, so a list has one row or none.
    Line& item = s.journal.mut_back().lines[0];
    item.clr = c.clr;
    item.clr_date = c.clr_date;
    item.due = c.due;
    const bool open = std::string_view(c.marker) != kGreen;
    // The status is matched exactly in lower case. "OPEN", "all" and an empty status do not
    // filter, so they list the item whatever its state.
    for (const char* status : {"", "open", "cleared", "OPEN", "all"}) {
      Result<TxResult> r =
          run(s, "FBL1N", {{"key_date", c.key_date}, {"status", status}}, c.key_date);
      ASSERT_TRUE(r) << r.error();
      // The item is left out in just two cases: "open" asked for a cleared item, or "cleared"
      // asked for an open one.
      const bool listed = (std::string_view(status) != "open" || open) &&
                          (std::string_view(status) != "cleared" || !open);
      ASSERT_EQ(fixture::rows(*r).size(), listed ? 1u : 0u) << c.clr_date << " " << status;
      if (listed) {
        EXPECT_EQ(fixture::rows(*r)[0]["st"], c.marker) << c.clr_date << " " << c.due;
      }
    }
  }
}

// Invoices, a payment and a customer invoice of company 1010: the G/L list keys them by account
// and leaves the secondary cost elements out, the partner lists key them by partner.
TEST(Fbl3n, ListsByAccountOrByPartner) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  const json expense = {{"gl", "63000000"}, {"amt", 1000}, {"cc", "10101101"}, {"text", "Rent"}};
  ASSERT_TRUE(run(s, "FB60",
                  {{"bp", kSupplier},
                   {"pdate", "2025-01-10"},
                   {"text", "Invoice"},
                   {"lines", json::array({expense})}}));
  // The payment must come before the second supplier invoice is posted, so that it clears the
  // first one only. Both cleared lines then carry the payment's number, 150000001.
  ASSERT_TRUE(run(s, "F-53", {{"bp", kSupplier}, {"pdate", "2025-02-15"}}));
  ASSERT_TRUE(run(s, "FB60",
                  {{"bp", kSupplier},
                   {"pdate", "2025-03-01"},
                   {"curr", "USD"},
                   {"tax", "V0"},
                   {"pay_block", true},
                   {"lines", json::array({expense})}}));
  ASSERT_TRUE(run(s, "FB70",
                  {{"bp", kCustomer},
                   {"pdate", "2025-01-20"},
                   {"tax", "A0"},
                   {"lines", json::array({{{"gl", "41000000"}, {"amt", 500}}})}}));
  ASSERT_TRUE(run(s, "FB50L", fb50("2025-01-05", "Ledger only", "2L")));
  ASSERT_TRUE(run(s, "FB50", fb50("2025-03-16", "After the key date")));
  // The entry is pushed directly so that it can pair a secondary cost element with a bank account.
  // The list must drop the first line and keep the second.
  s.journal.push_back(fixture::entry("1010", "2025-01-05", {{"94100000", 5}, {"11001000", -5}}));
  const double usd = s.journal[2].lines[0].amt;
  // Guards the test itself: if conversion left the amount at 1,000, a list that showed the
  // unconverted amount would pass unnoticed.
  ASSERT_NE(usd, -1000);

  Result<TxResult> ap = run(s, "FBL1N", {{"key_date", "2025-03-15"}});
  ASSERT_TRUE(ap) << ap.error();
  EXPECT_EQ(ap->type, 'I');
  EXPECT_EQ(ap->message, "3 rows selected");
  EXPECT_EQ(ap->main->title, "Supplier line items (FBL1N)");
  // The payment line is listed as cleared by its own document and has a due date too, 30 days
  // after 2025-02-15. The last invoice is due on 2025-03-31, after the key date, and is therefore
  // yellow.
  EXPECT_EQ(fixture::rows(*ap), (std::vector<json>{{{"st", kGreen},
                                                    {"key", kSupplier},
                                                    {"doc", "1010/190000001/2025"},
                                                    {"typ", "KR"},
                                                    {"pdate", "2025-01-10"},
                                                    {"due", "2025-02-09"},
                                                    {"amt", -1220},
                                                    {"curr", "EUR"},
                                                    {"clr", "1010/150000001/2025"},
                                                    {"text", "Invoice"},
                                                    {"cc", ""},
                                                    {"blk", ""}},
                                                   {{"st", kGreen},
                                                    {"key", kSupplier},
                                                    {"doc", "1010/150000001/2025"},
                                                    {"typ", "KZ"},
                                                    {"pdate", "2025-02-15"},
                                                    {"due", "2025-03-17"},
                                                    {"amt", 1220},
                                                    {"curr", "EUR"},
                                                    {"clr", "1010/150000001/2025"},
                                                    {"text", "Clearing"},
                                                    {"cc", ""},
                                                    {"blk", ""}},
                                                   {{"st", kYellow},
                                                    {"key", kSupplier},
                                                    {"doc", "1010/190000002/2025"},
                                                    {"typ", "KR"},
                                                    {"pdate", "2025-03-01"},
                                                    {"due", "2025-03-31"},
                                                    {"amt", usd},
                                                    {"curr", "USD"},
                                                    {"clr", ""},
                                                    {"text", ""},
                                                    {"cc", ""},
                                                    {"blk", "R"}}}));
  // The cleared invoice and its payment cancel out, -1220 + 1220, so the total is the one invoice
  // still open.
  EXPECT_EQ(ap->data, (json{{"total", round_cents(usd)}}));
  EXPECT_EQ(
      ap->calc,
      (std::vector<std::string>{
          fill("Selection total = {}", format_amount(usd)),
          "🟡 open, 🔴 open and overdue, 🟢 cleared. AP/AR items live in the subledger and "
          "roll up to the reconciliation account in the G/L"}));

  Result<TxResult> ar = run(s, "FBL5N", {{"key_date", "2025-03-15"}, {"status", "open"}});
  ASSERT_TRUE(ar) << ar.error();
  ASSERT_EQ(fixture::rows(*ar).size(), 1u);
  // The customer invoice of 2025-01-20 fell due in February, well before the key date.
  EXPECT_EQ(fixture::rows(*ar)[0]["st"], kRed);
  EXPECT_EQ(fixture::rows(*ar)[0]["key"], kCustomer);
  EXPECT_EQ(ar->main->title, "Customer line items (FBL5N)");

  // The G/L list holds the same partner lines under their reconciliation accounts, with every
  // other line beside them.
  Result<TxResult> gl = run(s, "FBL3N", {{"key_date", "2025-03-15"}, {"key", "21100000"}});
  ASSERT_TRUE(gl) << gl.error();
  ASSERT_EQ(fixture::rows(*gl).size(), 3u);
  for (const json& row : fixture::rows(*gl)) EXPECT_EQ(row["key"], "21100000");
  EXPECT_EQ(gl->main->title, "G/L line items (FBL3N)");
  Result<TxResult> all = run(s, "FBL3N", {{"key_date", "2025-03-15"}});
  ASSERT_TRUE(all) << all.error();
  std::vector<std::string> docs;
  for (const json& row : fixture::rows(*all)) {
    EXPECT_NE(row["key"], "94100000");
    docs.push_back(row["doc"]);
  }
  // Three lines of the first invoice, two of each other entry, and the bank half of the
  // allocation: the entry of one ledger and the one after the key date stay out.
  EXPECT_EQ(docs.size(), 10u);
  // Row 1 is the expense line of the first invoice. The allocation has an earlier posting date but
  // was pushed last, so the rows are not in order of posting date.
  EXPECT_EQ(fixture::rows(*all)[1]["cc"], "10101101");
  EXPECT_EQ(fixture::rows(*all)[1]["text"], "Rent");
  // Each entry listed in full sums to zero, so the total is what remains of the half-listed
  // allocation: -5 on the bank account.
  EXPECT_EQ(all->data, (json{{"total", -5}})) << "the secondary half of the allocation stays out";
}

TEST(Fbl3n, EmptySelectionAndBadKeyDate) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  // A company that does not exist is no error in a list, unlike in an invoice. It selects nothing,
  // and the table still has its 12 columns and the calculation its two lines.
  Result<TxResult> r = run(s, "FBL3N", {{"company", "9999"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "0 rows selected");
  EXPECT_EQ(r->data, (json{{"total", 0}}));
  EXPECT_EQ(r->calc.size(), 2u);
  EXPECT_EQ(r->calc[0], "Selection total = 0.00");
  EXPECT_EQ(r->main->cols.size(), 12u);
  // A key date has to exist in the calendar, and month 13 is refused rather than carried over into
  // the next year.
  EXPECT_EQ(run(s, "FBL5N", {{"key_date", "2025-13-01"}}).error(), "Invalid date '2025-13-01'");

  LangScope it(Lang::it);
  r = run(s, "FBL1N", json::object());
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "0 righe selezionate");
  EXPECT_EQ(r->main->title, "Partite fornitori (FBL1N)");
  EXPECT_EQ(r->calc.at(0), "Totale selezione = 0,00");
}

// An "AR" reconciliation line without a partner is listed with an empty key, and a key given
// leaves it out.
TEST(Fbl5n, ReceivableLineWithoutPartner) {
  State s = fixture::client();
  // The entry is written directly because FB70 refuses an invoice without a customer. 12100000 is
  // a reconciliation account for receivables, which is enough to bring the line into the customer
  // list.
  s.journal.push_back(fixture::entry("1010", "2025-01-10", {{"12100000", 10}, {"41000000", -10}}));
  Result<TxResult> all = run(s, "FBL5N", json::object());
  ASSERT_TRUE(all) << all.error();
  ASSERT_EQ(fixture::rows(*all).size(), 1u);
  EXPECT_EQ(fixture::rows(*all)[0]["key"], "");
  EXPECT_TRUE(fixture::rows(*run(s, "FBL5N", {{"key", "C1"}})).empty());
}

}  // namespace
