// Feeds arbitrary bytes as the body of an OData write, the way an integration client sends it, to
// a seeded client: the first byte picks the create, the update or the goods issue, the rest is
// the payload (for the goods issue, the raw query). Whatever the payload holds, the write must
// answer without crashing, refuse with a gateway error or succeed, and the client it leaves must
// still save and load.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_client.h"
#include "model/reader.h"
#include "model/writer.h"
#include "odata/odata.h"
#include "util/password.h"

namespace {

// Supplier 10300001 and customer 10300002, trading goods TG101 in stock, sales order 1 and its
// delivery 80000001 without goods issue.
const State& seeded() {
  using nlohmann::json;
  static const json runs[][2] = {
      {"BP", {{"name", "Supplier"}, {"supp", true}}},
      {"BP", {{"name", "Customer"}, {"cust", true}}},
      {"MM01", {{"mtype", "HAWA"}, {"desc", "Valve"}, {"price", 5}, {"sales", 8}}},
      {"MIGO", {{"mvt", "561"}, {"material", "TG101"}, {"qty", 50}}},
      {"VA01", {{"cust", "10300002"}, {"items", {{{"mat", "TG101"}, {"qty", 2}}}}}},
      {"VL01N", {{"so", "1"}, {"pgi", false}}},
  };
  static const State s = fuzz_client(runs);
  return s;
}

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Route& route = kRoutes[data[0] % (sizeof kRoutes / sizeof kRoutes[0])];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

  State s = seeded();
  Request req;
  req.method = route.method;
  req.path = route.path;
  if (req.path.ends_with("PostGoodsIssue")) {
    req.query = std::string(rest);
  } else {
    req.body = std::string(rest);
  }
  // The seeded client's users keep their clear initial passwords.
  req.headers = {{"authorization", "Basic QURNSU46UXVhcnRpbzY="},  // ADMIN
                 {"x-csrf-token", s.csrf}};
  req.base_url = "http://localhost:4300";
  req.today = "2025-03-14";
  req.now = "2025-03-14T10:00:00";
  Response r;
  handle_odata(r, s, req, req.path);
  if (r.status == 401 || r.status == 403 || r.status >= 500) __builtin_trap();
  if (!read_state(write_state_json(s))) __builtin_trap();
  return 0;
}
