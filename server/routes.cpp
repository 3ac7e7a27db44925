// The routes run on the thread of their connection; what is shared (the client cache, the update
// status) is reached only through AppCtx and its locks.
#include "server/routes.h"

#include <algorithm>
#include <optional>

#include "api/api.h"
#include "http/auth.h"
#include "http/reply.h"
#include "platform/crypto.h"
#include "platform/platform.h"
#include "seed/client.h"
#include "server/assets.h"
#include "server/client_scan.h"
#include "server/http_io.h"
#include "server/store.h"
#include "server/update.h"
#include "server/version.h"
#include "tx/roles.h"
#include "tx/runner.h"
#include "util/json_parse.h"
#include "util/lang.h"
#include "util/params.h"

namespace {

Response update_status_reply(AppCtx& ctx) {
  nlohmann::json copy;
  {
    std::lock_guard<std::mutex> lock(ctx.update_mu);
    copy = ctx.update_status;
  }
  return json_response(200, copy, kPlainJsonType);
}

// The data folder that start-up found unusable is looked at again, so that a folder put right
// while the program runs serves at once.
std::optional<TextPair> data_folder_unusable(AppCtx& ctx) {
  return ctx.data_problem ? data_folder_problem(ctx.data_dir) : std::nullopt;
}

// A client whose files cannot be opened has no data to serve, as one without a file has none: the
// request is not at fault and neither is the program, so it is answered as a missing client is,
// with why and what to do in the request's language. A change may run on another request's
// thread, so the language is the request's own, not the thread's.
Response unreadable_reply(const Request& req, const std::string& number,
                          const ClientProblem& problem) {
  const Lang lang = lang_of_tag(request_language(req));
  const std::string why = client_problem_text(number, problem).in(lang);
  if (problem.kind == ClientProblem::Kind::unreadable_file)
    return error_reply(req.path, 404,
                       fill(lang_text(lang,
                                      "Il file del client {} non si può leggere ({}); spostalo "
                                      "altrove per ricreare il client",
                                      "The file of client {} cannot be read ({}); move it away to "
                                      "create the client again"),
                            number, why),
                       kPlainJsonType);
  return error_reply(
      req.path, 404,
      fill(lang_text(lang, "Il client {} non si può aprire: {}", "Client {} cannot be opened: {}"),
           number, why),
      kPlainJsonType);
}

// A client without data: it does not exist, unless the data folder cannot hold any client or its
// file is there and cannot be read.
Response client_missing_reply(AppCtx& ctx, const Request& req, const std::string& number) {
  if (auto problem = data_folder_unusable(ctx))
    return error_reply(req.path, 503,
                       fill("Client {} non disponibile: {} / Client {} not available: {}", number,
                            problem->it, number, problem->en),
                       kPlainJsonType);
  if (auto why = unreadable_client(ctx, number)) return unreadable_reply(req, number, *why);
  return error_reply(req.path, 404,
                     fill(both_langs("Client {} non esiste / does not exist"), number),
                     kPlainJsonType);
}

// One client number names another client once it is deleted and created again, or overwritten,
// and the same seeded users with the same password log on to both; a tab that logged on to the
// first must not go on working in the second. Every reply from a client names its instance, and
// a request that names another instance than the client's is refused before anything runs. The
// instance is a one-way digest of the client's CSRF token, which each creation draws anew and
// nothing changes afterwards, so the reply tells nothing of the token itself.
constexpr std::string_view kInstanceHeader = "x-zb-instance";

std::string client_instance(const State& s) {
  unsigned char digest[platform::kSha256Bytes];
  std::string input = fill("zelbo-instance\n{}\n{}\n{}", s.client, s.created, s.csrf);
  if (!platform::sha256(input, digest)) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < 12; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

std::optional<Response> other_instance_refusal(const Request& req, const State& s,
                                               const std::string& instance) {
  const std::string* named = find_header(req.headers, kInstanceHeader);
  if (named == nullptr || *named == instance) return std::nullopt;
  // A change may run on another request's thread, whose language is not this request's.
  set_lang(lang_of_tag(request_language(req)));
  return error_reply(
      req.path, 409,
      fill(lang_text("Il client {} è stato ricreato dopo l'accesso: nulla è stato eseguito. "
                     "Accedere di nuovo.",
                     "Client {} was created again since you logged on: nothing was done. Log on "
                     "again."),
           s.client),
      kPlainJsonType);
}

void name_instance(Response& r, const std::string& instance) {
  if (!instance.empty()) r.headers.emplace_back(kInstanceHeader, instance);
}

// What the store has to tell a client's users (a file or log it set aside) goes with the next
// reply from that client, whatever the reply's form, in a header of its own: in the request's
// language, its UTF-8 percent-encoded, since a header carries one byte per character.
constexpr std::string_view kNoticeHeader = "x-zb-notice";

void add_notice(AppCtx& ctx, const Request& req, const std::string& number, Response& r) {
  std::optional<TextPair> notice = take_client_notice(ctx, number);
  if (!notice) return;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : notice->in(lang_of_tag(request_language(req)))) {
    if (c >= 0x20 && c < 0x7F && c != '%') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  r.headers.emplace_back(kNoticeHeader, std::move(encoded));
}

Response wizard(AppCtx& ctx, const Request& req, const std::string& lang) {
  JsonFault fault = JsonFault::none;
  Result<nlohmann::json> parsed_body = parse_json_body(req.body, &fault);
  if (uint16_t status = json_refusal_status(fault))
    return json_error(status, parsed_body.error(), kPlainJsonType);
  nlohmann::json params = json_body_or(std::move(parsed_body), nullptr);
  // The number creation will use, so that the existence check and the client created can never
  // disagree (a missing "client" is 100, " 200 " is 200). Parameters that creation refuses skip
  // the check and are answered with creation's own message below.
  auto parsed = read_client_params(params);
  std::string number = parsed ? parsed->client : std::string();

  const bool overwrite = params.is_object() && params.contains("overwrite") &&
                         params["overwrite"].is_boolean() && params["overwrite"].get<bool>();
  // Overwriting removes all of a client's data, as deleting it does, and needs what deleting
  // needs: a user of that client holding SAP_ALL. The credentials are checked once before the
  // client's change lock, as a wrong password is slow to refuse, and then on the newest state
  // under the lock, where the scope keeps a refusal from being derived twice.
  LogonScope logon;
  if (overwrite && is_client_number(number) &&
      platform::path_exists(*client_path(ctx.data_dir, number))) {
    if (auto current = get_client(ctx, number, req.today, lang))
      (void)basic_auth(current->users, req.headers, number);
  }
  // The check, the creation and the save form one change of that client.
  std::optional<Response> reply;
  Result<void> saved = change_client(
      ctx, number, req.today, lang,
      [&](const std::shared_ptr<const State>& base) -> std::optional<State> {
        if (is_client_number(number)) {
          // A file that cannot be read is never replaced: it may be all that is left of the
          // client.
          const bool on_disk = platform::path_exists(*client_path(ctx.data_dir, number));
          if (auto why = base || !on_disk ? std::nullopt : unreadable_client(ctx, number)) {
            reply = unreadable_reply(req, number, *why);
            return std::nullopt;
          }
          const bool exists = base || on_disk;
          if (exists && overwrite) {
            auto admin = base ? basic_auth(base->users, req.headers, number) : std::nullopt;
            if (!admin || !roles_contain_sap_all(admin->roles)) {
              reply = json_error(
                  403,
                  fill(lang_text("Il client {} esiste: solo un suo utente con SAP_ALL può "
                                 "sovrascriverlo",
                                 "Client {} exists: only a user of that client holding SAP_ALL "
                                 "may overwrite it"),
                       number),
                  kPlainJsonType);
              return std::nullopt;
            }
          }
          if (exists && !overwrite) {
            reply = json_error(200,
                               fill(lang_text(lang_of_tag(lang), "Il client {} esiste già",
                                              "Client {} already exists"),
                                    number),
                               kPlainJsonType);
            return std::nullopt;
          }
        }
        // A client that cannot be saved would be lost at the next start.
        if (auto problem = data_folder_unusable(ctx)) {
          reply = json_error(
              503, fill("Client non creato: {} / Client not created: {}", problem->it, problem->en),
              kPlainJsonType);
          return std::nullopt;
        }
        auto created = run_wizard(params, req.today, lang);
        if (!created) {
          reply = json_error(200, created.error(), kPlainJsonType);
          return std::nullopt;
        }
        nlohmann::json made = {
            {"client", created->client}, {"name", created->client_name}, {"ok", true}};
        made["log"] = created->log.empty() ? nlohmann::json(nullptr)
                                           : nlohmann::json(log_message(created->log.back()));
        reply = json_response(200, made, kPlainJsonType);
        return std::move(*created);
      });
  if (!saved) return json_error(500, saved.error(), kPlainJsonType);
  return std::move(*reply);
}

Response delete_client(AppCtx& ctx, const State& s, const Request& req) {
  auto user = basic_auth(s.users, req.headers, s.client);
  if (!user || !roles_contain_sap_all(user->roles))
    return json_response(403, nlohmann::json{{"ok", false}}, kPlainJsonType);
  if (s.client != "100") {
    if (auto deleted = delete_client_files(ctx, s.client); !deleted)
      return json_error(500, deleted.error(), kPlainJsonType);
  }
  return json_response(200, nlohmann::json{{"ok", true}}, kPlainJsonType);
}

bool changes_data(const std::string& method) { return method != "GET" && method != "HEAD"; }

// A request of a logged-on user that may change its client: the dispatcher on the state with every
// change before it, and the save when the client changed, as one change of the client's
// (server/store.h), which may be made on another request's thread.
Routed change_route(AppCtx& ctx, const Request& req, const std::string& number,
                    const std::string& lang) {
  Routed out;
  std::optional<Response> reply;
  Result<void> saved =
      change_client(ctx, number, req.today, lang,
                    [&](const std::shared_ptr<const State>& base) -> std::optional<State> {
                      if (!base) {
                        reply = client_missing_reply(ctx, req, number);
                        return std::nullopt;
                      }
                      const std::string instance = client_instance(*base);
                      if ((reply = other_instance_refusal(req, *base, instance))) {
                        name_instance(*reply, instance);
                        return std::nullopt;
                      }
                      ClientSession client{*base, std::nullopt};
                      reply = dispatch_api(client, req);
                      name_instance(*reply, instance);
                      return std::move(client.next);
                    });
  // A change whose file cannot be written is not made, and the user is told so.
  out.response = saved ? std::move(*reply) : unsaved_change_reply(req, saved.error());
  out.head_only = req.method == "HEAD";
  return out;
}

// A path under /api/ or /sap/ that needs its client: the request's own copy, the dispatcher, and
// the save when the reply says the client changed.
Routed client_route(AppCtx& ctx, const Request& req, uint16_t port, const std::string& lang) {
  Routed out;
  bool deleting = req.method == "POST" && req.path == "/api/client/delete";
  if (deleting && !origin_allowed(req, port)) {
    out.response = json_response(403, nlohmann::json{{"ok", false}}, kPlainJsonType);
    return out;
  }
  std::string number = resolve_client(req);
  // Only a logged-on user changes a client, and a wrong password is deliberately slow to refuse:
  // the credentials are checked before the client's change lock is taken, so guessing never holds
  // up that client's writers. The route's own check reuses this one.
  LogonScope logon;
  bool may_change = (deleting || changes_data(req.method)) && is_client_number(number);
  if (may_change) {
    auto users = get_client(ctx, number, req.today, lang);
    may_change = users && basic_auth(users->users, req.headers, number);
    if (deleting && users && !may_change) {
      out.response = json_response(403, nlohmann::json{{"ok", false}}, kPlainJsonType);
      return out;
    }
  }
  while (true) {
    if (may_change && !deleting) return change_route(ctx, req, number, lang);
    // The snapshot stays alive for this request whatever other requests swap in meanwhile.
    std::shared_ptr<const State> snapshot = get_client(ctx, number, req.today, lang);
    if (!snapshot) {
      out.response = client_missing_reply(ctx, req, number);
      return out;
    }
    const std::string instance = client_instance(*snapshot);
    if (auto refused = other_instance_refusal(req, *snapshot, instance)) {
      out.response = std::move(*refused);
      name_instance(out.response, instance);
      return out;
    }
    if (deleting) {
      out.response = delete_client(ctx, *snapshot, req);
      return out;
    }
    ClientSession client{*snapshot, std::nullopt};
    out.response = dispatch_api(client, req);
    name_instance(out.response, instance);
    if (client.next) {
      // Refused before the lock, yet the route logged the user on and changed the client: its
      // users changed in between (a password just set). The request starts again, as a change.
      may_change = true;
      continue;
    }
    out.head_only = req.method == "HEAD";
    return out;
  }
}

}  // namespace

Result<State> run_wizard(const nlohmann::json& params, const std::string& today,
                         const std::string& lang) {
  set_lang(lang_of_tag(lang));
  try {
    return create_client(params, today);
  } catch (const std::exception& e) {
    return Err(e.what());
  }
}

std::string resolve_client(const Request& req) {
  std::string number = query_param(req.query, "sap-client");
  if (number.empty()) {
    if (const std::string* h = find_header(req.headers, "sap-client")) number = *h;
  }
  return number.empty() ? "100" : number;
}

namespace {

const char* problem_key(ClientProblem::Kind kind) {
  switch (kind) {
    case ClientProblem::Kind::damaged_log:
      return "damaged_log";
    case ClientProblem::Kind::newer_format:
      return "newer_format";
    case ClientProblem::Kind::unreadable_file:
      break;
  }
  return "unreadable_file";
}

}  // namespace

Response list_clients(AppCtx& ctx) {
  std::vector<std::string> names;
  platform::list_dir(ctx.data_dir, &names, nullptr);
  std::vector<std::pair<std::string, ClientCheck>> found;
  for (const std::string& raw : names) {
    // Only a name a client can be asked by opens; a name close to one is said at start
    // (client_scan.h).
    std::optional<std::string> of_file = client_of_file_name(raw);
    if (!of_file) continue;
    std::string number = std::move(*of_file);
    ClientCheck check;
    // A loaded client is named from memory; files are read without any lock, once per version.
    if (auto cached = cached_client(ctx, number)) {
      check.name = cached->client_name;
    } else if (auto listed = listed_client(ctx, number)) {
      check = std::move(*listed);
      // What the store met when it last tried is the newer word.
      if (auto problem = unreadable_client(ctx, number)) check.problem = std::move(problem);
    } else {
      // The name holds no file (a link to one that is gone, a file removed since the folder was
      // read): the client does not exist, and a client listed without a problem opens.
      continue;
    }
    found.emplace_back(std::move(number), std::move(check));
  }
  if (std::none_of(found.begin(), found.end(), [](const auto& e) { return e.first == "100"; }))
    found.emplace_back("100", ClientCheck{"Zelbo DEMO", std::nullopt});
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  nlohmann::json list = nlohmann::json::array();
  for (auto& [number, check] : found) {
    nlohmann::json entry = {{"client", number}, {"name", check.name}};
    if (check.problem) {
      entry["problem"] = problem_key(check.problem->kind);
      entry["reason"] = client_problem_text(number, *check.problem).both();
    }
    list.push_back(std::move(entry));
  }
  return json_response(200, {{"clients", list}, {"mode", "local"}, {"version", APP_VERSION}},
                       kPlainJsonType);
}

bool host_allowed(const Request& req, uint16_t port) {
  const std::string* host = find_header(req.headers, "host");
  if (!host) return false;
  std::string p = ":" + std::to_string(port);
  for (std::string_view name : {"localhost", "127.0.0.1", "[::1]"})
    if (ascii_iequal(*host, name) || ascii_iequal(*host, std::string(name) + p)) return true;
  return false;
}

bool origin_allowed(const Request& req, uint16_t port) {
  const std::string* origin = find_header(req.headers, "origin");
  if (!origin) return true;
  std::string p = ":" + std::to_string(port);
  for (std::string_view name : {"http://localhost", "http://127.0.0.1", "http://[::1]"})
    if (ascii_iequal(*origin, std::string(name) + p)) return true;
  return false;
}

bool origin_is_loopback(const Request& req) {
  const std::string* origin = find_header(req.headers, "origin");
  if (!origin) return true;
  std::string_view rest = *origin;
  size_t scheme = rest.find("://");
  if (scheme == std::string_view::npos || scheme == 0) return false;
  rest.remove_prefix(scheme + 3);
  // The host ends at the port's colon, except inside the brackets of an IPv6 address.
  size_t end = rest.rfind(':');
  if (end != std::string_view::npos && rest.find(']', end) != std::string_view::npos)
    end = std::string_view::npos;
  std::string_view host = rest.substr(0, end);
  if (end != std::string_view::npos) {
    std::string_view port = rest.substr(end + 1);
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string_view::npos)
      return false;
  }
  for (std::string_view name : {"localhost", "127.0.0.1", "[::1]"})
    if (ascii_iequal(host, name)) return true;
  return false;
}

