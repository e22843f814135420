#pragma once
// The providers by name: each answers a data packet for a command text and its parameters;
// DtsPVexlora also takes deltas for NM_MOVDE, DtsPNotas new notes for SV_NOTAS.

#include "appserver/database.h"
#include "appserver/delta_applier.h"
#include "wire/messages.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace appserver {

enum class ProviderKind {
  Query,          // runs the client's read-only command text
  Movements,      // the same over NM_MOVDE, with its provider flags, and applies deltas
  Company,        // its own query on PSM_COD_EMPR; takes no command text
  UserCompanies,  // without a text: the companies of the signed-in user
  Notes,          // reads like Query; takes new rows of SV_NOTAS, stamped with the user and time
};

struct Provider {
  std::string_view name;
  ProviderKind kind;
};

// Letter case ignored; nullptr for an unknown name.
const Provider* findProvider(std::string_view name);

class Providers {
 public:
  Providers(Database& db, const wire::Session& session) : db_(db), session_(session) {}

  // Whole answer frames. Throw wire::ServerError or DbError for a refusal.
  std::string open(const wire::OpenRequest& request);
  std::string apply(const wire::ApplyRequest& request);

 private:
  Database& db_;
  const wire::Session& session_;
  std::unique_ptr<DeltaApplier> movements_;
  std::unique_ptr<DeltaApplier> notes_;
};

}  // namespace appserver
