/*
 * Checks that the language flag belongs to one thread and starts as Italian, and that fill puts
 * its arguments into the {} marks from left to right.
 */
#include "util/lang.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Lang, NewThreadSpeaksItalianAndKeepsItsOwnFlag) {
  set_lang(Lang::en);
  std::string other;
  std::thread([&] { other = lang_text("ciao", "hello"); }).join();
  EXPECT_EQ(other, "ciao");
  EXPECT_EQ(lang_text("ciao", "hello"), "hello");
  set_lang(Lang::it);
  EXPECT_EQ(lang_text("ciao", "hello"), "ciao");
}

TEST(Fill, ReplacesPlaceholdersInOrder) {
  EXPECT_EQ(fill("Documento {} registrato", "1010/100000001"),
            "Documento 1010/100000001 registrato");
  EXPECT_EQ(fill("{} e {}", "a", std::string("b")), "a e b");
  // A mark without an argument stays in the text.
  EXPECT_EQ(fill("{} {} {}", "a"), "a {} {}");
  EXPECT_EQ(fill("{x} {", "a"), "{x} {");
}

}  // namespace
