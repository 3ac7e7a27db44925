/*
 * Checks how a request for a new client is read and what state it leads to. read_client_params
 * turns the JSON into normalised parameters or a refusal, and most tests stop there because that
 * needs no state. create_client goes on to build the State; the tests that look at its contents
 * ask for mode empty, which leaves the base seed without a simulated history. Messages and seeded
 * texts depend on the thread's language, which is Italian unless a LangScope changes it for a
 * block.
 */
#include "seed/client.h"

#include <gtest/gtest.h>

#include "engine/posting.h"
#include "model/check.h"
#include "support/lang_scope.h"
#include "util/hash.h"
#include "util/lang.h"

namespace {

using nlohmann::json;

// Restores Italian, the language every other test expects, however the test ends.
ClientParams read_ok(const std::string& body) {
  // The body has to be well-formed JSON, because json::parse throws on anything else. A refusal is
  // recorded together with the body, and default parameters are returned so that the calling test
  // can continue.
  Result<ClientParams> p = read_client_params(json::parse(body));
  EXPECT_TRUE(p) << body << ": " << p.error();
  return p ? *p : ClientParams{};
}

// The checks of client creation: the number, then the company code (four characters, no slash,
// which would make the references "company/number" of its entries ambiguous).
TEST(SeedClient, ClientNumberAndCompanyCodeChecks) {
  const std::string bad_client = "Il client deve essere di 3 cifre (es. 200)";
  const std::string bad_code = "Il codice società deve avere 4 caratteri";
  const std::string slash = "Il codice società non può contenere \"/\"";
  // In this raw string the backslash sequence is literal text: the message shows a control
  // character in escaped form instead of printing it.
  const std::string control = R"(Valore non valido per company_name: "Rossi\u0001")";
  const std::string city = R"(Valore non valido per city: "\b")";
  // A row is either accepted, with the expected client and code, or refused, with a pointer to the
  // message. For refused rows the two expected values stay unused.
  struct Case {
    const char* body;
    const char* client;  // expected when accepted
    const char* code;
    const std::string* refusal;  // nullptr: accepted
  };
  // Empty text and null count as missing, numbers are read as text, and outer spaces go before the
  // length is checked, so " 20" has two digits. Leading zeros stay. Length counts characters:
  // "äb1" takes four bytes but is refused as three characters. "////" has the right length and so
  // reaches the slash check.
  const Case cases[] = {
      {R"({})", "100", "1010", nullptr},
      {R"({"client": "", "company_code": ""})", "100", "1010", nullptr},
      {R"({"client": null})", "100", "1010", nullptr},
      {R"({"client": 200, "company_code": 2000})", "200", "2000", nullptr},
      {R"({"client": " 200 ", "company_code": " ab12 "})", "200", "AB12", nullptr},
      {R"({"client": "007", "company_code": "ab12"})", "007", "AB12", nullptr},
      // Four characters, however many bytes each takes.
      {R"({"company_code": "äbc1"})", "100", "ÄBC1", nullptr},
      {R"({"client": "2a0"})", "", "", &bad_client},
      {R"({"client": "0200"})", "", "", &bad_client},
      {R"({"client": "20"})", "", "", &bad_client},
      {R"({"client": " 20"})", "", "", &bad_client},
      {R"({"client": 20.5})", "", "", &bad_client},
      {R"({"client": "١٢٣"})", "", "", &bad_client},
      {R"({"client": "1", "company_code": "x"})", "", "", &bad_client},
      {R"({"company_code": "abc"})", "", "", &bad_code},
      {R"({"company_code": "abcde"})", "", "", &bad_code},
      {R"({"company_code": "äb1"})", "", "", &bad_code},
      {R"({"company_code": "ÉÉ"})", "", "", &bad_code},
      {R"({"company_code": "10/1"})", "", "", &slash},
      {R"({"company_code": "////"})", "", "", &slash},
      {R"({"company_name": "Rossi\u0001"})", "", "", &control},
      {R"({"city": "\u0008"})", "", "", &city},
  };
  for (const Case& c : cases) {
    Result<ClientParams> p = read_client_params(json::parse(c.body));
    if (c.refusal) {
      // Must be fatal, since the error may be read only from a refused result.
      ASSERT_FALSE(p) << c.body;
      EXPECT_EQ(p.error(), *c.refusal) << c.body;
    } else {
      ASSERT_TRUE(p) << c.body << ": " << p.error();
      EXPECT_EQ(p->client, c.client) << c.body;
      EXPECT_EQ(p->companies.front().code, c.code) << c.body;
    }
  }
}

TEST(SeedClient, RefusalsSpeakTheThreadsLanguage) {
  // Both fields are wrong here, and the expected message names the client number: it is checked
  // first and the first problem ends the reading.
  const json both_wrong = json::parse(R"({"client": "1", "company_code": "x"})");
  const json bad_code = json::parse(R"({"company_code": "x"})");
  // The guard holds until the end of the test, so both calls below run in English and the language
  // is put back afterwards.
  LangScope en(Lang::en);
  EXPECT_EQ(create_client(both_wrong, "2025-06-15").error(), "Client must be 3 digits (e.g. 200)");
  EXPECT_EQ(create_client(bad_code, "2025-06-15").error(), "Company code must have 4 characters");
}

TEST(SeedClient, FirstCompanyTakesDefaultsAndNormalisedValues) {
  const ClientParams d = read_ok(R"({})");
  ASSERT_EQ(d.companies.size(), 2u);
  Company want;
  // Plant, sales and purchasing fields take the company code, so one value sets all four.
  want.code = want.plant = want.sorg = want.porg = "1010";
  want.name = "Vantrel Lab Italia S.r.l.";
  want.country = "IT";
  want.city = "Roma";
  want.curr = "EUR";
  want.fm_active = true;
  want.vat_rate = 0.22;
  // Comparing the whole company also shows that fields not set above keep their defaults.
  EXPECT_EQ(d.companies[0], want);
  EXPECT_EQ(d.client_name, "Zelbo 100");

  // Code, country and currency are turned into upper case; names and the city keep their spelling.
  // The client name loses its outer spaces.
  const ClientParams p = read_ok(
      R"({"client": "200", "company_code": "ab12", "country": "de", "currency": "chf",
          "company_name": "Acme GmbH", "city": "Köln", "client_name": " Kurs A "})");
  EXPECT_EQ(p.companies[0].code, "AB12");
  EXPECT_EQ(p.companies[0].plant, "AB12");
  EXPECT_EQ(p.companies[0].country, "DE");
  EXPECT_EQ(p.companies[0].curr, "CHF");
  EXPECT_EQ(p.companies[0].name, "Acme GmbH");
  EXPECT_EQ(p.companies[0].city, "Köln");
  EXPECT_EQ(p.client_name, "Kurs A");
  // Without a name of its own the client is called after its number, so the default changes with
  // the request.
  EXPECT_EQ(read_ok(R"({"client": "200"})").client_name, "Zelbo 200");
}

TEST(SeedClient, VatRateFollowsTheCountry) {
  struct Case {
    const char* country;
    const char* want_country;
    double vat;
  };
  const Case cases[] = {
      {"", "IT", 0.22},   {"it", "IT", 0.22},   {"de", "DE", 0.19},
      {"FR", "FR", 0.20}, {"us", "US", 0.0},    {"ES", "ES", 0.21},
      {"gb", "GB", 0.20}, {"ITA", "ITA", 0.21}, {"I", "I", 0.21},
  };
  for (const Case& c : cases) {
    // Building the object and dumping it leaves the quoting to the JSON library, as read_ok takes
    // text.
    const ClientParams p = read_ok(json{{"country", c.country}}.dump());
    EXPECT_EQ(p.companies[0].country, c.want_country) << c.country;
    EXPECT_EQ(p.companies[0].vat_rate, c.vat) << c.country;
  }
}

// A flag that is missing is on, but one given as null is off. This differs from the client number,
// where null means the default. Words count too: "no" is off, "X" and "on" are on.
TEST(SeedClient, FlagsAreOnUnlessTheRequestNamesThem) {
  struct Case {
    const char* body;
    bool fm_active;
    // Shows the group flag: two companies when it is on, one when it is off.
    size_t companies;
  };
  const Case cases[] = {
      {R"({})", true, 2},
      {R"({"fm_active": "no"})", false, 2},
      {R"({"fm_active": "X", "group": 0})", true, 1},
      {R"({"fm_active": false, "group": "on"})", false, 2},
      {R"({"fm_active": null, "group": null})", false, 1},
      {R"({"group": false})", true, 1},
  };
  for (const Case& c : cases) {
    const ClientParams p = read_ok(c.body);
    EXPECT_EQ(p.companies.front().fm_active, c.fm_active) << c.body;
    EXPECT_EQ(p.companies.size(), c.companies) << c.body;
  }
}

// The second company normally gets 1710. If the first already has that code it gets 1010, so the
// two never share one.
TEST(SeedClient, GroupCompanyIsNamedForTheFirstWordAndAvoidsTheFirstCode) {
  struct Case {
    const char* body;
    const char* code;
    const char* name;
  };
  // The name is the first word of the first company's name followed by "US Inc.". The row with an
  // em space shows that words also end at white space outside ASCII.
  const Case cases[] = {
      {R"({})", "1710", "Vantrel US Inc."},
      {R"({"company_name": "   "})", "1710", "Vantrel US Inc."},
      {R"({"company_name": "Acme\u2003Industrie S.p.A."})", "1710", "Acme US Inc."},
      {R"({"company_code": "1710", "company_name": "Borro"})", "1010", "Borro US Inc."},
  };
  for (const Case& c : cases) {
    const ClientParams p = read_ok(c.body);
    // Fatal, because the next line reads the second element.
    ASSERT_EQ(p.companies.size(), 2u) << c.body;
    const Company& g = p.companies[1];
    EXPECT_EQ(g.code, c.code) << c.body;
    EXPECT_EQ(g.name, c.name) << c.body;
    EXPECT_EQ(g.plant, c.code);
    EXPECT_EQ(g.sorg, c.code);
    EXPECT_EQ(g.porg, c.code);
    EXPECT_EQ(g.country, "US");
    EXPECT_EQ(g.city, "Chicago");
    EXPECT_EQ(g.curr, "USD");
    // Funds management stays off here although these requests leave it on for the first company.
    EXPECT_FALSE(g.fm_active);
    EXPECT_EQ(g.vat_rate, 0.0);
  }
  // A name of white space alone reads as empty, so the first company gets the default name.
  EXPECT_EQ(read_ok(R"({"company_name": "   "})").companies[0].name, "Vantrel Lab Italia S.r.l.");
}

// The sizes s, m and l give 1, 2 and 4; a missing or unknown size such as XL gives 2. An empty
// mode becomes sim, while any other text here keeps its spelling, so SIM stays in upper case.
TEST(SeedClient, VolumeAndModeAreNormalised) {
  struct Case {
    const char* body;
    int volume;
    const char* mode;
  };
  const Case cases[] = {
      {R"({})", 2, "sim"},
      {R"({"volume": "s", "mode": ""})", 1, "sim"},
      {R"({"volume": "l", "mode": "SIM"})", 4, "SIM"},
      {R"({"volume": "XL", "mode": "empty"})", 2, "empty"},
      {R"({"volume": "m", "mode": "import"})", 2, "import"},
  };
  for (const Case& c : cases) {
    const ClientParams p = read_ok(c.body);
    EXPECT_EQ(p.volume, c.volume) << c.body;
    EXPECT_EQ(p.mode, c.mode) << c.body;
  }
}

// A history is as long as the request says, or it is not made: a length read as some other one
// would only show in the history itself.
TEST(SeedClient, MonthsOfASimulationAreAWholeNumberFromOneToTwentyFour) {
  struct Accepted {
    const char* body;
    int64_t months;
  };
  // Null counts as missing and gives 6. Text is trimmed and read as a number, and 3.0 passes
  // because it has no fraction.
  const Accepted accepted[] = {
      {R"({})", 6},
      {R"({"months": null})", 6},
      {R"({"months": 1})", 1},
      {R"({"months": 24})", 24},
      {R"({"months": "12"})", 12},
      {R"({"months": " 7 "})", 7},
      {R"({"months": 3.0})", 3},
      // Only a simulation has a length.
      {R"({"months": "abc", "mode": "import"})", 6},
      {R"({"months": 0, "mode": "empty"})", 6},
  };
  for (const Accepted& c : accepted) EXPECT_EQ(read_ok(c.body).months, c.months) << c.body;

  // Nothing is rounded or cut to fit: 3.9 does not become 3, and 25 does not become 24. Empty text
  // is refused here, although it means the default for the client number. The value 1e300 does not
  // fit an int64_t, so converting it before the range check would be undefined behaviour.
  const char* refused[] = {R"({"months": 0})",     R"({"months": -5})",    R"({"months": 25})",
                           R"({"months": 30})",    R"({"months": 1e300})", R"({"months": 3.9})",
                           R"({"months": "1,5"})", R"({"months": "abc"})", R"({"months": ""})",
                           R"({"months": true})",  R"({"months": [6]})"};
  for (const char* body : refused) {
    Result<ClientParams> p = read_client_params(json::parse(body));
    ASSERT_FALSE(p) << body;
    EXPECT_EQ(p.error(), "Il numero di mesi deve essere un intero da 1 a 24") << body;
  }
  // Set up after the loop, which expects the Italian message.
  LangScope en(Lang::en);
  EXPECT_EQ(create_client(json::parse(R"({"months": "1,5"})"), "2025-06-15").error(),
            "The number of months must be a whole number from 1 to 24");
}

TEST(SeedClient, SimulationSeedComesFromTheClientNumberAndTheSeed) {
  // The hash fixes every simulated client's contents: this value must never change.
  EXPECT_EQ(fnv1a64("100"), 0xe26f9075351ab586ULL);
  // The starting value differs from the usual one for 64-bit FNV-1a, so a library version of that
  // hash would give other seeds for the same clients.
  EXPECT_NE(kFnvOffsetBasis, 0xcbf29ce484222325ULL);
  // Empty text runs no hashing step, so the starting value comes back unchanged.
  EXPECT_EQ(fnv1a64(""), kFnvOffsetBasis);

  EXPECT_EQ(read_ok(R"({})").sim_seed, fnv1a64("100"));
  // The seed is combined with the hash by exclusive or. A missing seed therefore leaves the plain
  // hash, and -1, which has all 64 bits set, inverts each bit of it.
  EXPECT_EQ(read_ok(R"({"seed": 5})").sim_seed, fnv1a64("100") ^ 5u);
  EXPECT_EQ(read_ok(R"({"seed": "-1"})").sim_seed, ~fnv1a64("100"));
  // Numbers and text must lead to the same simulation, whichever form the request uses for the
  // client and the seed.
  EXPECT_EQ(read_ok(R"({"client": "200", "seed": 7})").sim_seed,
            read_ok(R"({"client": 200, "seed": "7"})").sim_seed);
  EXPECT_NE(read_ok(R"({"client": "200"})").sim_seed, read_ok(R"({"client": "201"})").sim_seed);
}

// JSON that is valid but not an object is treated like an empty object and not refused.
TEST(SeedClient, ParametersThatAreNoObjectTakeEveryDefault) {
  const ClientParams d = read_ok(R"({})");
  for (const char* body : {"null", "[1, 2]", "\"client\"", "42"}) {
    Result<ClientParams> p = read_client_params(json::parse(body));
    ASSERT_TRUE(p) << body;
    EXPECT_EQ(p->client, d.client);
    EXPECT_EQ(p->companies, d.companies);
    EXPECT_EQ(p->mode, "sim");
    EXPECT_EQ(p->months, 6);
  }
}

// The state must hold the number after trimming and conversion, not the raw request value: " 200 "
// becomes 200.
TEST(SeedClient, CreatedStateCarriesTheNumberActuallyUsed) {
  struct Case {
    const char* body;
    const char* client;
  };
  const Case cases[] = {{R"({"mode": "empty"})", "100"},
                        {R"({"client": " 200 ", "mode": "empty"})", "200"},
                        {R"({"client": 300, "mode": "empty"})", "300"}};
  for (const Case& c : cases) {
    Result<State> s = create_client(json::parse(c.body), "2025-06-15");
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(s->client, c.client) << c.body;
    // Runs the general consistency check on a freshly created client, here with both companies
    // since group is not given.
    Result<void> sound = check_state(*s);
    EXPECT_TRUE(sound) << c.body << ": " << sound.error();
  }
}

TEST(SeedClient, EmptyClientHoldsTheBaseSeedAndAnEmptyLog) {
  // Without the group company there are eight cost centers, one company's share. The accounts and
  // users belong to the client as a whole, so their counts do not depend on the number of
  // companies.
  Result<State> s = create_client(
      json::parse(R"({"client": "201", "mode": "empty", "group": false})"), "2025-06-15");
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(s->client_name, "Zelbo 201");
  EXPECT_EQ(s->created, "2025-06-15");
  EXPECT_EQ(s->companies.size(), 1u);
  EXPECT_EQ(s->ccs.size(), 8u);
  EXPECT_EQ(s->gl.size(), 61u);
  EXPECT_EQ(s->users.size(), 15u);
  EXPECT_TRUE(s->log.empty());
  EXPECT_TRUE(s->journal.empty());
}

TEST(SeedClient, TextsAreInTheCreatingThreadsLanguage) {
  const json empty = {{"mode", "empty"}};
  Result<State> it = create_client(empty, "2025-06-15");
  // The lambda limits English to this one call. The guard is released when the lambda returns,
  // after the state has been built.
  Result<State> en = [&] {
    LangScope g(Lang::en);
    return create_client(empty, "2025-06-15");
  }();
  ASSERT_TRUE(it && en);
  EXPECT_EQ(it->gl[0].text, "Cassa");
  EXPECT_EQ(en->gl[0].text, "Petty cash");
  EXPECT_EQ(it->ccs[1].name, "Sistemi informativi");
  EXPECT_EQ(en->ccs[1].name, "IT");
  // Company names and cities are data, not translated texts, so they match in both languages. The
  // token is drawn anew for each client.
  EXPECT_EQ(en->companies, it->companies);
  EXPECT_NE(en->csrf, it->csrf);
}

// The seed leaves the number ranges empty and opens the periods of the previous and the current
// year, so a new client's first posting gets the start of its range.
TEST(SeedClient, NewClientPostsWithinItsOpenPeriodsFromTheRangeStart) {
  Result<State> s = create_client({{"mode", "empty"}}, "2025-06-15");
  ASSERT_TRUE(s) << s.error();
  // Builds entries that differ in the posting date alone, so a refusal can be put down to the
  // period. The two lines cancel out, -100 and 100, and the cost center is one that the seed
  // creates for company 1010.
  auto entry = [](const std::string& pdate) {
    JDoc e;
    e.company = "1010";
    e.typ = "SA";
    e.pdate = pdate;
    Line bank;
    bank.gl = "11001000";
    bank.amt = -100;
    Line rent;
    rent.gl = "63000000";
    rent.amt = 100;
    rent.cc = "10101101";
    e.lines = {bank, rent};
    return e;
  };
  // The two dates lie one day outside the open range on either side, before 2024-01-01 and after
  // 2025-12-31. Neither refusal may use up a number, or the accepted entry below would not get the
  // first one.
  EXPECT_FALSE(post_document(*s, entry("2023-12-31")));
  EXPECT_FALSE(post_document(*s, entry("2026-01-01")));
  Result<std::string> doc = post_document(*s, entry("2024-01-01"));
  ASSERT_TRUE(doc) << doc.error();
  EXPECT_EQ(*doc, "100000001");
  // Checks the state again after the posting, so that the entry and the number range it has now
  // started are covered as well.
  Result<void> sound = check_state(*s);
  EXPECT_TRUE(sound) << sound.error();
}

}  // namespace
