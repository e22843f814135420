#include "appserver/providers.h"

#include "appserver/query_runner.h"
#include "wire/errors.h"
#include "wire/frame.h"

#include <array>
#include <chrono>
#include <ctime>
#include <strings.h>

namespace appserver {
namespace {

using wire::ProviderFlags::Key;
using wire::ProviderFlags::Update;
using wire::ProviderFlags::Where;

constexpr auto kQueryTimeLimit = std::chrono::seconds(60);

constexpr std::array kProviders{
    Provider{"DtsPVexlora", ProviderKind::Movements},  Provider{"DtsPNmContr", ProviderKind::Query},
    Provider{"DtsPBiEmple", ProviderKind::Query},      Provider{"DtsPNmConce", ProviderKind::Query},
    Provider{"DtsPNmBePro", ProviderKind::Query},      Provider{"DtsPNmEntid", ProviderKind::Query},
    Provider{"DtsPNmCtaco", ProviderKind::Query},      Provider{"DtsPGnCCost", ProviderKind::Query},
    Provider{"DtsPNmUnest", ProviderKind::Query},      Provider{"DtsPGnTerce", ProviderKind::Query},
    Provider{"DtsPGnTipcc", ProviderKind::Query},      Provider{"DtsPNmParIC", ProviderKind::Query},
    Provider{"DtsPGnAnive", ProviderKind::Query},      Provider{"DtsPGnNivel", ProviderKind::Query},
    Provider{"DtsGnEmpre", ProviderKind::Company},     Provider{"DtsPTemporal", ProviderKind::Query},
    Provider{"DtsPError", ProviderKind::Query},        Provider{"DtsPGnUempr", ProviderKind::UserCompanies},
    Provider{"DtsPEmpresa", ProviderKind::Query},      Provider{"DtsPNotas", ProviderKind::Notes},
};

constexpr const char* kCompanyQuery =
    "SELECT COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO, NIT_EMPR, PAI_EMPR FROM GN_EMPRE "
    "WHERE COD_EMPR = :PSM_COD_EMPR";
constexpr const char* kUserCompaniesQuery =
    "SELECT u.COD_EMPR, e.NOM_EMPR FROM GN_UEMPR u JOIN GN_EMPRE e ON e.COD_EMPR = u.COD_EMPR "
    "WHERE u.COD_USUA = :COD_USUA ORDER BY u.COD_EMPR";

bool named(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The movement record's provider flags: the audit fields are written and never used to find
// a row; the key is company, process date, employee and value.
std::uint8_t movementFlags(std::string_view column) {
  for (std::string_view audit : {"ACT_USUA", "ACT_HORA", "ACT_ESTA"})
    if (named(column, audit)) return Update;
  for (std::string_view key : {"COD_EMPR", "FEC_PROC", "COD_EMPL", "VAL_TRAN"})
    if (named(column, key)) return Update | Where | Key;
  return Update | Where;
}

std::uint8_t companyFlags(std::string_view column) {
  return named(column, "COD_EMPR") ? Update | Where | Key : Update | Where;
}

std::uint8_t plainFlags(std::string_view) { return Update | Where; }

bool blank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Lets a statement run for a bounded time and lifts the bound when the request ends.
class TimeLimit {
 public:
  explicit TimeLimit(Database& db) : db_(db) {
    db_.setDeadline(std::chrono::steady_clock::now() + kQueryTimeLimit);
  }
  ~TimeLimit() { db_.setDeadline(std::chrono::steady_clock::time_point::max()); }
  TimeLimit(const TimeLimit&) = delete;
  TimeLimit& operator=(const TimeLimit&) = delete;

 private:
  Database& db_;
};

// The server's local time as the suite keeps moments: days since 1899-12-30, to the second.
wire::Value localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const double seconds = static_cast<double>(now) + static_cast<double>(local.tm_gmtoff);
  constexpr double kUnixEpochDays = 25569.0;
  return wire::Value::date(kUnixEpochDays + seconds / 86400.0);
}

}  // namespace

const Provider* findProvider(std::string_view name) {
  for (const auto& p : kProviders)
    if (named(p.name, name)) return &p;
  return nullptr;
}

void Providers::open(const wire::OpenRequest& request, const wire::FrameSender& send) {
  const Provider* provider = findProvider(request.provider);
  if (!provider) throw wire::ServerError("El servidor no tiene el proveedor " + request.provider);

  std::string text = request.commandText;
  std::vector<wire::Param> params = request.params;
  ColumnFlags flags = plainFlags;
  switch (provider->kind) {
    case ProviderKind::Company:
      if (!blank(text))
        throw wire::ServerError("El proveedor " + std::string(provider->name) + " no admite texto de consulta");
      text = kCompanyQuery;
      flags = companyFlags;
      break;
    case ProviderKind::UserCompanies:
      if (blank(text)) {
        text = kUserCompaniesQuery;
        params = {wire::Param{"COD_USUA", wire::FieldType::Text, wire::Value(session_.userCode)}};
      }
      break;
    case ProviderKind::Movements: flags = movementFlags; break;
    case ProviderKind::Query:
    case ProviderKind::Notes: break;
  }
  if (blank(text))
    throw wire::ServerError("El proveedor " + std::string(provider->name) + " no recibió texto de consulta");

  TimeLimit limit(db_);
  sqlite3_stmt* s = db_.readOnlyStatement(text);
  StatementUse use(s);
  bindParams(s, params);
  writeRows(db_.handle(), s, flags, frameSize_, send);
}

std::unique_ptr<DeltaApplier::Run> Providers::startApply(const std::string& providerName,
                                                         std::int32_t maxErrors) {
  const Provider* provider = findProvider(providerName);
  if (!provider) throw wire::ServerError("El servidor no tiene el proveedor " + providerName);
  if (provider->kind == ProviderKind::Notes) {
    if (!notes_) notes_ = std::make_unique<DeltaApplier>(db_, "SV_NOTAS", DeltaApplier::Changes::InsertsOnly);
    // Who wrote a note and when are the server's to say, never the client's.
    std::vector<DeltaApplier::Stamp> stamps{{"COD_USUA", wire::Value(session_.userCode)},
                                            {"ACT_HORA", localNow()}};
    return std::make_unique<DeltaApplier::Run>(*notes_, maxErrors, std::move(stamps));
  }
  if (provider->kind != ProviderKind::Movements)
    throw wire::ServerError("El proveedor " + std::string(provider->name) + " no admite cambios");
  if (!movements_) movements_ = std::make_unique<DeltaApplier>(db_, "NM_MOVDE");
  return std::make_unique<DeltaApplier::Run>(*movements_, maxErrors, std::vector<DeltaApplier::Stamp>{});
}

std::string Providers::apply(const wire::ApplyRequest& request) {
  pending_.emplace();
  try {
    pending_->run = startApply(request.provider, request.maxErrors);
  } catch (const std::exception& e) {
    pending_->refusal = e.what();
  }
  return continueApply(request.rows, request.more);
}

std::string Providers::applyPart(const wire::ApplyPartRequest& part) {
  if (!pending_) throw wire::ProtocolError("Parte de un cambio sin su comienzo");
  return continueApply(part.rows, part.more);
}

std::string Providers::continueApply(const std::vector<wire::DeltaRow>& rows, bool more) {
  try {
    if (pending_->run) pending_->run->rows(rows);
  } catch (const std::exception& e) {
    pending_->run.reset();  // rolls the delta back
    pending_->refusal = e.what();
  }
  if (more) return {};
  PendingApply done = std::move(*pending_);
  pending_.reset();
  if (!done.run) throw wire::ServerError(done.refusal);
  return wire::encodeApplyResult(done.run->finish());
}

}  // namespace appserver
