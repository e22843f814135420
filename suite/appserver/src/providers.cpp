/*
 * Serves the data providers that a client opens or changes by name. open finds the name in
 * kProviders, settles whether the client's text or a stored query runs, and streams the rows
 * through bindParams and writeRows under a time limit. Changes start with apply and may go on
 * through applyPart; both feed the one pending run, which is finished and answered when the last
 * part arrives. A failure on the way is kept in that pending state and thrown at the last part, so
 * apply has to come before applyPart, and a new apply replaces an unfinished one.
 */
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

// The module's datasets' own queries, kept here so that a client's text never runs in their
// place; each lines ended by CR LF as the datasets send them.
constexpr const char* kEmployeeQuery =
    "select nom_empl, ape_empl, cod_inte from bi_emple\r\nwhere cod_empr = :codempr\r\n"
    "  and cod_empl = :codempl\r\n";
// The highest num_cont comes first, so a reader that takes one row gets that contract. In SQL a
// null ind_acti also fails the <> test, so such contracts are left out along with the 'I' ones.
constexpr const char* kContractQuery =
    "select b.cod_carg, c.nom_carg, c.cod_nive\r\nfrom\r\n  bi_emple a, nm_contr b, bi_cargo c\r\n"
    "where\r\n  a.cod_empr=b.cod_empr and\r\n  a.cod_empl=b.cod_empl and\r\n"
    "  b.cod_empr=c.cod_empr and\r\n  b.cod_carg=c.cod_carg and\r\n  b.ind_acti <> 'I' and\r\n"
    "  a.cod_empr=:codempr and\r\n  a.cod_empl=:codempl\r\norder by b.num_cont desc\r\n";
constexpr const char* kConceptQuery =
    "select cod_conc, nom_conc from nm_conce\r\nwhere cod_empr = :codempr\r\n  and cod_conc = :codconc\r\n";
constexpr const char* kProvisionQuery =
    "select cod_prov, nom_prov, ind_prov\r\nfrom nm_bepro\r\nwhere cod_empr = :codempr\r\n"
    "  and cod_prov = :codprov\r\n  and ind_prov = :indprov\r\n";
constexpr const char* kEntityQuery =
    "select cod_enti, nom_enti\r\nfrom nm_entid\r\nwhere cod_empr = :codempr\r\n"
    "  and cod_enti = :codenti\r\n  and tip_enti = :tipenti\r\n  and cod_sucu = 0\r\n";
constexpr const char* kAccountQuery =
    "select nom_cuen, cod_cuen from nm_ctaco\r\nwhere cod_empr = :codempr\r\n  and cod_cuen = :codcuen\r\n";
constexpr const char* kCostCentreQuery =
    "select cod_ccos, nom_ccos from gn_ccost\r\nwhere cod_empr = :codempr\r\n  and cod_ccos = :codccos\r\n";
constexpr const char* kUnitQuery =
    "select cod_unes, nom_unes\r\nfrom nm_unest\r\nwhere cod_empr = :codempr\r\n  and cod_unes = :codunes\r\n";
constexpr const char* kThirdPartyQuery =
    "select nom_terc, ape_terc from gn_terce\r\nwhere cod_empr = :codempr\r\n  and cod_terc = :codterc\r\n";
// This placeholder is spelled unlike those of its neighbours, and the table below has to repeat it
// as P_COD_EMPR.
constexpr const char* kCostTypeQuery =
    "select nom_tipo\r\nfrom gn_tipcc\r\nwhere (cod_empr = :P_COD_EMPR) and\r\n(cod_tipo = :P_COD_TIPO)\r\n";
