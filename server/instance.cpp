/*
 * Turns the port the program serves into the text of its lock file, reads that text back strictly,
 * and builds the messages a start that cannot go ahead prints. Start-up in main passes what it
 * reads from a held file through the parser, and only an address that parses is then asked over
 * HTTP whether a Zelbo is there. The answer picks the message: already running, or held by another
 * program. Nothing here opens or locks the file, and no state is kept between calls.
 */
#include "server/instance.h"

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/fetch.h"
#include "platform/platform.h"
#include "server/version.h"
#include "util/lang.h"

namespace {

// Writer, parser and the URL built for the question share these two pieces, so a change to either
// also makes lock files written with the old text unreadable.
constexpr std::string_view kLockPrefix = "http://localhost:";
constexpr std::string_view kLockSuffix = "/app/";
// Long enough for a Zelbo under load to answer a request that touches no client.
constexpr long kAnswerMs = 5000;

}  // namespace

std::string lock_file_text(uint16_t port) {
  return std::string(kLockPrefix) + std::to_string(port) + std::string(kLockSuffix) + "\n";
}

std::optional<std::string> address_in_lock_file(std::string_view text) {
  // One line feed is dropped and no more: a file ending in a carriage return and line feed fails
  // the suffix test below.
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  // The extra 1 demands at least one character between prefix and suffix, so the lengths below
  // cannot wrap around and `digits.front()` never looks at an empty view.
  if (text.size() < kLockPrefix.size() + kLockSuffix.size() + 1 ||
      text.substr(0, kLockPrefix.size()) != kLockPrefix ||
      text.substr(text.size() - kLockSuffix.size()) != kLockSuffix)
    return std::nullopt;
  std::string_view digits =
      text.substr(kLockPrefix.size(), text.size() - kLockPrefix.size() - kLockSuffix.size());
  // Five digits reach at most 99999, which the sum below holds without overflow; refusing a
  // leading zero also rules out port 0.
  if (digits.size() > 5 || digits.front() == '0') return std::nullopt;
  uint32_t port = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + static_cast<uint32_t>(c - '0');
  }
  // Five digits can still pass the range: 65535 is accepted, 65536 is not.
  if (port > 65535) return std::nullopt;
  return std::string(text);
}

std::string already_running_notice(const std::optional<std::string>& address,
                                   const std::string& data_dir) {
  // A line in each language: nothing has told the program which one its user reads.
  if (address)
    return fill("\n  Zelbo è già in esecuzione: {}\n  Zelbo is already running: {}\n", *address,
                *address);
  return fill(
      "\n  Zelbo è già in esecuzione con i dati in: {}\n  Zelbo is already running with the data "
      "in: {}\n",
      data_dir, data_dir);
}

namespace {

bool answers_as_zelbo(const std::string& url) {
  std::string body;
  platform::FetchHop hop = platform::fetch_once(url, std::string("Zelbo/") + APP_VERSION, kAnswerMs,
                                                true, [&body](const char* data, size_t n) {
                                                  // The piece is added before the size is tested, so
                                                  // `body` can pass 4096 bytes by the last piece
                                                  // received.
                                                  body.append(data, n);
                                                  return body.size() <= 4096;
                                                });
  if (!hop.error.empty() || hop.status != 200) return false;
  // With exceptions turned off, text that is not JSON gives a discarded value, which fails
  // `is_object()`, so another program's web page counts as no answer.
  const nlohmann::json status = nlohmann::json::parse(body, nullptr, false);
  return status.is_object() && status.contains("current") && status["current"].is_string();
}

}  // namespace

bool zelbo_answers(const std::string& address) {
  if (!address.ends_with(kLockSuffix)) return false;
  const std::string url = address.substr(0, address.size() - kLockSuffix.size()) + "/api/update";
  // The question has a deadline of its own besides the HTTP client's: a peer that takes the
  // connection and never answers (a program stopped in a debugger, or frozen) held Windows' HTTP
  // client for minutes past its own time-outs. A question left unanswered goes on alone; the
  // start it was asked for ends soon after.
  auto answer = std::make_shared<std::promise<bool>>();
  // The thread shares ownership of the promise and has its own copy of the URL, so it can still
  // set its result after this function has returned.
  std::future<bool> answered = answer->get_future();
  if (!platform::start_thread([url, answer] { answer->set_value(answers_as_zelbo(url)); }))
    return answers_as_zelbo(url);
  // The extra second lets a fetch that ends at its own time-out report first; `get()` runs only on
  // a ready result, since otherwise it would block past the deadline.
  return answered.wait_for(std::chrono::milliseconds(kAnswerMs + 1000)) ==
             std::future_status::ready &&
         answered.get();
}

std::string held_by_another_program_notice(const std::string& path,
                                           const std::optional<std::string>& address) {
  // The values are given twice, in the order of the placeholders, once for each language.
  if (address)
    return fill(
        "\n  Zelbo non parte: {} è tenuto da un altro programma (un backup o una "
        "sincronizzazione?), e nessuno Zelbo risponde a {}, l'indirizzo che vi è scritto. Chiudi "
        "quel programma, o attendi che finisca, e avvia di nuovo.\n"
        "  Zelbo does not start: {} is held by another program (a backup or sync tool?), and no "
        "Zelbo answers at {}, the address written in it. Close that program, or wait for it to "
        "finish, and start again.\n",
        path, *address, path, *address);
  return fill(
      "\n  Zelbo non parte: {} è tenuto da un altro programma (un backup o una "
      "sincronizzazione?), che non vi ha scritto l'indirizzo di uno Zelbo. Chiudi quel "
      "programma, o attendi che finisca, e avvia di nuovo.\n"
      "  Zelbo does not start: {} is held by another program (a backup or sync tool?), which has "
      "written no Zelbo's address in it. Close that program, or wait for it to finish, and start "
      "again.\n",
      path, path);
}

std::string lock_refused_notice(const std::string& path, const std::string& error) {
  return fill(
      "\n  Zelbo non parte: non può bloccare {} ({}), e senza blocco un secondo programma "
      "userebbe gli stessi dati. Togli ciò che si trova a quel nome e avvia di nuovo.\n"
      "  Zelbo does not start: it cannot lock {} ({}), and without the lock a second program "
      "would use the same data. Remove what is at that name and start again.\n",
      path, error, path, error);
}
