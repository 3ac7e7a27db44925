// A listing is information, type 'I', and counts its rows in its message.
#include "tx/report_common.h"

#include <utility>

#include "util/lang.h"

TxResult report_result(ReportTable table, std::vector<std::string> calc) {
  TxResult r = new_tx_result(fill(lang_text("{} righe selezionate", "{} rows selected"),
                                  std::to_string(table.rows.size())));
  r.type = 'I';
  r.main = std::move(table);
  return with_calc(std::move(r), std::move(calc));
}
