/*
 * Checks how a missing company or plant parameter is filled from the client's first company, and
 * what is returned when there is no company to fall back on.
 */
#include "tx/client_params.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/lang_scope.h"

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
  // Surrounding blanks are trimmed, but the code is not looked up: "9999" comes back although no
  // such company exists.
  EXPECT_EQ(company_param(st, json{{"company", " 2010 "}}), "2010");
  EXPECT_EQ(company_param(st, json{{"company", "9999"}}), "9999");
}

TEST(ParamsPlant, FallsBackToTheFirstCompanysPlant) {
  State st;
  EXPECT_EQ(*plant_param(st, json{{"plant", "1710"}}), "1710");
  {
    // The inner block ends the Italian scope before the English one begins, so the same error is
    // read once in each language.
    LangScope it(Lang::it);
    EXPECT_EQ(plant_param(st, json::object()).error(),
              "Il mandante non ha società: indicare la divisione");
  }
  LangScope en(Lang::en);
  EXPECT_EQ(plant_param(st, json::object()).error(),
            "The client has no company code: enter a plant");
  st.companies.push_back(Company{.code = "1010", .plant = "P1"});
  st.companies.push_back(Company{.code = "2010", .plant = "P2"});
  // An empty plant counts as a missing one.
  EXPECT_EQ(*plant_param(st, json{{"plant", ""}}), "P1");
  EXPECT_EQ(*plant_param(st, json{{"plant", " P2 "}}), "P2");
}

}  // namespace
