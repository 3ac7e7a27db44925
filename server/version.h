// The program's version: shown in the banner and the client list, sent as the download user
// agent and compared by the update check.
#pragma once

inline constexpr const char* APP_VERSION = "1.0.0";
