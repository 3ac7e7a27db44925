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

// A path of the layer ("/" separators) as Windows writes it.
inline std::wstring wide_path(std::string_view s) {
  std::wstring out = wide(s);
  for (wchar_t& c : out)
    if (c == L'/') c = L'\\';
  return out;
}

inline std::string utf8(const wchar_t* s, size_t len) {
  if (len == 0) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, s, static_cast<int>(len), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s, static_cast<int>(len), out.data(), n, nullptr, nullptr);
  return out;
}
inline std::string utf8(const std::wstring& s) { return utf8(s.data(), s.size()); }

// The system's text for an error code, without its closing line break.
inline std::string error_text(DWORD code) {
  wchar_t* buf = nullptr;
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
  std::string text = n && buf ? utf8(buf, n) : "error " + std::to_string(code);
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
