// Amounts as users read them, and the one rounding rule of the system.
#pragma once

#include <string>

// Times 100, rounded half away from zero, divided by 100. The product is rounded as the
// floating-point value it is, so 1.005 (just below 100.5 cents) gives 1.00.
double round_cents(double x);
// The same rule at three decimals, the precision of every stored quantity.
double round_qty(double x);

// Two decimals and thousands separators in the thread's language: -1.234.567,89 in Italian,
// -1,234,567.89 in English. The sign is that of the amount in cents, so -0.004 (or the residue
// of a balance that nets out) shows 0,00, never -0,00; a value that is not a number shows 0,00
// and an infinite one the largest 64-bit count of cents.
std::string format_amount(double x);

// A plain number as calculation lines and the document display show quantities, percentages and
// rates: its shortest decimal form without grouping or exponent, a whole number without decimals
// (10, 2.5, 0.125, -3, 100000000000000000000).
std::string plain_number(double x);
// A rate as the percentage a student reads: 0.22 as 22, not the 22.000000000000004 of 0.22 * 100;
// in hundredths of a percent, like plain_number otherwise.
std::string percent_text(double rate);
