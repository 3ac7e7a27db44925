#include "tx/tx_result.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "util/json_write.h"

namespace {

using nlohmann::json;

TEST(TxResult, FreshResultWritesEmptyListsAndNullData) {
  EXPECT_EQ(json_write(tx_result_json(new_tx_result("Fatto"))),
            "{\"calc\":[],\"data\":null,\"docs\":[],\"message\":\"Fatto\",\"tables\":[],"
            "\"type\":\"S\"}");
}

TEST(TxResult, BuildersChainAndKeepOrder) {
  TxResult r =
      with_calc(with_calc(with_doc_link(with_doc_link(new_tx_result("m"), "JE", "1010/100000001"),
                                        "BP", "10300001"),
                          {"a", "b"}),
                {"c"});
  r.type = 'I';
  r.data = json{{"n", 1}};
  EXPECT_EQ(json_write(tx_result_json(r)),
            "{\"calc\":[\"a\",\"b\",\"c\"],\"data\":{\"n\":1},\"docs\":[{\"id\":\"1010/100000001\","
            "\"kind\":\"JE\"},{\"id\":\"10300001\",\"kind\":\"BP\"}],\"message\":\"m\","
            "\"tables\":[],\"type\":\"I\"}");
}

TEST(TxResult, MainTableIsWrittenFirst) {
  TxResult r = new_tx_result("m");
  r.tables.push_back(new_report_table("second", {}));
  r.tables.push_back(new_report_table("third", {}));
  r.main = new_report_table("main", {});
  json j = tx_result_json(r);
  ASSERT_EQ(j["tables"].size(), 3u);
  EXPECT_EQ(j["tables"][0]["title"], "main");
  EXPECT_EQ(j["tables"][1]["title"], "second");
  EXPECT_EQ(j["tables"][2]["title"], "third");
}

TEST(TxResult, TableWritesColumnsAndRowsAsStored) {
  ReportTable t = new_report_table(
      "Saldi", {{"gl", "Conto/Account", 's'}, {"amt", "Importo/Amount", 'a'}, {"pct", "%", 'n'}});
  t.rows.push_back(json{{"gl", "11000000"}, {"amt", 1.5}, {"pct", 3}});
  EXPECT_EQ(json_write(report_table_json(t)),
            "{\"cols\":[{\"k\":\"gl\",\"l\":\"Conto/Account\",\"t\":\"s\"},{\"k\":\"amt\","
            "\"l\":\"Importo/Amount\",\"t\":\"a\"},{\"k\":\"pct\",\"l\":\"%\",\"t\":\"n\"}],"
            "\"rows\":[{\"amt\":1.5,\"gl\":\"11000000\",\"pct\":3}],\"title\":\"Saldi\"}");
}

// The web client's form: each row its columns' values in their order, a value the row lacks as
// null, a key that two columns show in both places, and the row's other members in an object
// after the values, only when it has any.
TEST(TxResult, RowsAsArraysHoldEveryValueInTheColumnsOrder) {
  ReportTable t = new_report_table("Partite", {{"doc", "Documento/Document", 's'},
                                               {"amt", "Importo/Amount", 'a', kAdds},
                                               {"ref", "Riferimento/Reference", 's'},
                                               {"doc", "Di nuovo/Again", 's'}});
  t.rows.push_back(json{{"amt", -12.5}, {"doc", "100000001"}, {"ref", "A"}});
  t.rows.push_back(json{{"doc", "100000002"}, {"year", "2025"}, {"links", {{"doc", "1010/2"}}}});
  t.rows.push_back(json{{"amt", 0}, {"doc", nullptr}, {"ref", json::array({1, 2})}});
  TxResult r = new_tx_result("m");
  r.main = t;
  json compact = tx_result_json(r, RowForm::arrays);
  EXPECT_EQ(json_write(compact["tables"][0]["rows"]),
            "[[\"100000001\",-12.5,\"A\",\"100000001\"],"
            "[\"100000002\",null,null,\"100000002\",{\"links\":{\"doc\":\"1010/2\"},"
            "\"year\":\"2025\"}],"
            "[null,0,[1,2],null]]");
  // Everything else is written as for every other caller.
  json plain = tx_result_json(r);
  compact["tables"][0]["rows"] = plain["tables"][0]["rows"];
  EXPECT_EQ(json_write(compact), json_write(plain));
}

TEST(TxResult, OnlyAColumnThatAddsStatesItsTotal) {
  ReportTable t = new_report_table(
      "Stock", {{"price", "Prezzo/Price", 'a'}, {"value", "Valore/Value", 'a', kAdds}});
  EXPECT_EQ(json_write(report_table_json(t)["cols"]),
            "[{\"k\":\"price\",\"l\":\"Prezzo/Price\",\"t\":\"a\"},{\"k\":\"value\","
            "\"l\":\"Valore/Value\",\"sum\":true,\"t\":\"a\"}]");
}

// A total across currencies or units is no total: the columns named lose it when the rows hold
// two values under the key, a row without the key being one of them; the others keep theirs.
TEST(TxResult, ColumnsAddUpOnlyWithinOneCurrencyOrUnit) {
  struct Case {
    std::vector<json> units;  // each row's "uom", null for a row without one
    bool adds;
  };
  const Case cases[] = {
      {{}, true},
      {{"ST"}, true},
      {{"ST", "ST", "ST"}, true},
      {{"ST", "KG"}, false},
      {{"ST", nullptr}, false},
      {{nullptr, nullptr}, true},
  };
  for (const Case& c : cases) {
    ReportTable t = new_report_table(
        "t", {{"qty", "Qtà/Qty", 'n', kAdds}, {"amt", "Importo/Amount", 'a', kAdds}});
    for (const json& u : c.units) {
      json row = {{"qty", 1}, {"amt", 2}};
      if (!u.is_null()) row["uom"] = u;
      t.rows.push_back(row);
    }
    adds_within_one(t, "uom", {"qty"});
    EXPECT_EQ(t.cols[0].adds, c.adds) << json(c.units).dump();
    EXPECT_TRUE(t.cols[1].adds) << json(c.units).dump();
  }
}

TEST(TxResult, FailedRunHasNoData) {
  EXPECT_EQ(json_write(tx_error_json("Errore")),
            "{\"calc\":[],\"docs\":[],\"message\":\"Errore\",\"tables\":[],\"type\":\"E\"}");
}

TEST(CompareByField, NumbersByValueTextsByTheirCharactersNullFirst) {
  struct Case {
    json a;
    json b;
    int order;  // -1 a first, 0 equal, 1 b first (ascending)
  };
  const json missing;  // a row without the field reads null
  const Case cases[] = {
      {json(9), json(10), -1},       {json(10.0), json(10), 0},
      {json(-1), json(0.5), -1},     {json("10"), json("9"), -1},
      {json("abc"), json(5), -1},  // a text starts with a quote, which sorts before digits
      {json(5), missing, 1},       // null sorts before any value
      {json("abc"), missing, 1},     {missing, missing, 0},
      {json("ab"), json("ab "), -1},  // a prefix first, before a blank and "!"
      {json("ab"), json("ab!"), -1}, {json("Ab"), json("ab"), -1},
      {json(false), json(true), -1}, {json(std::nan("")), json(1), 0},
  };
  for (const auto& c : cases) {
    json a = c.a.is_null() ? json{{"other", 1}} : json{{"f", c.a}};
    json b = c.b.is_null() ? json{{"other", 1}} : json{{"f", c.b}};
    EXPECT_EQ(compare_by_field("f", false, a, b), c.order < 0) << c.a.dump() << " " << c.b.dump();
    EXPECT_EQ(compare_by_field("f", false, b, a), c.order > 0) << c.a.dump() << " " << c.b.dump();
    EXPECT_EQ(compare_by_field("f", true, a, b), c.order > 0) << c.a.dump() << " " << c.b.dump();
  }
}

TEST(CompareByField, StableSortKeepsEqualRowsInOrder) {
  std::vector<json> rows = {json{{"id", 1}}, json{{"id", 2}, {"v", 5}}, json{{"id", 3}},
                            json{{"id", 4}, {"v", 1}}};
  std::stable_sort(rows.begin(), rows.end(),
                   [](const json& a, const json& b) { return compare_by_field("v", false, a, b); });
  std::vector<int> ids;
  for (const auto& r : rows) ids.push_back(r["id"].get<int>());
  EXPECT_EQ(ids, (std::vector<int>{1, 3, 4, 2}));
}

}  // namespace
