// What the services show of a figure kept per company: a stock record's value is its share of the
// value its company's inventory holds, and a product's moving price the first company's, read
// over V2 and V4 as a client receives them.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "odata/odata.h"
#include "support/credentials.h"
#include "support/mm_client.h"
#include "support/odata_fixture.h"
#include "util/password.h"

namespace {

using nlohmann::json;

struct Version {
  const char* name;
  const char* root;  // the service's root, to which the set's name is added
};

constexpr Version kVersions[] = {
    {"V2", "/sap/opu/odata/sap/{}/"},
    {"V4", "/sap/opu/odata4/sap/{}/srvd_a2x/sap/{}/0001/"},
};

// The entities of the set, as the version's reply lists them.
json read(State& s, const Version& v, std::string service, const std::string& set) {
  std::string path = v.root;
  for (size_t at; (at = path.find("{}")) != std::string::npos;) path.replace(at, 2, service);
  Request req;
  req.method = "GET";
  req.path = path + set;
  req.query = "$format=json";
  req.headers = {{"authorization", credentials::basic("STUDENT", kInitialPassword)}};
  req.today = "2025-03-15";
  const Response r = odata_fixture::odata_call(s, std::move(req));
  EXPECT_EQ(r.status, 200) << r.body;
  const json body = odata_fixture::body(r);
  return std::string_view(v.name) == "V2" ? body["d"]["results"] : body["value"];
}

// V2 writes a decimal as a string, V4 as a number.
double decimal(const json& v) {
  return v.is_string() ? std::stod(v.get<std::string>()) : v.get<double>();
}

void receive(State& s, double qty, double value, const char* sloc, const char* plant) {
  mm_test::must(s, "MIGO",
                {{"mvt", "561"},
                 {"material", "RM101"},
                 {"qty", qty},
                 {"value", value},
                 {"sloc", sloc},
                 {"plant", plant}});
}

// 1010 holds 6 of RM101 worth 20.00 in two storage locations, at a moving price of 3.33 (6 ×
// 3.33 would be 19.98); 1710 holds 1 worth 5.00. The price RM101 was created with, 10.00, is
// what no company holds any longer.
TEST(ODataCompanyValues, StockValuesAddUpToTheCompanysValueAndPricesAreTheCompanys) {
  State s = mm_test::client();
  receive(s, 3, 10, "0001", "1010");
  receive(s, 3, 10, "0002", "1010");
  receive(s, 1, 5, "0001", "1710");
  for (const Version& v : kVersions) {
    SCOPED_TRACE(v.name);
    std::map<std::string, double> values;  // plant/sloc -> value
    for (const json& e : read(s, v, "API_MATERIAL_STOCK_SRV", "A_MatlStkInAcctMod")) {
      if (e["Material"] == "RM101")
        values[e["Plant"].get<std::string>() + "/" + e["StorageLocation"].get<std::string>()] =
            decimal(e["StockValue"]);
    }
    EXPECT_EQ(values, (std::map<std::string, double>{
                          {"1010/0001", 9.99}, {"1010/0002", 10.01}, {"1710/0001", 5.0}}));
    double price = 0;
    for (const json& e : read(s, v, "API_PRODUCT_SRV", "A_Product")) {
      if (e["Product"] == "RM101") price = decimal(e["MovingAveragePrice"]);
    }
    EXPECT_EQ(price, 3.33);
  }
}

}  // namespace
