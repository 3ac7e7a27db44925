// What the Windows files of the platform layer share: the system headers, in the order they need,
// and the conversions between the layer's UTF-8 texts and the wide texts of the Windows calls.
// Only the platform layer includes this header.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
// winsock2.h must come before windows.h.
#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>
#include <string_view>

namespace platform::win {

// UTF-8 to the wide text of a Windows call; invalid bytes become U+FFFD.
inline std::wstring wide(std::string_view s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

// A path of the layer ("/" separators) with the separators Windows writes: the form of a
// program's name on a command line, and of a path compared as text.
inline std::wstring wide_separators(std::string_view s) {
  std::wstring out = wide(s);
  for (wchar_t& c : out)
    if (c == L'/') c = L'\\';
  return out;
}

// A path of the layer in the form the file calls take. Past MAX_PATH characters they fail
// unless the path is given whole in the "\\?\" form, which the system takes as it stands,
// without making it absolute or resolving "." and "..": so a long path is resolved first (which
// also gives a relative one the current folder), and a share ("\\server\share\...") takes the
// form "\\?\UNC\server\share\...". A shorter path stays as it is, so that a device name such
// as "NUL" keeps meaning its device.
inline std::wstring wide_path(std::string_view s) {
  std::wstring w = wide_separators(s);
  // Creating a folder leaves room within MAX_PATH for a file name of 8.3 characters.
  constexpr size_t kShort = MAX_PATH - 12;
  if (w.size() < kShort || w.rfind(L"\\\\?\\", 0) == 0 || w.rfind(L"\\\\.\\", 0) == 0) return w;
  DWORD n = GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
  if (n == 0) return w;
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(w.c_str(), n, full.data(), nullptr);
  if (n == 0 || n >= full.size()) return w;
  full.resize(n);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

inline std::string utf8(const wchar_t* s, size_t len) {
  if (len == 0) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, s, static_cast<int>(len), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s, static_cast<int>(len), out.data(), n, nullptr, nullptr);
  return out;
}
inline std::string utf8(const std::wstring& s) { return utf8(s.data(), s.size()); }

// The socket errors a user meets, for a system that has no text of its own for them (Wine has
// none for Winsock's codes): the words the POSIX system uses for the same failure.
inline const char* socket_error_words(DWORD code) {
  switch (code) {
    case 10013:
      return "Permission denied";
    case 10048:
      return "Address already in use";
    case 10049:
      return "Cannot assign requested address";
    case 10050:
      return "Network is down";
    case 10053:
      return "Software caused connection abort";
    case 10054:
      return "Connection reset by peer";
    case 10055:
      return "No buffer space available";
    case 10060:
      return "Connection timed out";
    case 10061:
      return "Connection refused";
    default:
      return nullptr;
  }
}

// The system's text for an error code, without its closing line break.
inline std::string error_text(DWORD code) {
  wchar_t* buf = nullptr;
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
  const char* words = socket_error_words(code);
  std::string text = n && buf ? utf8(buf, n)
                     : words  ? std::string(words)
                              : "error " + std::to_string(code);
  if (buf) LocalFree(buf);
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  return text;
}

inline bool fail(std::string* error, DWORD code) {
  if (error) *error = error_text(code);
  return false;
}

}  // namespace platform::win
