// The writes of the OData services: creates on the six sets that have a create transaction, the
// update of a business partner, and the goods-issue function of deliveries.
//
// A write is one run of a transaction through the runner, exactly as a student would run it from
// the transaction screen: the payload's members are mapped to the transaction's own parameters
// by the fields the set's table gives them (odata/entity_sets.h), and the transaction alone
// checks and changes the client. So a refusal is the transaction's own message
// (in the request's language) under its code, and a failed write changes nothing. The acting user
// is `odata_write_user` of the caller: a communication user (role SAP_COM_API, which grants no
// transaction on the screens) acts with every authorization for this one run.
//
// A create answers 201 with the created entity, projected from the changed client with every
// navigation expanded, and a "sap-message" header with the transaction's code, message and
// severity; an update answers 204 without body; the goods issue answers the delivery as it now
// stands. Every successful write marks the reply changed, so the client is saved; the caller
// sends the reply only once the save has succeeded.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "http/request.h"
#include "model/records.h"
#include "odata/entity_sets.h"
#include "odata/serialize.h"
#include "tx/runner.h"
#include "util/result.h"

// A copy of `user`; with the role SAP_COM_API the copy holds the single role SAP_ALL. Never
// stored.
User odata_write_user(const User& user);

// The transaction a POST on `set` runs and its parameters, mapped from the payload's members;
// "Entity set {} is read-only" for a set without a create transaction.
struct WriteRequest {
  std::string code;
  nlohmann::json params;
};
Result<WriteRequest> odata_write(std::string_view set, const nlohmann::json& payload);

// The items of a deep insert under `navigation`: V4 sends an array, V2 an object holding
// "results". Anything else holds no items.
std::vector<nlohmann::json> payload_items(const nlohmann::json& payload,
                                          std::string_view navigation);

// Where a write happens and who makes it; `client` is the request's session, whose `next` a
// successful transaction fills with the changed client.
struct WriteCtx {
  ClientSession& client;
  const Request& req;
  const User& user;  // as logged on; the write acts as odata_write_user of it
  ODataVersion version;
  std::string_view root;  // the service root of the request
};

// POST <Set>.
Response odata_create(WriteCtx& ctx, const EntitySetDef& def);
// PUT, PATCH or MERGE on <Set>(<key>) of a set with an update transaction (A_BusinessPartner):
// the members the table gives an update field, each checked against its type.
Response odata_update(WriteCtx& ctx, const EntitySetDef& def, std::string_view key_part);
// POST PostGoodsIssue?DeliveryDocument='…'.
Response post_goods_issue(WriteCtx& ctx);