// With select * the columns sent follow the table, so a column added to nm_paric reaches the
// clients without a change here.
constexpr const char* kImputationQuery = "select *\r\nfrom nm_paric\r\nwhere cod_empr = :CODEMPR\r\n";
constexpr const char* kTreeQuery =
    "select cod_empr, rmt_aniv, cod_arbo, ide_arbo, num_nive, cod_nive, rmt_ante\r\nfrom gn_anive\r\n"
    "where cod_empr = :CODEMPR\r\n  and cod_arbo = :CODARBO\r\n  and ide_arbo = :IDEARBO\r\n";
constexpr const char* kLevelQuery =
    "select cod_arbo, ide_arbo, num_nive, cod_nive, nom_nive\r\nfrom gn_nivel\r\n"
    "where cod_empr = :CODEMPR\r\n  and cod_arbo = :CODARBO\r\n  and ide_arbo = :IDEARBO\r\n";
constexpr const char* kCompanyQuery =
    "SELECT COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO, NIT_EMPR, PAI_EMPR FROM GN_EMPRE "
    "WHERE COD_EMPR = :PSM_COD_EMPR";
constexpr const char* kReportCompanyQuery =
    " SELECT NOM_EMPR, NIT_EMPR, BMP_REPO  FROM GN_EMPRE  WHERE COD_EMPR = :CODEMPR \r\n";
constexpr const char* kUserCompaniesQuery =
    "SELECT u.COD_EMPR, e.NOM_EMPR FROM GN_UEMPR u JOIN GN_EMPRE e ON e.COD_EMPR = u.COD_EMPR "
    "WHERE u.COD_USUA = :COD_USUA ORDER BY u.COD_EMPR";
constexpr const char* kNotesQuery =
    "SELECT COD_USUA, ACT_HORA, TEXTO FROM SV_NOTAS\r\n"
    "WHERE COD_EMPR = :COD_EMPR AND FORMA = :FORMA AND CAMPO = :CAMPO AND VALOR = :VALOR\r\n"
    "ORDER BY NUM_NOTA\r\n";
// Opened without parameters: the columns a new note fills; the server adds the user and time.
constexpr const char* kNewNoteQuery =
    "SELECT COD_EMPR, FORMA, CAMPO, VALOR, TEXTO FROM SV_NOTAS WHERE 1=0";

// The last field is the company placeholder as its query spells it, without the colon; fixedText
// searches the parameters for that name and quotes it when it is missing. Movements and Query rows
// have no text because the client sends it, and UserCompanies has no company because its one
// parameter comes from the session. Names are compared without regard to case, so a new one must
// differ by more than that.
constexpr std::array kProviders{
    Provider{"DtsPVexlora", ProviderKind::Movements},
    Provider{"DtsPNmContr", ProviderKind::Fixed, kContractQuery, "codempr"},
    Provider{"DtsPBiEmple", ProviderKind::Fixed, kEmployeeQuery, "codempr"},
    Provider{"DtsPNmConce", ProviderKind::Fixed, kConceptQuery, "codempr"},
    Provider{"DtsPNmBePro", ProviderKind::Fixed, kProvisionQuery, "codempr"},
    Provider{"DtsPNmEntid", ProviderKind::Fixed, kEntityQuery, "codempr"},
    Provider{"DtsPNmCtaco", ProviderKind::Fixed, kAccountQuery, "codempr"},
    Provider{"DtsPGnCCost", ProviderKind::Fixed, kCostCentreQuery, "codempr"},
    Provider{"DtsPNmUnest", ProviderKind::Fixed, kUnitQuery, "codempr"},
    Provider{"DtsPGnTerce", ProviderKind::Fixed, kThirdPartyQuery, "codempr"},
    Provider{"DtsPGnTipcc", ProviderKind::Fixed, kCostTypeQuery, "P_COD_EMPR"},
    Provider{"DtsPNmParIC", ProviderKind::Fixed, kImputationQuery, "CODEMPR"},
    Provider{"DtsPGnAnive", ProviderKind::Fixed, kTreeQuery, "CODEMPR"},
    Provider{"DtsPGnNivel", ProviderKind::Fixed, kLevelQuery, "CODEMPR"},
    Provider{"DtsGnEmpre", ProviderKind::Company, kCompanyQuery, "PSM_COD_EMPR"},
    Provider{"DtsPEmpresa", ProviderKind::Fixed, kReportCompanyQuery, "CODEMPR"},
    Provider{"DtsPTemporal", ProviderKind::Query},
    Provider{"DtsPError", ProviderKind::Query},
    Provider{"DtsPGnUempr", ProviderKind::UserCompanies, kUserCompaniesQuery},
    Provider{"DtsPNotas", ProviderKind::Notes, kNotesQuery, "COD_EMPR"},
};

