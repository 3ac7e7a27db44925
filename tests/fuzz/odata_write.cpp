// Feeds arbitrary bytes as the body of an OData write, the way an integration client sends it, to
// the trading client of fuzz_client.h: the first byte picks the create, the update or the goods
// issue (of delivery 80000002, still without one), the rest is the payload (for the goods issue,
// the raw query). Whatever the payload holds, the write must answer without crashing, refuse with
// a gateway error or succeed, and the client it leaves must still save and load.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_client.h"
#include "model/reader.h"
#include "model/writer.h"
#include "odata/odata.h"
#include "target.h"
#include "util/password.h"

namespace {

struct Route {
  const char* method;
  const char* path;
};
constexpr Route kRoutes[] = {
    {"POST", "/sap/opu/odata/sap/API_BUSINESS_PARTNER/A_BusinessPartner"},
    {"POST", "/sap/opu/odata/sap/API_PRODUCT_SRV/A_Product"},
    {"POST", "/sap/opu/odata/sap/API_COSTCENTER_SRV/A_CostCenter"},
    {"POST", "/sap/opu/odata/sap/API_PURCHASEORDER_PROCESS_SRV/A_PurchaseOrder"},
    {"POST",
     "/sap/opu/odata4/sap/api_sales_order_srv/srvd_a2x/sap/api_sales_order_srv/0001/"
     "A_SalesOrder"},
    {"POST", "/sap/opu/odata/sap/API_OUTBOUND_DELIVERY_SRV/A_OutbDeliveryHeader"},
    {"PATCH", "/sap/opu/odata/sap/API_BUSINESS_PARTNER/A_BusinessPartner('10300002')"},
    {"POST", "/sap/opu/odata/sap/API_OUTBOUND_DELIVERY_SRV/PostGoodsIssue"},
};

}  // namespace

ZELBO_FUZZ_TARGET(odata_write) {
  if (size == 0) return 0;
  const Route& route = kRoutes[data[0] % (sizeof kRoutes / sizeof kRoutes[0])];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

  const State& s = trading_client();
  ClientSession client{s, std::nullopt};
  Request req;
  req.method = route.method;
  req.path = route.path;
  if (req.path.ends_with("PostGoodsIssue")) {
    req.query = std::string(rest);
  } else {
    req.body = std::string(rest);
  }
  // The client's users keep their clear initial passwords.
  req.headers = {{"authorization", "Basic QURNSU46UXVhcnRpbzY="},  // ADMIN
                 {"x-csrf-token", s.csrf}};
  req.base_url = "http://localhost:4300";
  req.today = "2025-03-14";
  req.now = "2025-03-14T10:00:00";
  Response r;
  handle_odata(r, client, req, req.path);
  if (r.status == 401 || r.status == 403 || r.status >= 500) __builtin_trap();
  // A write leaves a changed client in the session exactly when its reply says so.
  if (r.changed != client.next.has_value()) __builtin_trap();
  if (client.next && !read_state(write_state_json(*client.next))) __builtin_trap();
  return 0;
}
