/*
 * Answers one automation call, matched by name without regard to case, and refuses other names
 * with a ServerError. A request must have five arguments and a sign-in text that agrees with the
 * session before the database is read. Module keys arrive as comma text in element 0 of an array,
 * are looked up one at a time, and their paths go back as comma text in the same order.
 */
#include "appserver/automation.h"

#include "appserver/accounts.h"
#include "appserver/comma_text.h"
#include "wire/errors.h"

#include <sstream>
#include <strings.h>

namespace appserver {
namespace {

constexpr const char* kFindProgramPaths = "BuscarPathProgramaArreglo";

// Element 0 of an array as text; empty when there is none.
std::string elementZero(const wire::Value& v)
{
    if (!v.isArray()) return {};
    const wire::Array& a = v.asArray();
    // Items are stored from lowBound on, so index 0 sits at -lowBound: a low bound of -2 puts it
    // at position 2, while a low bound of 1 gives -1, meaning there is no element 0.
    const std::int64_t index = -static_cast<std::int64_t>(a.lowBound);
    if (index < 0 || index >= static_cast<std::int64_t>(a.items.size())) return {};
    const wire::Value& item = a.items[static_cast<std::size_t>(index)];
    return item.isArray() || item.type() == wire::ValueType::Blob ? std::string() : item.asText();
}

}  // namespace

wire::InvokeAnswer Automation::invoke(const wire::InvokeRequest& request)
{
    if (strcasecmp(request.method.c_str(), kFindProgramPaths) == 0) return findProgramPaths(request);
    throw wire::ServerError("El servidor no tiene el método " + request.method);
}

void Automation::checkSignInText(const wire::Value& text) const
{
    std::istringstream words(text.isText() ? text.asText() : std::string());
    std::string user, token, companyAndType;
    words >> user >> token >> companyAndType;
    if (strcasecmp(user.c_str(), session_.userCode.c_str()) != 0 || !sameSecret(token, session_.token))
        throw wire::ServerError("El texto de autenticación no corresponde a la sesión");
    // The company's digits, then the user type with no blank between.
    const std::size_t digits = companyAndType.find_first_not_of("0123456789");
    // "12A" passes "12" to the scope check; with digits alone, find_first_not_of gives npos and
    // substr keeps the whole word.
    scope_.check(wire::Value(companyAndType.substr(0, digits)));
}

std::string Automation::pathOf(const std::string& moduleKey)
{
    sqlite3_stmt* s = db_.statement("SELECT PAT_PROG FROM SV_PROGR WHERE COD_MODU = ?1");
    StatementUse use(s);
    sqlite3_bind_text(s, 1, moduleKey.data(), static_cast<int>(moduleKey.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s);
    // An unknown key yields an empty path instead of an error, so the answer keeps one entry per
    // key and the caller can match them by position.
    if (rc == SQLITE_DONE) return {};
    if (rc != SQLITE_ROW) db_.fail("No se pudo leer los programas relacionados", rc);
    return reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
}

wire::InvokeAnswer Automation::findProgramPaths(const wire::InvokeRequest& request)
{
    if (request.args.size() != 5)
        throw wire::ServerError(std::string(kFindProgramPaths) + " espera 5 argumentos y recibió " +
                                std::to_string(request.args.size()));
    checkSignInText(request.args[1].value);

    std::vector<std::string> paths;
    for (const auto& key : parseCommaText(elementZero(request.args[0].value)))
        paths.push_back(pathOf(key));

    wire::InvokeAnswer answer;
    // The arguments are echoed first because the answer has the same five positions; the last
    // three are then overwritten.
    for (const auto& arg : request.args) answer.args.push_back(arg.value);
    answer.args[2] = wire::Value(session_.userType);
    answer.args[3] = wire::Value(session_.userCode);
    answer.args[4] = wire::Value::array(
        {wire::Value(paths.empty() ? std::string() : formatCommaText(paths))});
    return answer;
}

}  // namespace appserver
