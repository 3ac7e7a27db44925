// The flag is thread-local, so concurrent requests in two languages never see each other's.
#include "util/lang.h"

#include "util/text.h"

namespace {
thread_local Lang t_lang = Lang::it;
// Differs from t_lang only after set_text_lang, which leaves it alone; set_lang brings the two
// together again.
thread_local Lang t_typed = Lang::it;
}  // namespace

void set_lang(Lang l) { t_lang = t_typed = l; }
void set_text_lang(Lang l) { t_lang = l; }
Lang current_lang() { return t_lang; }
Lang typed_lang() { return t_typed; }

Lang lang_of_tag(std::string_view tag) {
  // Only the first two letters count, and an empty tag gives Italian.
  return utf8_lower(tag).starts_with("en") ? Lang::en : Lang::it;
}

std::string lang_text(std::string_view it, std::string_view en) {
  return lang_text(t_lang, it, en);
}

std::string lang_text(Lang lang, std::string_view it, std::string_view en) {
  return std::string(lang == Lang::en ? en : it);
}

std::string count_text(double n, std::string_view it_one, std::string_view en_one,
                       std::string_view it_many, std::string_view en_many) {
  return count_text(t_lang, n, it_one, en_one, it_many, en_many);
}

std::string count_text(Lang lang, double n, std::string_view it_one, std::string_view en_one,
                       std::string_view it_many, std::string_view en_many) {
  // Exactly 1 takes the singular; 0, 1.5 and -1 take the plural.
  return n == 1 ? lang_text(lang, it_one, en_one) : lang_text(lang, it_many, en_many);
}

std::string fill_args(std::string_view tmpl, const std::string* args, size_t n) {
  std::string out;
  out.reserve(tmpl.size() + 16 * n);
  size_t next = 0;
  for (size_t i = 0; i < tmpl.size(); ++i) {
    // Inserted arguments are not scanned again, so a "{}" inside one stays as text. With the
    // single argument "3", "{} of {}" gives "3 of {}"; arguments beyond the last blank are
    // dropped.
    if (tmpl[i] == '{' && i + 1 < tmpl.size() && tmpl[i + 1] == '}' && next < n) {
      out += args[next++];
      // Steps over the closing brace, which the loop would otherwise copy.
      ++i;
    } else {
      out.push_back(tmpl[i]);
    }
  }
  return out;
}
