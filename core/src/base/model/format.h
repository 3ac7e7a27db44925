// The format of a client's files: the number a client file holds as its `version`, and its change
// log in its first entry (server/change_log.h). It rises whenever what the files hold, or how,
// changes, so that a program can tell a file it reads fully from one written by a newer program,
// whose fields it would drop at its next save.
//
//   0, 1  the formats before the number counted: no `rev_year` on journal entries, no
//         `cancelled_year` on material documents; a log of one entry per change
//   2     both years kept; each user's learning progress (`done`); a log of one entry per flush
//
// A file of an older format reads as it always did, and what it lacks is found from what it holds
// (model/upgrade.h); a file or log of a newer format refuses its client, untouched.
#pragma once

#include <cstdint>
#include <string>

inline constexpr uint32_t kFileFormat = 2;

// Why a file of format `found`, newer than kFileFormat, is refused: both formats, and the remedy.
std::string newer_format_reason(uint64_t found);
