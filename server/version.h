// The program's version: shown in the banner and the client list, sent as the download user
// agent and compared by the update check.
#pragma once

// Defined once, in version.cpp, and read through this pointer only, so that no unit folds the
// text into its own code: the version's bytes stand in one place in the executable, behind the
// mark "zelbo-version:". The self-update tests make a copy of the program that is a newer version
// by changing those bytes.
extern const char* const APP_VERSION;
