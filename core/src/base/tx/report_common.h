// The shape of a listing's result, shared by every report transaction: type 'I', the one table
// as the main table and the message "{} rows selected".
#pragma once

#include <string>
#include <vector>

#include "tx/tx_result.h"

TxResult report_result(ReportTable table, std::vector<std::string> calc);
