#include "tx/params.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

// Records are written with designated initializers: the fields left out keep their zero values.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using nlohmann::json;

TEST(ParamsCompany, FallsBackToTheFirstCompany) {
  State st;
  EXPECT_EQ(company_param(st, json::object()), "");
  st.companies.push_back(Company{.code = "1010"});
  st.companies.push_back(Company{.code = "2010"});
  EXPECT_EQ(company_param(st, json::object()), "1010");
  EXPECT_EQ(company_param(st, json{{"company", " 2010 "}}), "2010");
  EXPECT_EQ(company_param(st, json{{"company", "9999"}}), "9999");
}

}  // namespace
