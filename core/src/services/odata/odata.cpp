// The OData router: from the decoded path to one reply, in this order, each step answering on its
// own when it fails: the version (an "/sap/opu/odata4/" path is V4), the service (404 before any
// login, so a wrong address is told apart from a wrong password), Basic logon, the CSRF-token
// handshake, then the resource: service document, metadata, the goods-issue function or an entity
// set with its key and navigation.
//
// The token is the client's own, made when the client was created and never rotated: a fetch hands
// it out on any method, and every method but GET and HEAD must carry it. A client without a token
// (a file written before tokens existed) accepts no write rather than every write.
//
// Reads run on the session's current client, the shared snapshot, as const and never mark the
// reply changed; an entity set is read only by a user who may run the transaction that displays
// its records (registry/read_access.h). Creates, the update of a business partner and the goods issue each run one
// transaction through the session (odata/write.h), the only way the client changes; their replies
// are marked changed when it did.
#include "odata/odata.h"

#include <string>

#include "http/auth.h"
#include "http/reply.h"
#include "odata/metadata.h"
#include "odata/query.h"
#include "odata/read.h"
#include "odata/serialize.h"
#include "odata/write.h"
#include "registry/read_access.h"
#include "util/lang.h"
#include "util/password.h"
#include "util/text.h"

namespace {

constexpr std::string_view kV2Prefix = "/sap/opu/odata/sap/";
constexpr std::string_view kV4Prefix = "/sap/opu/odata4/sap/";

struct Address {
  ODataVersion version = ODataVersion::v2;
  std::string service;  // upper case
  std::string_view resource;
};

std::string_view without_prefix(std::string_view path, std::string_view prefix) {
  while (path.substr(0, prefix.size()) == prefix) path.remove_prefix(prefix.size());
  return path;
}

// V2: {SERVICE}[;matrix]/{resource}. V4: {service}/srvd_a2x/sap/{service}/0001/{resource}, the
// four middle pieces taken as they come.
Address address_of(std::string_view path) {
  Address a;
  if (path.substr(0, 16) == "/sap/opu/odata4/") {
    a.version = ODataVersion::v4;
    std::string_view rest = without_prefix(path, kV4Prefix);
    // Pieces one to five end at a "/"; the sixth, the resource, keeps every further "/".
    size_t cut = rest.find('/');
    a.service = utf8_upper(rest.substr(0, cut));
    for (int pieces = 1; cut != std::string_view::npos && pieces < 5; ++pieces) {
      rest.remove_prefix(cut + 1);
      cut = rest.find('/');
    }
    if (cut != std::string_view::npos) a.resource = rest.substr(cut + 1);
    return a;
  }
  std::string_view rest = without_prefix(path, kV2Prefix);
  size_t slash = rest.find('/');
  std::string_view segment = rest.substr(0, slash);
  a.service = utf8_upper(segment.substr(0, segment.find(';')));
  if (slash != std::string_view::npos) a.resource = rest.substr(slash + 1);
  return a;
}

bool is_service(std::string_view name) {
  for (std::string_view s : odata_service_names())
    if (s == name) return true;
  return false;
}

// What every reply after the handshake carries: the fetched token, if any, then the version.
Response finish(Response r, ODataVersion v, const HeaderList& extra) {
  for (const auto& h : extra) r.headers.push_back(h);
  r.headers.emplace_back("dataserviceversion", v == ODataVersion::v4 ? "4.0" : "2.0");
  // V4 clients read the version from this header alone.
  if (v == ODataVersion::v4) r.headers.emplace_back("OData-Version", "4.0");
  return r;
}

Response method_not_allowed(ODataVersion v, std::string_view message) {
  return odata_error(v, 405, "METHOD", message);
}

ReadOptions read_options(const Request& req) {
  ReadOptions o;
  o.filter = query_param(req.query, "$filter");
  o.orderby = query_param(req.query, "$orderby");
  o.skip = query_param(req.query, "$skip");
  o.top = query_param(req.query, "$top");
  o.count = query_param(req.query, "$count");
  o.inlinecount = query_param(req.query, "$inlinecount");
  o.expand = name_list(query_param(req.query, "$expand"));
  o.select = name_list(query_param(req.query, "$select"));
  o.query = req.query;
  return o;
}

// <Set>[(<key>)][/<navigation>] under a service.
Response entity_resource(WriteCtx& ctx, const Address& a) {
  const State& state = ctx.client.current();
  const Request& req = ctx.req;
  std::string_view root = ctx.root;
  std::string_view resource = a.resource;
  size_t slash = resource.find('/');
  std::string_view segment = resource.substr(0, slash);
  std::string_view navigation =
      slash == std::string_view::npos ? std::string_view() : resource.substr(slash + 1);
  size_t paren = segment.find('(');
  std::string_view set_name = segment.substr(0, paren);
  bool keyed = paren != std::string_view::npos;
  std::string_view key_part = keyed ? segment.substr(paren) : std::string_view();

  const EntitySetDef* def = find_entity_set_in_service(a.service, set_name);
  if (def == nullptr) {
    return odata_error(a.version, 404, "/IWBEP/CM_MGW_RT/020",
                       fill(same_text("Resource not found for segment '{}'"), set_name));
  }
  ReadOptions opts = read_options(req);
  const std::string& m = req.method;
  if (m == "GET") {
    // A navigation reads the entities of its target set, which needs the same right.
    const NavProperty* nav = keyed ? find_navigation(*def, navigation) : nullptr;
    for (std::string_view set : {def->entity_set, nav ? nav->target : def->entity_set}) {
      if (Result<void> allowed = may_read(ctx.user, ReadKind::set, set); !allowed)
        return odata_error(a.version, 403, display_tx_of(ReadKind::set, set), allowed.error());
    }
    if (!keyed) {
      return read_collection(state, *def, opts, a.version, root, navigation == "$count");
    }
    if (navigation.empty()) return read_entity(state, *def, key_part, opts, a.version, root);
    return read_navigation(state, *def, key_part, navigation, opts, a.version, root);
  }
  if (m == "POST") {
    if (keyed) return method_not_allowed(a.version, "POST on entity not allowed");
    return odata_create(ctx, *def);
  }
  if (m == "PUT" || m == "PATCH" || m == "MERGE") {
    if (!keyed || def->update_tx.empty())
      return method_not_allowed(a.version, same_text("Update not supported on this entity set"));
    return odata_update(ctx, *def, key_part);
  }
  return method_not_allowed(a.version, same_text("Method not allowed"));
}

}  // namespace