bool named(std::string_view a, std::string_view b)
{
    // Sizes are compared first, which also keeps strncasecmp within both views, as neither need
    // end in a null.
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The movement record's provider flags: the audit fields are written and never used to find
// a row; the key is company, process date, employee and value.
std::uint8_t movementFlags(std::string_view column)
{
    // ACT_HORA, for example, gets Update alone: if it helped to find the row, a stamp changed
    // since the client read it would make the search miss. VAL_TRAN gets all three flags.
    for (std::string_view audit : {"ACT_USUA", "ACT_HORA", "ACT_ESTA"})
        if (named(column, audit)) return Update;
    for (std::string_view key : {"COD_EMPR", "FEC_PROC", "COD_EMPL", "VAL_TRAN"})
        if (named(column, key)) return Update | Where | Key;
    return Update | Where;
}

std::uint8_t companyFlags(std::string_view column)
{
    return named(column, "COD_EMPR") ? Update | Where | Key : Update | Where;
}

// The flags for providers that have no key columns of their own; the unused parameter keeps the
// signature that ColumnFlags calls.
std::uint8_t plainFlags(std::string_view)
{
    return Update | Where;
}

// An empty text counts as blank too, since the search then finds nothing.
bool blank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Lets a statement run for a bounded time and lifts the bound when the request ends.
class TimeLimit {
public:
    explicit TimeLimit(Database& db) : db_(db)
    {
        // The deadline is a fixed moment, not an allowance per step, so time spent sending rows
        // counts against it as well.
        db_.setDeadline(std::chrono::steady_clock::now() + db_.queryTimeLimit());
    }
    // The Database outlives the request; without this its next statement would inherit a deadline
    // that may have passed.
    ~TimeLimit() { db_.setDeadline(std::chrono::steady_clock::time_point::max()); }
    TimeLimit(const TimeLimit&) = delete;
    TimeLimit& operator=(const TimeLimit&) = delete;

private:
    Database& db_;
};

// The server's local time as the suite keeps moments: days since 1899-12-30, to the second.
wire::Value localNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Adding the offset from UTC turns the count into local wall-clock seconds. With now at 43200
    // and an offset of -18000 this gives 25200, or 0.2917 of a day, and the result is 25569.2917:
    // 07:00 on 1 January 1970.
    const double seconds = static_cast<double>(now) + static_cast<double>(local.tm_gmtoff);
    constexpr double kUnixEpochDays = 25569.0;
    return wire::Value::date(kUnixEpochDays + seconds / 86400.0);
}

}  // namespace

// The pointer leads into a static table, so it stays valid for the life of the program; null means
// no such provider.
const Provider* findProvider(std::string_view name)
{
    for (const auto& p : kProviders)
        if (named(p.name, name)) return &p;
    return nullptr;
}

