#pragma once
// The providers by name: each answers a data packet for a command text and its parameters;
// DtsPVexlora also takes deltas for NM_MOVDE, DtsPNotas new notes for SV_NOTAS.

#include "appserver/database.h"
#include "appserver/delta_applier.h"
#include "wire/frame.h"
#include "wire/messages.h"

#include <cstdint>
#include <memory>
#include <optional>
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
  // Answers are cut into frames of at most frameSize bytes.
  Providers(Database& db, const wire::Session& session, std::uint32_t frameSize = wire::kDefaultFrameSize)
      : db_(db), session_(session), frameSize_(frameSize) {}

  // Sends the packet's frames. Throws wire::ServerError or DbError for a refusal (after
  // frames of it were sent, too: the refusal's Error frame ends the answer).
  void open(const wire::OpenRequest& request, const wire::FrameSender& send);
  // The first and the later frames of a delta: the answer frame once its last frame has
  // come, else empty. A refusal met before the last frame is kept and raised then.
  std::string apply(const wire::ApplyRequest& request);
  std::string applyPart(const wire::ApplyPartRequest& part);
  // A delta's frames are still arriving.
  bool applying() const { return pending_.has_value(); }

 private:
  struct PendingApply {
    std::unique_ptr<DeltaApplier::Run> run;  // null once refused
    std::string refusal;
  };
  std::unique_ptr<DeltaApplier::Run> startApply(const std::string& providerName, std::int32_t maxErrors);
  std::string continueApply(const std::vector<wire::DeltaRow>& rows, bool more);

  Database& db_;
  const wire::Session& session_;
  std::uint32_t frameSize_;
  std::unique_ptr<DeltaApplier> movements_;
  std::unique_ptr<DeltaApplier> notes_;
  std::optional<PendingApply> pending_;
};

}  // namespace appserver
