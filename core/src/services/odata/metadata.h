// The metadata documents of the OData services: an EDMX 1.0 document for V2 and a CSDL 4.0
// document for V4, both generated from the entity-set table on every request, so the documents
// can never disagree with what the reads write and the creates accept.
//
// Both are one line of XML without blanks between elements, in the form the gateway's own
// services publish, so that code generators and API explorers read them as they read those.
// Values go in unescaped: every name and type in the table is a plain identifier.
//
// V2 annotates each set with its capabilities (creatable where the set has a create
// transaction, updatable for business partners only) and declares PostGoodsIssue on the
// delivery service. V4 types navigations as collections bound in the container, writes dates as
// Edm.Date and declares every decimal with a variable scale: CSDL 4.0 reads a decimal without a
// Scale as one of scale 0, and a validating client would then refuse every amount with cents.
#pragma once

#include <string>
#include <string_view>

// The document of `service`, upper case as the router resolves it, with the rows of that service
// in table order.
std::string metadata_v2(std::string_view service);
std::string metadata_v4(std::string_view service);

// "{gateway prefix}.srvd_a2x.{service in lower case}.v0001": what V4 types are qualified with.
std::string v4_schema_namespace(std::string_view service);
