// The interface language: one flag per thread, Italian until something sets it. The code that
// starts work for a user (the API dispatcher, the client wizard, the client-100 loader) sets it
// once; every bilingual text built on that thread afterwards reads it, so no function needs a
// language argument and one request never sees another's language.
#pragma once

#include <string>
#include <string_view>

enum class Lang { it, en };

void set_lang(Lang l);
Lang current_lang();
inline bool lang_is_en() { return current_lang() == Lang::en; }

// The member of a pair of texts that the thread's language picks.
std::string lang_text(std::string_view it, std::string_view en);

// Replaces each "{}" of `tmpl`, left to right, with the next argument; extra "{}" stay as they are.
std::string fill_args(std::string_view tmpl, const std::string* args, size_t n);

// `fill` is an object rather than a function template so that a call with std::string
// arguments never finds std::fill through argument-dependent lookup.
struct Filler {
  template <class... A>
  std::string operator()(std::string_view tmpl, const A&... args) const {
    if constexpr (sizeof...(A) == 0) {
      return std::string(tmpl);
    } else {
      const std::string strs[] = {std::string(args)...};
      return fill_args(tmpl, strs, sizeof...(A));
    }
  }
};
inline constexpr Filler fill{};
