#pragma once
// The server's methods for late-bound calls by name.

#include "appserver/company_scope.h"
#include "appserver/database.h"
#include "wire/messages.h"

namespace appserver {

class Automation {
public:
    Automation(Database& db, const wire::Session& session, const CompanyScope& scope)
        : db_(db), session_(session), scope_(scope)
    {}

    // Throws wire::ServerError for an unknown method or arguments it refuses.
    wire::InvokeAnswer invoke(const wire::InvokeRequest& request);

private:
    // Args: module keys (array, element 0 a comma text of keys), sign-in text
    // "user token company+type" (the company one of the user's), user type and user code (written back with the session's),
    // answer (written: an array whose element 0 is a comma text of paths, in key order).
    wire::InvokeAnswer findProgramPaths(const wire::InvokeRequest& request);
    std::string pathOf(const std::string& moduleKey);
    void checkSignInText(const wire::Value& text) const;

    Database& db_;
    const wire::Session& session_;
    const CompanyScope& scope_;
};

}  // namespace appserver
