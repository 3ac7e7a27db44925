/*
 * Checks how an account is placed in the financial statements: its side and its group title in
 * Italian and English, derived from the account's type and the first digits of its number.
 */
#include "engine/fs_group.h"

#include <gtest/gtest.h>

namespace {

// The type is decided before the digits: 41000000 is equity as BS but revenue as PL, and 12000000
// as PL is an operating expense, not a receivable. Any type other than BS, even an empty one,
// follows the PL rules.
TEST(FsGroup, GroupsByTypeAndLeadingDigits) {
  struct Case {
    const char* id;
    const char* typ;
    const char* side;
    const char* it;
    const char* en;
  };
  // Numbers that no specific rule covers still get a group. Under BS a leading 1 falls back to
  // other assets and the rest, even an empty number, to equity; under PL the fallback is operating
  // expenses.
  const Case cases[] = {
      {"11001000", "BS", "A", "Disponibilità liquide", "Cash and banks"},
      {"12100000", "BS", "A", "Crediti", "Receivables"},
      {"13100000", "BS", "A", "Rimanenze", "Inventories"},
      {"16000000", "BS", "A", "Immobilizzazioni", "Fixed assets"},
      {"19100000", "BS", "A", "Conti transitori", "Clearing accounts"},
      {"21100000", "BS", "L", "Debiti", "Payables"},
      {"22000000", "BS", "L", "Debiti", "Payables"},
      {"23000000", "BS", "L", "Debiti", "Payables"},
      {"29000000", "BS", "L", "Patrimonio netto", "Equity"},
      {"14500000", "BS", "A", "Altre attività", "Other assets"},
      {"15000000", "BS", "A", "Altre attività", "Other assets"},
      {"17000000", "BS", "A", "Altre attività", "Other assets"},
      {"18000000", "BS", "A", "Altre attività", "Other assets"},
      {"1", "BS", "A", "Altre attività", "Other assets"},
      {"24000000", "BS", "L", "Patrimonio netto", "Equity"},
      {"41000000", "BS", "L", "Patrimonio netto", "Equity"},
      {"", "BS", "L", "Patrimonio netto", "Equity"},
      {"41000000", "PL", "R", "Ricavi", "Revenue"},
      {"51000000", "PL", "C", "Costo del venduto e materiali", "Cost of sales and materials"},
      {"72100000", "PL", "R", "Proventi diversi", "Other income"},
      {"73100000", "PL", "C", "Costi operativi", "Operating expenses"},
      {"94100000", "SEC", "C", "Costi operativi", "Operating expenses"},
      {"12000000", "PL", "C", "Costi operativi", "Operating expenses"},
      {"41000000", "", "R", "Ricavi", "Revenue"},
      {"", "PL", "C", "Costi operativi", "Operating expenses"},
  };
  for (const Case& c : cases) {
    GlAccount a;
    a.id = c.id;
    a.typ = c.typ;
    FsGroup g = fs_group_of_account(a);
    EXPECT_EQ(g.side, c.side) << c.id << " " << c.typ;
    EXPECT_EQ(g.it, c.it) << c.id << " " << c.typ;
    EXPECT_EQ(g.en, c.en) << c.id << " " << c.typ;
  }
}

}  // namespace
