#include "seed/client.h"

#include "util/lang.h"

Result<State> create_client(const nlohmann::json&, const std::string&) {
  return Err(lang_text("Creazione del client non disponibile", "Client creation not available"));
}