void handle_odata(Response& response, ClientSession& client, const Request& req,
                  std::string_view path) {
  const State& state = client.current();
  const Address a = address_of(path);
  if (!is_service(a.service)) {
    response = odata_error(
        a.version, 404, "/IWFND/MED/170",
        fill(same_text("No service found for namespace '', name '{}', version '0001'"), a.service));
    return;
  }
  std::optional<User> user = basic_auth(state.users, req.headers, state.client);
  if (!user) {
    response = unauthorized_response();
    return;
  }
  const std::string root = service_root(req.base_url, a.service, a.version);

  const std::string* token = find_header(req.headers, "x-csrf-token");
  HeaderList extra;
  if (token != nullptr && ascii_iequal(*token, "fetch"))
    extra.emplace_back("x-csrf-token", state.csrf);
  if (req.method != "GET" && req.method != "HEAD") {
    bool valid = token != nullptr && !state.csrf.empty() && secrets_equal(*token, state.csrf);
    if (!valid) {
      response = odata_error(a.version, 403, "CSRF", same_text("CSRF token validation failed"));
      response.headers.emplace_back("x-csrf-token", "Required");
      return;
    }
  }

  WriteCtx ctx{client, req, *user, a.version, root};
  Response r;
  if (a.resource.empty()) {
    r = service_document(a.service, a.version);
  } else if (a.resource == "$metadata") {
    r = xml_response(
        200, a.version == ODataVersion::v4 ? metadata_v4(a.service) : metadata_v2(a.service));
  } else if (a.resource.size() >= 14 && a.resource.substr(0, 14) == "PostGoodsIssue") {
    r = req.method == "POST" ? post_goods_issue(ctx)
                             : method_not_allowed(a.version, same_text("Method not allowed"));
  } else {
    r = entity_resource(ctx, a);
  }
  response = finish(std::move(r), a.version, extra);
}

Response odata_unsaved_reply(std::string_view path, std::string_view message) {
  const ODataVersion v = address_of(path).version;
  return finish(odata_error(v, 500, "SAVE", message), v, {});
}
