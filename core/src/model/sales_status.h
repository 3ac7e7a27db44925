// The status of a sales order as the sales order list, the document display and value help show
// it. The texts are the same in both languages.
#pragma once

#include <string_view>

#include "model/logistics.h"

// The first that holds: "Bloccato credito" while the credit check holds the order; "Completato"
// once something was ordered and all of it billed; "Consegnato" once all of it was delivered (so
// also for an order without items or quantities); "Consegnato parz." once anything was
// delivered; else "Aperto". Quantities are summed over the items.
std::string_view so_status_text(const So& so);