namespace {

std::string_view withoutPrefix(std::string_view name)
{
    if (!name.empty() && (name[0] == ':' || name[0] == '@' || name[0] == '$')) name.remove_prefix(1);
    return name;
}

// The value the company placeholder receives: the parameter of its name, else the first
// unnamed one, since every fixed query names its company first.
const wire::Value* companyValue(const std::vector<wire::Param>& params, std::string_view name)
{
    for (const auto& p : params)
        if (named(withoutPrefix(p.name), name)) return &p.value;
    // Reached when no parameter bears the name: with two unnamed values 7 and 1234, the company is
    // 7.
    for (const auto& p : params)
        if (p.name.empty()) return &p.value;
    return nullptr;
}

// The movement record's user stamp as the window writes it: the user code, first 8
// characters.
std::string movementStamp(const std::string& userCode)
{
    // Counts characters, not bytes, so that the cut never splits a UTF-8 sequence: bytes of the
    // form 10xxxxxx belong to the character before them. "AÑO2024XYZ" is cut to "AÑO2024X", which
    // is 8 characters but 9 bytes. A shorter code comes back whole.
    std::size_t bytes = 0;
    for (int chars = 0; bytes < userCode.size() && chars < 8; ++chars) {
        ++bytes;
        while (bytes < userCode.size() && (static_cast<unsigned char>(userCode[bytes]) & 0xC0) == 0x80)
            ++bytes;
    }
    return userCode.substr(0, bytes);
}

}  // namespace

// Returns the stored query and may rewrite params in place, which is why open hands it a copy.
std::string Providers::fixedText(const Provider& provider, std::vector<wire::Param>& params) const
{
    if (provider.kind == ProviderKind::UserCompanies) {
        // Whatever the client sent is discarded: the list is that of the session's user.
        params = {wire::Param{"COD_USUA", wire::FieldType::Text, wire::Value(session_.userCode)}};
        return provider.text;
    }
    // Comes before the company lookup, which would refuse an open without parameters.
    if (provider.kind == ProviderKind::Notes && params.empty()) return kNewNoteQuery;
    const wire::Value* company = companyValue(params, provider.companyParam);
    if (!company)
        throw wire::ServerError("El proveedor " + std::string(provider.name) +
                                " requiere el parámetro " + provider.companyParam);
    // Called for its exception: the query text is returned only if the check lets the company
    // through.
    scope_.check(*company);
    return provider.text;
}

void Providers::open(const wire::OpenRequest& request, const wire::FrameSender& send)
{
    const Provider* provider = findProvider(request.provider);
    if (!provider) throw wire::ServerError("El servidor no tiene el proveedor " + request.provider);

    // A lookup comes many times a second: the client's text and parameters are used where they
    // lie, and copied only for a provider that puts its own in their place.
    const std::string* text = &request.commandText;
    // Both pointers aim at the request until useFixedText moves them to the locals below, which
    // live until the rows are written.
    const std::vector<wire::Param>* params = &request.params;
    std::string ownText;
    std::vector<wire::Param> ownParams;
    const auto useFixedText = [&] {
        ownParams = request.params;
        ownText = fixedText(*provider, ownParams);
        text = &ownText;
        params = &ownParams;
    };
    ColumnFlags flags = plainFlags;
    switch (provider->kind) {
    case ProviderKind::Company:
        // This kind refuses a client's text outright, whereas the kinds below ignore it and run
        // their own.
        if (!blank(*text))
            throw wire::ServerError("El proveedor " + std::string(provider->name) +
                                    " no admite texto de consulta");
        useFixedText();
        flags = companyFlags;
        break;
    case ProviderKind::Fixed:
    case ProviderKind::UserCompanies:
    case ProviderKind::Notes: useFixedText(); break;
    case ProviderKind::Movements: flags = movementFlags; break;
    case ProviderKind::Query: break;
    }
    // In effect a test for Movements and Query, since the other kinds hold their stored text by
    // now.
    if (blank(*text))
        throw wire::ServerError("El proveedor " + std::string(provider->name) +
                                " no recibió texto de consulta");

    // Set before the statement is obtained and lifted by the destructor on each way out,
    // exceptions included.
    TimeLimit limit(db_);
    sqlite3_stmt* s = db_.readOnlyStatement(*text);
    StatementUse use(s);
    bindParams(s, *params);
    writeRows(db_.handle(), s, flags, frameSize_, send);
}

