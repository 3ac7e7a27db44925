// Dates as the calendar has them wherever a date is read: a day that is not in the calendar or a
// year of other than four digits is refused with the invalid-date message, and a date typed
// without leading zeros is that day, kept as YYYY-MM-DD so that every comparison of dates as text
// and every period cut out of one by position holds.
#include <gtest/gtest.h>

#include "model/reader.h"
#include "model/writer.h"
#include "seed/csv_import.h"
#include "support/fi_client.h"
#include "support/lang_scope.h"
#include "support/runner_client.h"

namespace calendar_dates {

using nlohmann::json;
using runner_client::against_bank;
using runner_client::must;
using runner_client::refused;

TEST(CalendarDates, DaysOutsideTheCalendarAreRefusedWhereverADateIsRead) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  must(s, "AS01", {{"cls", "3000"}, {"cc", "10101101"}, {"desc", "Pressa"}});
  const json rent = against_bank("63000000", 10, {{"cc", "10101101"}});
  for (const char* date :
       {"2025-02-29", "2025-02-30", "2025-04-31", "61217-02-02", "02026-12-17", "2025-02-31"}) {
    const std::string error = std::string("Invalid date '") + date + "'";
    refused(s, "FB50", {{"pdate", date}, {"lines", rent}}, error);
    refused(s, "FB50", {{"ddate", date}, {"lines", rent}}, error);
    refused(s, "FBS1", {{"rev_date", date}, {"lines", rent}}, error);
    refused(s, "PA30", {{"name", "Anna"}, {"cc", "10101101"}, {"start", date}}, error);
    refused(s, "ABZON", {{"asset", "100001"}, {"amount", 10}, {"pdate", date}}, error);
    refused(s, "FBL3N", {{"key_date", date}}, error);
  }
  // The leap days of leap years post.
  must(s, "FB50", {{"pdate", "2024-02-29"}, {"lines", rent}});
  EXPECT_EQ(s.journal.back().pdate, "2024-02-29");

  // The migration's dates are read the same way: a due date that is no day refuses the opening.
  State imported = fi_client::seeded();
  const std::vector<std::string> messages = import_csv_client(
      imported,
      {{"opening", "account;amount;bp;due\n11001000;100;;\n12100000;-100;10300002;2025-02-30\n"}},
      fi_client::kToday);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front(), "opening, row 3 (12100000): Invalid date '2025-02-30'");
}

// Typed without leading zeros, each date is the day it names: the employee is paid from January,
// the accrual is reversed at the month end it falls in, and the entry posts in its period.
TEST(CalendarDates, ADateWithoutLeadingZerosIsThatDay) {
  State s = fi_client::seeded();
  must(s, "PA30", {{"name", "Anna"}, {"cc", "10101101"}, {"gross", 3000}, {"start", "2025-1-5"}});
  EXPECT_EQ(s.employees.back().start, "2025-01-05");
  for (int month = 1; month <= 3; ++month) {
    must(s, "PC00", {{"company", "1010"}, {"year", 2025}, {"period", month}});
  }
  must(s, "FBS1",
       {{"pdate", "2025-2-28"},
        {"rev_date", "2025-3-1"},
        {"lines", against_bank("63000000", 50, {{"cc", "10101101"}})}});
  EXPECT_EQ(s.journal.back().pdate, "2025-02-28");
  EXPECT_EQ(s.journal.back().rev_date, "2025-03-01");
  const TxResult reversed = must(s, "F.81", {{"key_date", "2025-3-31"}});
  EXPECT_EQ(reversed.docs.size(), 1u);
  for (const JDoc& d : s.journal) {
    if (d.src == "FBS1") {
      EXPECT_FALSE(d.rev_by.empty()) << d.doc;
    }
  }
  must(s, "FB50",
       {{"pdate", "2025-3-5"}, {"lines", against_bank("63000000", 5, {{"cc", "10101101"}})}});
  EXPECT_EQ(s.journal.back().pdate, "2025-03-05");
}

// Earlier versions kept dates as typed: a client file holding them reads them as those days.
TEST(CalendarDates, AClientFilesUnpaddedDatesReadAsThoseDays) {
  State s = fi_client::seeded();
  must(s, "PA30", {{"name", "Anna"}, {"cc", "10101101"}, {"gross", 3000}, {"start", "2025-01-05"}});
  must(s, "FBS1",
       {{"rev_date", "2025-03-01"}, {"lines", against_bank("63000000", 50, {{"cc", "10101101"}})}});
  s.employees.mut_back().start = "2025-1-5";
  s.journal.mut_back().rev_date = "2025-3-1";
  s.journal.mut_back().pdate = "2025-3-15";
  s.journal.mut_back().lines[0].clr_date = "2025-3-9";
  Result<State> read = read_state(write_state_json(s));
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->employees.back().start, "2025-01-05");
  EXPECT_EQ(read->journal.back().rev_date, "2025-03-01");
  EXPECT_EQ(read->journal.back().pdate, "2025-03-15");
  EXPECT_EQ(read->journal.back().lines[0].clr_date, "2025-03-09");
  // Texts that are no day are kept as they stand.
  s.journal.mut_back().pdate = "2025-2-30";
  read = read_state(write_state_json(s));
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->journal.back().pdate, "2025-2-30");
}

}  // namespace calendar_dates
