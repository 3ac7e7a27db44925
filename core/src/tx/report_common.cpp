#include "tx/report_common.h"

#include <algorithm>
#include <limits>

#include "util/dates.h"
#include "util/lang.h"
#include "util/params.h"

int32_t whole_param(const nlohmann::json& params, std::string_view key, int32_t def) {
  // json_int already truncates and saturates at 64 bits; saturating again at 32 keeps an absurd
  // year from wrapping round to a plausible one.
  int64_t v = std::clamp<int64_t>(json_int(params, key), std::numeric_limits<int32_t>::min(),
                                  std::numeric_limits<int32_t>::max());
  return v <= 0 ? def : static_cast<int32_t>(v);
}

int32_t entry_year_param(const nlohmann::json& params, std::string_view implied_date) {
  return whole_param(params, "year", year_of_date(implied_date));
}

TxResult report_result(ReportTable table, std::vector<std::string> calc) {
  TxResult r = new_tx_result(fill(lang_text("{} righe selezionate", "{} rows selected"),
                                  std::to_string(table.rows.size())));
  r.type = 'I';
  r.main = std::move(table);
  return with_calc(std::move(r), std::move(calc));
}
