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

std::string Providers::open(const wire::OpenRequest& request) {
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
  wire::Writer out;
  wire::beginFrame(out, wire::MessageType::Packet);
  writeRows(out, db_.handle(), s, flags);
  return wire::finishFrame(std::move(out));
}

std::string Providers::apply(const wire::ApplyRequest& request) {
  const Provider* provider = findProvider(request.provider);
  if (!provider) throw wire::ServerError("El servidor no tiene el proveedor " + request.provider);
  if (provider->kind == ProviderKind::Notes) {
    if (!notes_) notes_ = std::make_unique<DeltaApplier>(db_, "SV_NOTAS", DeltaApplier::Changes::InsertsOnly);
    // Who wrote a note and when are the server's to say, never the client's.
    const std::vector<DeltaApplier::Stamp> stamps{{"COD_USUA", wire::Value(session_.userCode)},
                                                  {"ACT_HORA", localNow()}};
    return wire::encodeApplyResult(notes_->apply(request.rows, request.maxErrors, stamps));
  }
  if (provider->kind != ProviderKind::Movements)
    throw wire::ServerError("El proveedor " + std::string(provider->name) + " no admite cambios");
  if (!movements_) movements_ = std::make_unique<DeltaApplier>(db_, "NM_MOVDE");
  return wire::encodeApplyResult(movements_->apply(request.rows, request.maxErrors));
}

}  // namespace appserver