Routed route_request(AppCtx& ctx, const Request& req, uint16_t port) {
  Routed out;
  if (!host_allowed(req, port)) {
    out.response = error_reply(req.path, 403, both_langs("Host non consentito / Host not allowed"),
                               kPlainJsonType);
    return out;
  }
  // A page of another site that the browser shows may send requests here with the credentials
  // the browser holds for this server; it names itself in Origin. Reading is harmless (the reply
  // never reaches a foreign page's script unless CORS lets it, and reads change nothing), but
  // nothing that may change data is done for it. A development server on this machine calling
  // the services is a loopback origin on another port and stays welcome.
  if (changes_data(req.method) && !origin_is_loopback(req)) {
    out.response = error_reply(
        req.path, 403, both_langs("Origine non consentita / Origin not allowed"), kPlainJsonType);
    return out;
  }
  std::string lang = request_language(req);
  // The messages this layer writes itself follow the request; the dispatcher and the wizard set
  // the flag again by the same rule.
  set_lang(lang_of_tag(lang));
  const std::string& path = req.path;
  if (path == "/") {
    out.response = serve_asset("/index.html", req.method, &out.head_only);
  } else if (path == "/api/update") {
    out.response = update_status_reply(ctx);
  } else if (req.method == "POST" && path == "/api/wizard") {
    out.response = origin_allowed(req, port)
                       ? wizard(ctx, req, lang)
                       : json_error(403, both_langs("Origine non consentita / Origin not allowed"),
                                    kPlainJsonType);
  } else if (req.method == "POST" && path == "/api/update/apply") {
    if (origin_allowed(req, port)) {
      out.response = json_response(202, nlohmann::json{{"ok", true}}, kPlainJsonType);
      out.start_update = true;
    } else {
      out.response = json_response(403, nlohmann::json{{"ok", false}}, kPlainJsonType);
    }
  } else if (path == "/api/clients") {
    out.response = list_clients(ctx);
  } else if (path.rfind("/api/", 0) == 0 || path.rfind("/sap/", 0) == 0) {
    out = client_route(ctx, req, port, lang);
    add_notice(ctx, req, resolve_client(req), out.response);
  } else {
    out.response = serve_asset(path, req.method, &out.head_only);
  }
  // Each reply of the API names the program that sent it, so that a page whose scripts came from
  // an earlier version (the program was updated from another tab) notices it and reloads.
  if (path.rfind("/api/", 0) == 0)
    out.response.headers.emplace_back("x-zb-program-version", APP_VERSION);
  return out;
}
