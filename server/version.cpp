#include "server/version.h"

namespace {
// The mark and the version, one record; the version is the part after the colon.
constexpr char kVersionRecord[] = "zelbo-version:1.0.0";
}  // namespace

const char* const APP_VERSION = kVersionRecord + 14;
