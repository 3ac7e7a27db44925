// The interface language: one flag per thread, Italian until something sets it. The code that
// starts work for a user (the API dispatcher, the client wizard, the client-100 loader) sets it
// once, from the request's language tag; every bilingual text built on that thread afterwards
// reads it, so no function needs a language argument and one request never sees another's
// language.
//
// Bilingual texts have one form: the pair, written where it is used, `lang_text(it, en)`, with
// `fill` for its blanks. A text that is not a pair says so: `both_langs` for one text that holds
// both languages ("Conto/Account"), `same_text` for one that stays in one language for both (a
// word that serves both, a protocol's or the console's fixed text), so that a reader can tell
// intent from a forgotten translation.
#pragma once

#include <string>
#include <string_view>
#include <utility>

enum class Lang { it, en };

void set_lang(Lang l);
Lang current_lang();
inline bool lang_is_en() { return current_lang() == Lang::en; }
// The language in which what the user typed is read ("1.500" is 1,500 in Italian, 1.5 in
// English): the request's, which `set_lang` sets, even while `in_lang` makes a text in the other.
Lang typed_lang();
// The texts' language alone, for `in_lang`: what was typed is still read as it was meant.
void set_text_lang(Lang l);

inline Lang other_lang(Lang l) { return l == Lang::en ? Lang::it : Lang::en; }

// Runs `make` with the thread's language set to `lang`, then sets the language it had again, for
// a text that is kept in both languages (the activity log) and so is also made in the one the
// request did not ask for.
template <class F>
auto in_lang(Lang lang, F&& make) {
  struct Restore {
    Lang was;
    ~Restore() { set_text_lang(was); }
  } restore{current_lang()};
  set_text_lang(lang);
  return make();
}

// One text in both languages, for what is kept and read later in the reader's language.
struct BothTexts {
  std::string it;
  std::string en;
};

// The text `made` in the thread's language, with what `make` gives in the other one.
template <class F>
BothTexts with_other_lang(std::string made, F&& make) {
  const Lang lang = current_lang();
  std::string other = in_lang(other_lang(lang), make);
  if (lang == Lang::en) return {std::move(other), std::move(made)};
  return {std::move(made), std::move(other)};
}

// English when the tag, lower-cased, begins with "en" ("en", "EN-gb", "english"), else Italian.
Lang lang_of_tag(std::string_view tag);
// The tag of a language, "it" or "en", as replies name the language of their texts.
inline const char* lang_tag(Lang l) { return l == Lang::en ? "en" : "it"; }

// The member of a pair of texts that the thread's language picks.
std::string lang_text(std::string_view it, std::string_view en);
// The member that `lang` picks, for texts whose language was settled before: the texts a new
// client is created with, and the one rule that reads a tag in its own way.
std::string lang_text(Lang lang, std::string_view it, std::string_view en);

// The template of a count in the thread's language: the singular of the pair for exactly one,
// the plural otherwise ("{} riga selezionata" / "{} row selected", "{} righe selezionate" / "{}
// rows selected"); the caller fills it.
std::string count_text(double n, std::string_view it_one, std::string_view en_one,
                       std::string_view it_many, std::string_view en_many);
std::string count_text(Lang lang, double n, std::string_view it_one, std::string_view en_one,
                       std::string_view it_many, std::string_view en_many);

// One text holding both languages, the Italian first, joined by "/" ("Conto/Account", "Client {}
// non esiste / does not exist"). The "/" is checked when the program is compiled.
consteval const char* both_langs(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '/') return text;
  }
  throw "both_langs: a text of both languages joins them with a slash";
}

// One text that stays the same whatever the language: a word that serves both ("Doc.", "%"), or
// a text that a protocol or the console fixes in one language.
constexpr const char* same_text(const char* text) { return text; }

// One text made in each language, for what is told to readers of either at once: the console,
// which says both, and a reply, whose halves are each in their own language.
struct TextPair {
  std::string it, en;
  const std::string& in(Lang l) const { return l == Lang::en ? en : it; }
  // "it / en", or the one text when both are the same (a system's error text).
  std::string both() const { return it == en ? it : it + " / " + en; }
  bool operator==(const TextPair&) const = default;
};

// The text that `make` builds from the thread's language, built once in each; the thread's
// language is as it was afterwards.
template <class F>
TextPair in_each_lang(F&& make) {
  const Lang was = current_lang();
  set_lang(Lang::it);
  std::string it = make();
  set_lang(Lang::en);
  std::string en = make();
  set_lang(was);
  return {std::move(it), std::move(en)};
}

// A text that is the same in both, such as a system's error text.
inline TextPair same_in_both(const std::string& text) { return {text, text}; }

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
