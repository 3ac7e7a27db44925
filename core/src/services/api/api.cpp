// Routing is a chain of exact comparisons on the normalised path and the method, in a fixed
// order; every reply is built by http/reply.h, so each route only decides its content.
#include "api/api.h"

#include <exception>

#include "docs/document.h"
#include "docs/table_browser.h"
#include "docs/value_help.h"
#include "http/auth.h"
#include "http/soap_util.h"
#include "model/writer.h"
#include "registry/read_access.h"
#include "registry/run.h"
#include "reports/kpis.h"
#include "reports/progress.h"
#include "tx/catalog.h"
#include "tx/roles.h"
#include "tx/tx_result.h"
#include "util/json_parse.h"
#include "util/json_write.h"
#include "util/lang.h"
#include "util/password.h"
#include "util/text.h"

namespace {

constexpr uint64_t kDefaultRowLimit = 200;

nlohmann::json bilingual(std::string_view it, std::string_view en) {
  return {{"en", en}, {"it", it}};
}

nlohmann::json user_json(const User& u) {
  return {{"desc", u.desc}, {"id", u.id}, {"name", u.name}, {"roles", strings_json(u.roles)}};
}

Response ping_reply(const State& s, const Request& req) {
  return json_response(
      200, {{"client", s.client}, {"name", s.client_name}, {"ok", true}, {"today", req.today}});
}

// The login screen lists the users before anyone has logged on, so their passwords stay out.
Response users_reply(const State& s) {
  nlohmann::json users = nlohmann::json::array();
  for (const User& u : s.users) users.push_back(user_json(u));
  return json_response(200, {{"client", s.client},
                             {"companies", companies_json(s.companies)},
                             {"name", s.client_name},
                             {"users", users}});
}

Response login_reply(const State& s, const User& user, const Request& req) {
  return json_response(200, {{"client", s.client},
                             {"client_name", s.client_name},
                             {"companies", companies_json(s.companies)},
                             {"today", req.today},
                             {"user", user_json(user)}});
}

nlohmann::json soap_service_json(const SoapServiceDef& row, const std::string& base) {
  std::string url = fill("{}/sap/bc/srt/scs_ext/sap/{}", base, row.path);
  return {{"desc", bilingual(row.text_it, row.text_en)},
          {"name", row.service},
          {"op", row.operation},
          {"sample", row.sample},
          {"soapAction", fill("{}/{}", row.namespace_uri, row.operation)},
          {"url", url},
          {"wsdl", url + "?wsdl"}};
}

Response services_reply(const Request& req) {
  nlohmann::json odata = nlohmann::json::array();
  for (std::string_view name : odata_service_names()) {
    nlohmann::json sets = nlohmann::json::array();
    size_t cursor = 0;
    while (auto set = next_entity_set_json(cursor, name)) sets.push_back(std::move(*set));
    std::string lower = utf8_lower(name);
    odata.push_back({{"service", name},
                     {"sets", std::move(sets)},
                     {"v2", fill("{}/sap/opu/odata/sap/{}", req.base_url, name)},
                     {"v4", fill("{}/sap/opu/odata4/sap/{}/srvd_a2x/sap/{}/0001", req.base_url,
                                 lower, lower)}});
  }
  nlohmann::json soap = nlohmann::json::array();
  for (const SoapServiceDef& row : soap_service_table())
    soap.push_back(soap_service_json(row, req.base_url));
  return json_response(200,
                       {{"auth", same_text("Basic API_USER / ") + std::string(kInitialPassword)},
                        {"client_param", "sap-client"},
                        {"odata", std::move(odata)},
                        {"soap", std::move(soap)}});
}

Response tx_reply(ClientSession& client, const User& user, const Request& req,
                  std::string_view segment) {
  // The segment was decoded with the whole path, once, as every segment of a request is.
  std::string code = utf8_upper(segment);
  // A body that is not JSON runs the transaction with no parameters, but one too deep or too
  // large to be handled safely is refused outright.
  JsonFault fault = JsonFault::none;
  Result<nlohmann::json> parsed = parse_json_body(req.body, &fault);
  if (uint16_t status = json_refusal_status(fault)) return json_error(status, parsed.error());
  nlohmann::json params = json_body_or(std::move(parsed), nlohmann::json::object());
  Result<TxRun> run = [&]() -> Result<TxRun> {
    // A handler that breaks its promise not to throw fails like any other: the runner commits
    // only on a normal return, so the client is left as it was.
    try {
      return run_transaction(client, user, code, params, req.today, req.now);
    } catch (const std::exception& e) {
      return Err(e.what());
    }
  }();
  if (!run) return json_response(200, tx_error_json(run.error()));
  // Only the web client asks for its own form of the reply; every other caller gets the rows as
  // objects, and the text as UTF-8.
  bool web = query_param(req.query, "rows") == "arrays";
  Response r = json_response(
      200, tx_result_json(std::move(run->result), web ? RowForm::arrays : RowForm::objects));
  // Written with every character beyond U+00FF as an escape, the browser holds the text at one
  // byte a character (a single status marker in a row would make the whole reply twice its size
  // in memory) and parses it sooner; such characters stand only inside strings.
  if (web) r.body = utf8_escaped_beyond_latin1(r.body);
  r.changed = run->committed;
  return r;
}

Response export_reply(const State& snapshot, const User& user) {
  if (!roles_contain_sap_all(user.roles))
    return json_error(403, lang_text("Solo ADMIN", "ADMIN only"));
  // The client store seals every password before a client reaches a request; should one still be
  // in the clear, it leaves in its stored form all the same, from a copy of the client that only
  // the export sees, so the shared snapshot stays as it is and nothing of this is saved.
  std::optional<State> sealed_copy;
  for (size_t i = 0; i < snapshot.users.size(); ++i) {
    if (is_sealed_password(snapshot.users[i].pwd)) continue;
    if (!sealed_copy) sealed_copy = clone_state(snapshot);
    User& u = sealed_copy->users.mut(i);
    std::string sealed = seal_password(u.pwd);
    if (sealed.empty()) {
      return json_error(500, lang_text("Esportazione non possibile: password non protette",
                                       "Export not possible: passwords could not be protected"));
    }
    u.pwd = std::move(sealed);
  }
  const State& state = sealed_copy ? *sealed_copy : snapshot;
  Response r;
  r.status = 200;
  r.headers = {
      {"content-type", "application/json"},
      {"content-disposition", fill("attachment; filename=\"zelbo-client-{}.json\"", state.client)}};
  r.body = write_state_json(state);
  return r;
}

Response result_reply(Result<nlohmann::json> res) {
  return res ? json_response(200, *res) : json_error(404, res.error());
}

// The web client's routes. Every one needs a user, verified anew on each request, since the
// server keeps no login state.
Response web_api(ClientSession& client, const Request& req, std::string_view path) {
  const State& state = client.current();
  std::optional<User> user = basic_auth(state.users, req.headers, state.client);
  if (!user) return unauthorized_response();
  std::string_view route = path;
  while (route.substr(0, 5) == "/api/") route.remove_prefix(5);
  std::vector<std::string_view> seg = split_at(route, '/');
  bool get = req.method == "GET";
  bool post = req.method == "POST";
  std::string_view head = seg[0];
  size_t n = seg.size();

  if (post && n == 2 && head == "tx") return tx_reply(client, *user, req, seg[1]);
  if ((post || get) && n == 1 && head == "login") return login_reply(state, *user, req);
  if (get && n == 1) {
    if (head == "kpi") return json_response(200, build_kpis(state, req.today));
    if (head == "meta") return json_response(200, catalog_json(user->roles));
    if (head == "tables") return json_response(200, tables_catalog_json());
    if (head == "export") return export_reply(state, *user);
    if (head == "progress")
      return json_response(200, build_progress(state, user->id, transaction_table()));
  }
  if (get && n == 2 && head == "table") {
    std::string name = utf8_upper(seg[1]);
    if (Result<void> allowed = may_read(*user, ReadKind::table, name); !allowed)
      return json_error(403, allowed.error());
    return result_reply(table_rows(state, name, table_row_limit(req.query)));
  }
  if (get && n >= 2 && head == "doc") {
    if (Result<void> allowed = may_read(*user, ReadKind::doc, seg[1]); !allowed)
      return json_error(403, allowed.error());
    // A journal entry's key, company and number joined by "/", arrives as two segments. Each was
    // decoded with the whole path, once: decoding it again would open the record "ZBA" for the
    // link of "ZB%41", whose "%" the web client wrote as "%25".
    std::string key;
    for (size_t i = 2; i < n; ++i) {
      if (i > 2) key += '/';
      key += seg[i];
    }
    return result_reply(display_document(state, seg[1], key, req.today));
  }
  if (get && n == 2 && head == "vh")
    return json_response(
        200, value_help(state, seg[1], query_param(req.query, "q"), query_param(req.query, "tx")));
  return json_error(404, same_text("unknown api"));
}

Response route(ClientSession& client, const Request& req) {
  const State& state = client.current();
  std::string_view path = req.path;
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  if (path.empty()) return json_error(404, same_text("not found"));
  if (path == "/api/ping") return ping_reply(state, req);
  if (path == "/api/users") return users_reply(state);
  if (path == "/api/services") return services_reply(req);
  if (path.substr(0, 14) == "/sap/opu/odata") {
    Response r;
    handle_odata(r, client, req, path);
    return r;
  }
  if (is_soap_path(path)) return soap_gate(client, req, path);
  if (path.substr(0, 5) == "/api/") return web_api(client, req, path);
  return json_error(404, same_text("not found"));
}

}  // namespace

