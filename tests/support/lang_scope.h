// Sets the thread's interface language for one test and puts Italian back afterwards, so a
// failing test does not leave its language to the next one.
#pragma once

#include "util/lang.h"

struct LangScope {
  explicit LangScope(Lang l) { set_lang(l); }
  ~LangScope() { set_lang(Lang::it); }
  LangScope(const LangScope&) = delete;
  LangScope& operator=(const LangScope&) = delete;
};
