// What the program does with the files a class puts into its data folder, through the real
// program on a data folder of its own: a client file replaced while its client is open is set
// aside, never written over, and both the console and the client's next reply say so; only a
// client file's own name is listed, and a name close to one is named at start with the name that
// opens it; a log of nothing but zeros is damaged; a log that belongs to another file is set aside
// at start, and the first reply for its client says where.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>

#include "http/folded_file.h"
#include "model/reader.h"
#include "model/writer.h"
#include "server/change_log.h"
#include "support/credentials.h"
#include "support/data_folder.h"
#include "support/harness.h"

namespace {

using harness::Reply;
using harness::Server;
using nlohmann::json;

// The notice a reply carries, decoded as the web client decodes it.
std::string notice_of(const Reply& r) {
  const std::string coded = r.header("x-zb-notice");
  std::string text;
  for (size_t i = 0; i < coded.size(); ++i) {
    if (coded[i] == '%' && i + 2 < coded.size()) {
      text += static_cast<char>(std::stoi(coded.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      text += coded[i];
    }
  }
  return text;
}

// Client `number` as another student's copy holds it: made the same way, named otherwise.
std::string another_students_file(const std::string& number) {
  TempDir other;
  data_folder::place_client(other.path, number);
  Result<State> s = read_state(slurp(other.file("data/client-" + number + ".json")));
  EXPECT_TRUE(s);
  s->client_name = "Altro studente";
  return write_state_json(*s);
}

std::vector<std::string> listed_numbers(uint16_t port) {
  std::vector<std::string> numbers;
  const json listed = json::parse(harness::request(port, "GET", "/api/clients").body);
  for (const json& c : listed["clients"]) numbers.push_back(c["client"]);
  return numbers;
}

// Another student's copy put over the file of a client the program holds in memory, then a
// posting: the program's save sets the copy aside rather than destroying it, and says where.
TEST(ClientFiles, AFileReplacedWhileItsClientIsOpenIsSetAsideNotWrittenOver) {
  TempDir dir;
  data_folder::place_client(dir.path);
  data_folder::place_client(dir.path, "301");
  Server s(dir.path, harness::kQuietStart);
  const uint16_t port = s.port();
  ASSERT_NE(port, 0) << s.output();
  ASSERT_EQ(harness::request(port, "GET", "/api/users?sap-client=301").status, 200);

  const std::string file = s.data_dir() + "/client-301.json";
  const std::string copy = another_students_file("301");
  spill(file, copy);
  // The copy is found before the change is acknowledged on top of it, and the change's own reply
  // names both files and how to open the other one, once.
  Reply posting =
      harness::request(port, "POST", "/api/tx/FB50?sap-language=en", data_folder::kSmallPosting,
                       credentials::login("ADMIN") + "sap-client: 301\r\n");
  json posted = json::parse(posting.body);
  ASSERT_EQ(posted["type"], "S") << posted;
  const std::string aside = file + ".from-outside-1";
  ASSERT_TRUE(s.wait_for_error("is set aside as " + aside)) << s.errors();
  EXPECT_TRUE(s.wait_for_error("  ATTENZIONE: " + file + " non è il file che Zelbo ha letto"));

  EXPECT_EQ(slurp(aside), copy);
  (void)folded_client_file(s.data_dir(), "301");
  EXPECT_TRUE(data_folder::file_holds_entry(file, posted["docs"][0]["id"]));
  const std::string notice = notice_of(posting);
  for (const std::string& said : {file, aside, std::string("To open the other one, rename it to ")})
    EXPECT_NE(notice.find(said), std::string::npos) << notice;
  EXPECT_EQ(harness::request(port, "GET", "/api/users?sap-client=301").header("x-zb-notice"), "");

  // Again: a second copy is set aside beside the first, never over it.
  spill(file, copy);
  posting = harness::request(port, "POST", "/api/tx/FB50", data_folder::kSmallPosting,
                             credentials::login("ADMIN") + "sap-client: 301\r\n");
  posted = json::parse(posting.body);
  ASSERT_EQ(posted["type"], "S") << posted;
  const std::string again = file + ".from-outside-2";
  ASSERT_TRUE(s.wait_for_error("is set aside as " + again)) << s.errors();
  EXPECT_EQ(slurp(again), copy);
  EXPECT_NE(notice_of(posting).find(again), std::string::npos);
  (void)folded_client_file(s.data_dir(), "301");
  EXPECT_TRUE(data_folder::file_holds_entry(file, posted["docs"][0]["id"]));

  // Renamed as the notice says, the copy opens as a client of its own.
  std::smatch m;
  ASSERT_TRUE(
      std::regex_search(notice, m, std::regex("rename it to (\\S*/client-([0-9]{3})\\.json)\\.")))
      << notice;
  std::filesystem::rename(aside, m[1].str());
  const std::string number = m[2];
  json listed = json::parse(harness::request(port, "GET", "/api/clients").body);
  EXPECT_NE(listed.dump().find("{\"client\":\"" + number + "\",\"name\":\"Altro studente\"}"),
            std::string::npos)
      << listed;
}

// A copy put over an open client's file, then a power cut right after the next acknowledged
// change: the next start serves that change and every one before it, and the copy is kept aside.
TEST(ClientFiles, AChangeAcknowledgedOverACopyPutInItsPlaceSurvivesAKill) {
  TempDir dir;
  data_folder::place_client(dir.path, "301");
  const std::string admin = credentials::login("ADMIN") + "sap-client: 301\r\n";
  std::vector<std::string> docs;
  std::string file, copy;
  {
    Server s(dir.path, harness::kQuietStart);
    const uint16_t port = s.port();
    ASSERT_NE(port, 0) << s.output();
    for (int i = 0; i < 2; ++i) {
      json posted = harness::tx(port, "FB50", json::parse(data_folder::kSmallPosting), admin);
      ASSERT_EQ(posted["type"], "S") << posted;
      docs.push_back(posted["docs"][0]["id"]);
    }
    file = s.data_dir() + "/client-301.json";
    copy = another_students_file("301");
    spill(file, copy);
    json posted = harness::tx(port, "FB50", json::parse(data_folder::kSmallPosting), admin);
    ASSERT_EQ(posted["type"], "S") << posted;
    docs.push_back(posted["docs"][0]["id"]);
    s.stop();
  }
  EXPECT_EQ(slurp(file + ".from-outside-1"), copy);
  Server s(dir.path, harness::kQuietStart);
  ASSERT_NE(s.port(), 0) << s.output();
  (void)folded_client_file(s.data_dir(), "301");
  for (const std::string& doc : docs) EXPECT_TRUE(data_folder::file_holds_entry(file, doc)) << doc;
  EXPECT_EQ(s.errors().find("for-another-file"), std::string::npos) << s.errors();
}

// Names a class gives copies and mailed files, and names that only look like a client file's: none
// is listed, so every client listed opens, and each is named once at start, in both languages,
// with a name of its own that opens it, never one that is there. A change log without its client
// file is named with the file it needs, and its number is given to no other; an empty one holds
// nothing to name; a link to a file that is gone is not listed as a client.
TEST(ClientFiles, OnlyClientFileNamesAreListedAndNearMissesAreNamedAtStart) {
  TempDir dir;
  data_folder::place_client(dir.path);
  data_folder::place_client(dir.path, "301");
  const std::string client = slurp(dir.file("data/client-301.json"));
  const struct {
    const char* name;
    const char* what;
  } near_misses[] = {
      {"client-301 (1).json", "a copy's number"},
      {"client-3011.json", "four digits"},
      {"client-abc.json", "no digits"},
      {"client-30.json", "two digits"},
      {"client-.json", "no number"},
      {"CLIENT-301.JSON", "upper case"},
      {"Client-301.json", "a capital"},
      {"client-301.json.txt", "an added extension"},
      {" client-301.json", "a leading space"},
      {"client\u2010301.json", "hyphen U+2010"},
      {"client\u2011301.json", "non-breaking hyphen U+2011"},
      {"client\u2012301.json", "figure dash U+2012"},
      {"client\u2013301.json", "en dash U+2013"},
      {"client\u2014301.json", "em dash U+2014"},
      {"client\u2212301.json", "minus sign U+2212"},
      {"client\u00a0301.json", "a no-break space for the hyphen"},
      {"client-301.json\u00a0", "a no-break space after it"},
      {"client-301\u2024json", "one-dot leader U+2024 for the dot"},
      {"\u0441li\u0435nt-301.j\u0455\u043en", "Cyrillic c, e, s, o"},
      {"\u0421lient-301.json", "a Cyrillic capital"},
      {"clie\u0301nt-301.json", "a combining accent"},
      {"cli\u00e9nt-301.json", "a precomposed accent"},
      {"Copy of client-301.json", "Copy of"},
      {"Copy (2) of client-301.json", "Copy (2) of"},
      {"Copia di client-301.json", "Copia di"},
      {".client-301.json", "a leading dot"},
      {"client-309 (1).json", "a copy of the orphan log's client"},
      {"Copy of client-309.json", "another copy of it"},
  };
  for (const auto& near : near_misses) spill(dir.file(std::string("data/") + near.name), client);
  spill(dir.file("data/client-309.log"), base_entry(client));
  spill(dir.file("data/client-308.log"), "");  // holds no change: nothing to say
  std::filesystem::create_symlink(dir.file("data/gone.json"), dir.file("data/client-306.json"));
  Server s(dir.path, harness::kQuietStart);
  const uint16_t port = s.port();
  ASSERT_NE(port, 0) << s.output();

  std::set<std::string> given;
  for (const auto& near : near_misses) {
    const std::string path = s.data_dir() + "/" + near.name;
    const std::string en = "  WARNING: " + path + " is not in the list of clients: ";
    ASSERT_TRUE(s.wait_for_error(en)) << near.what << "\n" << s.errors();
    EXPECT_TRUE(s.wait_for_error("  ATTENZIONE: " + path + " non è nell'elenco dei client"))
        << near.what;
    const std::string errors = s.errors();
    const size_t at = errors.find(en);
    EXPECT_EQ(errors.find(en, at + 1), std::string::npos) << "named twice: " << near.what;
    std::smatch m;
    const std::string line = errors.substr(at, errors.find('\n', at) - at);
    ASSERT_TRUE(std::regex_search(line, m,
                                  std::regex("Rename it to (client-([0-9]{3})\\.json) "
                                             "to open it as client ([0-9]{3})\\.$")))
        << line;
    EXPECT_EQ(m[2], m[3]);
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::symlink_status(s.data_dir() + "/" + m[1].str())))
        << line;
    EXPECT_TRUE(given.insert(m[1]).second) << "given twice: " << line;
  }
  // The orphan log's number goes to one near name that may be its file, to none other.
  EXPECT_TRUE(given.count("client-309.json"));
  const std::string log = s.data_dir() + "/client-309.log";
  EXPECT_TRUE(s.wait_for_error("  WARNING: " + log +
                               " is the change log of client 309, but client-309.json is not "
                               "there: alone it opens no client. Put the client file its changes "
                               "were made on beside it, as client-309.json.\n"))
      << s.errors();
  EXPECT_TRUE(s.wait_for_error("  ATTENZIONE: " + log +
                               " è il registro delle modifiche del client "
                               "309, ma client-309.json non c'è"))
      << s.errors();
  // Named in the order of their names, so the empty log would be by now.
  EXPECT_EQ(s.errors().find("client-308.log"), std::string::npos) << s.errors();
  EXPECT_EQ(listed_numbers(port), (std::vector<std::string>{"100", "301"}));
  EXPECT_EQ(harness::request(port, "GET", "/api/ping?sap-client=306").status, 404);
  // Each opens under the name it was given.
  std::string first;
  for (const std::string& name : given)
    if (name != "client-309.json") first = name;
  std::filesystem::rename(s.data_dir() + "/client-301 (1).json", s.data_dir() + "/" + first);
  EXPECT_EQ(harness::request(port, "GET", "/api/users?sap-client=" + first.substr(7, 3)).status,
            200);
  std::vector<std::string> listed = listed_numbers(port);
  EXPECT_NE(std::find(listed.begin(), listed.end(), first.substr(7, 3)), listed.end());
}

// Two changes acknowledged, a kill before the client file is written again, and the log replaced
// by zeros of the same length, as a disk that lied about its flushes leaves it: the client is
// refused as a damaged log is, not opened without its changes; a log of no byte at all is no
// change.
TEST(ClientFiles, ALogOfNothingButZerosIsDamagedAndAnEmptyOneIsNoChange) {
  TempDir dir;
  data_folder::place_client(dir.path, "300");
  const std::string log = dir.file("data/client-300.log");
  {
    Server s(dir.path, harness::kQuietStart);
    ASSERT_NE(s.port(), 0) << s.output();
    for (int i = 0; i < 2; ++i)
      ASSERT_EQ(harness::tx(s.port(), "FB50", json::parse(data_folder::kSmallPosting),
                            credentials::login("ADMIN") + "sap-client: 300\r\n")["type"],
                "S");
    s.stop();
  }
  const std::string file = slurp(dir.file("data/client-300.json"));
  ASSERT_FALSE(log_is_folded(slurp(log), file));
  spill(log, std::string(std::filesystem::file_size(log), '\0'));
  Server s(dir.path, harness::kQuietStart);
  ASSERT_NE(s.port(), 0) << s.output();
  EXPECT_TRUE(s.wait_for_error("  WARNING: " + s.data_dir() +
                               "/client-300.log: change log damaged at byte 0: it holds nothing "
                               "but zeros"))
      << s.errors();
  Reply refused = harness::request(s.port(), "GET", "/api/users?sap-client=300&sap-language=en");
  EXPECT_EQ(refused.status, 404) << refused.raw;
  EXPECT_NE(refused.body.find("Rename client-300.log to recover-client-300.log"), std::string::npos)
      << refused.body;
  spill(log, "");
  EXPECT_EQ(harness::request(s.port(), "GET", "/api/users?sap-client=300").status, 200);
  EXPECT_EQ(slurp(dir.file("data/client-300.json")), file);
}

// Yesterday's file restored beside today's log: the log is set aside at start, said then in both
// languages, and the first reply for the client tells its user that changes were set aside and
// where.
TEST(ClientFiles, ALogForAnotherFileIsSetAsideAtStartAndTheFirstReplySaysWhere) {
  TempDir dir;
  data_folder::place_client(dir.path);
  data_folder::place_client(dir.path, "300");
  const std::string file = slurp(dir.file("data/client-300.json"));
  Result<State> today = read_state(file);
  ASSERT_TRUE(today);
  State changed = *today;
  changed.client_name = "today";
  const std::string log = base_entry(another_students_file("300")) + change_entry(*today, changed);
  spill(dir.file("data/client-300.log"), log);
  Server s(dir.path, harness::kQuietStart);
  ASSERT_NE(s.port(), 0) << s.output();
  const std::string path = s.data_dir() + "/client-300.log";
  const std::string aside = path + ".for-another-file-1";
  for (const std::string& line :
       {"  ATTENZIONE: " + path +
            ": non appartiene al file del client accanto (rimesso da una "
            "copia?); messo da parte come " +
            aside + "\n",
        "  WARNING: " + path +
            ": does not belong to the client file beside it (restored from a "
            "copy?); set aside as " +
            aside + "\n"})
    EXPECT_TRUE(s.wait_for_error(line)) << s.errors();

  Reply first = harness::request(s.port(), "GET", "/api/users?sap-client=300&sap-language=en");
  EXPECT_EQ(first.status, 200);
  // Read, the client has a log of its own in its place, naming the file beside it.
  EXPECT_EQ(slurp(aside), log);
  EXPECT_EQ(slurp(path).rfind(base_entry(file), 0), 0u);
  const std::string notice = notice_of(first);
  EXPECT_EQ(notice.rfind("Changes set aside: the change log " + path, 0), 0u) << notice;
  EXPECT_NE(notice.find("is now " + aside), std::string::npos) << notice;
  EXPECT_EQ(harness::request(s.port(), "GET", "/api/users?sap-client=300").header("x-zb-notice"),
            "");
}

}  // namespace