Response dispatch_api(ClientSession& client, const Request& req) {
  set_lang(lang_of_tag(request_language(req)));
  try {
    Response r = route(client, req);
    r.changed = client.next.has_value();
    return r;
  } catch (const std::exception& e) {
    // Nothing is saved: a change committed before the exception is dropped with it.
    client.next.reset();
    return error_reply(req.path, 500,
                       fill(lang_text("Errore interno: {}", "Internal error: {}"), e.what()));
  }
}

Response dispatch_api(State& state, const Request& req) {
  ClientSession client{state, std::nullopt};
  Response r = dispatch_api(client, req);
  if (client.next) state = std::move(*client.next);
  return r;
}

Response unsaved_change_reply(const Request& req, const std::string& message) {
  if (req.path.substr(0, 14) == "/sap/opu/odata") return odata_unsaved_reply(req.path, message);
  return error_reply(req.path, 500, message);
}

std::optional<nlohmann::json> next_entity_set_json(size_t& cursor, std::string_view service,
                                                   std::span<const EntitySetDef> table) {
  while (cursor < table.size() && table[cursor].service != service) ++cursor;
  if (cursor >= table.size()) return std::nullopt;
  const EntitySetDef& row = table[cursor++];
  nlohmann::json keys = nlohmann::json::array();
  for (std::string_view k : row.keys) keys.push_back(k);
  nlohmann::json navs = nlohmann::json::array();
  for (const NavProperty& nav : row.navigations) navs.push_back(nav.name);
  nlohmann::json props = nlohmann::json::array();
  for (const EdmProperty& p : row.properties)
    props.push_back(nlohmann::json::array({p.name, p.edm_type}));
  return nlohmann::json{{"desc", bilingual(row.text_it, row.text_en)},
                        {"keys", std::move(keys)},
                        {"name", row.entity_set},
                        {"navs", std::move(navs)},
                        {"props", std::move(props)},
                        {"write", row.create_tx}};
}

