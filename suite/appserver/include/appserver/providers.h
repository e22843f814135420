#pragma once
// The providers by name: each answers a data packet for a command text and its parameters;
// DtsPVexlora also takes deltas for NM_MOVDE, DtsPNotas new notes for SV_NOTAS.

#include "appserver/company_scope.h"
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

// Every query runs over the session's views, so it sees the user's companies only.
enum class ProviderKind {
    Query,          // runs the client's read-only command text
    Movements,      // the same over NM_MOVDE, with its provider flags, and applies deltas
    Fixed,          // runs its own query; the client's text is not used; the company checked
    Company,        // the same, and refuses a command text
    UserCompanies,  // its own query: the companies of the signed-in user
    Notes,          // its own query of one record's notes, or without parameters the columns of
                    // a new note; takes new rows of SV_NOTAS, stamped with the user and time
};

struct Provider {
    std::string_view name;
    ProviderKind kind;
    const char* text = nullptr;          // the server's own query
    const char* companyParam = nullptr;  // its company parameter, checked against the session
};

// Letter case ignored; nullptr for an unknown name.
const Provider* findProvider(std::string_view name);

class Providers {
public:
    // Answers are cut into frames of at most frameSize bytes.
    Providers(Database& db, const wire::Session& session, const CompanyScope& scope,
              std::uint32_t frameSize = wire::kDefaultFrameSize)
        : db_(db), session_(session), scope_(scope), frameSize_(frameSize)
    {}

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
    std::unique_ptr<DeltaApplier::Run> startApply(const std::string& providerName,
                                                  std::int32_t maxErrors);
    std::string continueApply(const std::vector<wire::DeltaRow>& rows, bool more);

    // The text to run and its parameters, once the request's company is checked.
    std::string fixedText(const Provider& provider, std::vector<wire::Param>& params) const;
    DeltaApplier::Rules movementRules() const;

    Database& db_;
    const wire::Session& session_;
    const CompanyScope& scope_;
    std::uint32_t frameSize_;
    std::unique_ptr<DeltaApplier> movements_;
    std::unique_ptr<DeltaApplier> notes_;
    std::optional<PendingApply> pending_;
};

}  // namespace appserver
