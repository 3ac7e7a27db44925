// Until the API routes exist every path is answered as an unknown route, so the server around it
// can be exercised end to end without pretending that any route works.
#include "http/api.h"

#include "util/lang.h"

Response dispatch_api(State&, const Request& req) {
  std::string lang = request_language(req);
  bool en =
      lang.size() >= 2 && (lang[0] == 'e' || lang[0] == 'E') && (lang[1] == 'n' || lang[1] == 'N');
  set_lang(en ? Lang::en : Lang::it);
  Response r;
  r.status = 404;
  r.headers = {{"content-type", "application/json; charset=utf-8"}};
  r.body = "{\"error\":\"unknown api\"}";
  return r;
}