nlohmann::json companies_json(const RecordList<Company>& companies) {
  nlohmann::json out = nlohmann::json::array();
  for (const Company& c : companies) {
    out.push_back({{"city", c.city},
                   {"code", c.code},
                   {"country", c.country},
                   {"curr", c.curr},
                   {"fm_active", c.fm_active},
                   {"name", c.name},
                   {"plant", c.plant},
                   {"porg", c.porg},
                   {"sorg", c.sorg},
                   {"vat_rate", c.vat_rate}});
  }
  return out;
}

uint64_t table_row_limit(std::string_view query) {
  return parse_unsigned(query_param(query, "top")).value_or(kDefaultRowLimit);
}

bool soap_caller_allowed(const User& user, const SoapServiceDef& row) {
  if (row.tx.empty()) return true;
  for (const std::string& r : user.roles)
    if (r == "SAP_ALL" || r == "SAP_COM_API") return true;
  return tx_allowed(user.roles, row.tx);
}

Response soap_gate(ClientSession& client, const Request& req, std::string_view path,
                   std::span<const SoapServiceDef> services) {
  const State& state = client.current();
  // Only the last segment names the service; what stands between "/sap/bc/srt/" and it is not
  // examined.
  std::string_view name = path.substr(path.rfind('/') + 1);
  const SoapServiceDef* row = nullptr;
  for (const SoapServiceDef& s : services) {
    if (s.path == name) {
      row = &s;
      break;
    }
  }
  if (row == nullptr)
    return xml_response(404, soap_fault(same_text("Service not found"), Lang::en), kSoapXmlType);
  // HEAD is GET without the body, which the connection leaves out.
  if (req.method == "GET" || req.method == "HEAD")
    return xml_response(200, wsdl_document(*row, req.base_url), kSoapXmlType);
  // A call is a POST and nothing else: a client that sends its envelope with another method (a
  // DELETE, a "get" in small letters) would otherwise have posted while it meant to read.
  if (req.method != "POST") {
    Response r = xml_response(
        405,
        soap_fault(lang_text("Metodo non consentito: una chiamata SOAP si invia con POST",
                             "Method not allowed: a SOAP call is sent with POST"),
                   current_lang()),
        kSoapXmlType);
    r.headers.emplace_back("Allow", "GET, HEAD, POST");
    return r;
  }
  std::optional<User> user = basic_auth(state.users, req.headers, state.client);
  if (!user) return unauthorized_response(req.path);
  if (!soap_caller_allowed(*user, *row)) {
    return xml_response(
        500,
        soap_fault(fill(same_text("User {} not authorized for {}"), user->id, row->service),
                   Lang::en),
        kSoapXmlType);
  }
  size_t before = state.bps.size() + state.journal.size();
  // The XML reader decodes the body by its own declaration, from the bytes as they came.
  const std::string& bytes = req.raw_body.empty() ? req.body : req.raw_body;
  SoapReply reply = handle_soap(client, *user, *row, bytes, req.today, req.now);
  // A call is saved only when it left another number of partners plus entries behind.
  if (client.next && client.next->bps.size() + client.next->journal.size() == before)
    client.next.reset();
  Response r = xml_response(reply.status, std::move(reply.text), kSoapXmlType);
  r.changed = client.next.has_value();
  return r;
}