// The key and the flags of a movement are the provider's, its company one of the user's and
// its user stamp the session's; the client's flags and stamp are not believed.
DeltaApplier::Rules Providers::movementRules() const
{
    DeltaApplier::Rules rules;
    rules.flags = movementFlags;
    rules.companyColumn = "COD_EMPR";
    // The lambda keeps this, so a run holding these rules must not outlive the Providers that made
    // it.
    rules.allowsCompany = [this](std::int64_t company) { return scope_.allows(company); };
    rules.required = {{"ACT_USUA", movementStamp(session_.userCode)}};
    return rules;
}

// Throws for an unknown provider or one that takes no changes; apply catches that and holds it
// back until the last part. The DeltaApplier of a table is built at its first change and kept for
// later ones, while a new Run is made for each change.
std::unique_ptr<DeltaApplier::Run> Providers::startApply(const std::string& providerName,
                                                         std::int32_t maxErrors)
{
    const Provider* provider = findProvider(providerName);
    if (!provider) throw wire::ServerError("El servidor no tiene el proveedor " + providerName);
    if (provider->kind == ProviderKind::Notes) {
        if (!notes_)
            notes_ = std::make_unique<DeltaApplier>(db_, "SV_NOTAS",
                                                    DeltaApplier::Changes::InsertsOnly);
        // Who wrote a note and when are the server's to say, never the client's.
        DeltaApplier::Rules rules;
        rules.companyColumn = "COD_EMPR";
        rules.allowsCompany = [this](std::int64_t company) { return scope_.allows(company); };
        // Evaluated once, as the change starts, so the notes of one change share the same moment
        // even if its parts arrive later.
        rules.stamps = {{"COD_USUA", wire::Value(session_.userCode)}, {"ACT_HORA", localNow()}};
        return std::make_unique<DeltaApplier::Run>(*notes_, maxErrors, std::move(rules));
    }
    if (provider->kind != ProviderKind::Movements)
        throw wire::ServerError("El proveedor " + std::string(provider->name) + " no admite cambios");
    if (!movements_) movements_ = std::make_unique<DeltaApplier>(db_, "NM_MOVDE");
    return std::make_unique<DeltaApplier::Run>(*movements_, maxErrors, movementRules());
}

std::string Providers::apply(const wire::ApplyRequest& request)
{
    // Drops a change left unfinished, along with its run.
    pending_.emplace();
    try {
        pending_->run = startApply(request.provider, request.maxErrors);
    } catch (const std::exception& e) {
        // Not thrown yet, because more parts may follow: without a pending change they would be
        // taken for parts with no beginning.
        pending_->refusal = e.what();
    }
    return continueApply(request.rows, request.more);
}

std::string Providers::applyPart(const wire::ApplyPartRequest& part)
{
    // The last part clears pending_, so a part that comes after it is refused here too.
    if (!pending_) throw wire::ProtocolError("Parte de un cambio sin su comienzo");
    return continueApply(part.rows, part.more);
}

// An empty string means that no answer is due yet. If the second of three parts fails, it drops
// the run, stores the reason and returns empty; the third skips its rows and throws that reason,
// so the client gets one reply, at the end.
std::string Providers::continueApply(const std::vector<wire::DeltaRow>& rows, bool more)
{
    try {
        if (pending_->run) pending_->run->rows(rows);
    } catch (const std::exception& e) {
        pending_->run.reset();  // rolls the delta back
        pending_->refusal = e.what();
    }
    if (more) return {};
    // Moved out and cleared before finish is called, so that a throw from it does not leave a
    // spent change for the next request to run into.
    PendingApply done = std::move(*pending_);
    pending_.reset();
    if (!done.run) throw wire::ServerError(done.refusal);
    return wire::encodeApplyResult(done.run->finish());
}

}  // namespace appserver
