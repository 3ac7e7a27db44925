// The address that a second program reads from the lock file of a held data folder: only the
// holder's own line counts, whatever else the file may hold.
#include "server/instance.h"

#include <gtest/gtest.h>

namespace {

TEST(LockFile, OnlyTheHoldersOwnLineNamesAnAddress) {
  EXPECT_EQ(address_in_lock_file(lock_file_text(4301)), "http://localhost:4301/app/");
  EXPECT_EQ(address_in_lock_file(lock_file_text(65535)), "http://localhost:65535/app/");
  EXPECT_EQ(address_in_lock_file("http://localhost:1/app/"), "http://localhost:1/app/");
  for (const char* text : {
           "",                                  // the holder has not bound its port yet
           "http://localhost:/app/\n",          // no port
           "http://localhost:0/app/\n",         // not a port one can serve on
           "http://localhost:04300/app/\n",     // not as the holder writes it
           "http://localhost:65536/app/\n",     // past the last port
           "http://localhost:999999/app/\n",    // far past it
           "http://localhost:43a0/app/\n",      // not a number
           "http://localhost:4300/app/\n\n",    // more than the line
           "http://localhost:4300/app/evil\n",  // anything after the address
           "http://evil.example:4300/app/\n",   // not this computer
           "javascript:alert(1)//localhost:4300/app/",
           "http://localhost:4300/app",  // cut short
       })
    EXPECT_EQ(address_in_lock_file(text), std::nullopt) << text;
}

}  // namespace
