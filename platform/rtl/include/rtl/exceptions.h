// The one exception hierarchy of the platform layer. Handlers never catch: whatever leaves an
// event reaches TApplication::HandleException, which shows Message.
#pragma once

#include "rtl/ustring.h"

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(UnicodeString message);
    const UnicodeString& Message() const noexcept { return message_; }
    void SetMessage(UnicodeString message);
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    UnicodeString message_;
    std::string utf8_;
};

// Silent: the application's handler shows nothing for it.
class EAbort : public Exception {
public:
    using Exception::Exception;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

class EVariantError : public Exception {
public:
    using Exception::Exception;
};

class EVariantTypeCastError : public EVariantError {
public:
    using EVariantError::EVariantError;
};

class EVariantBadIndexError : public EVariantError {
public:
    using EVariantError::EVariantError;
};

class EOutOfMemory : public Exception {
public:
    using Exception::Exception;
};

class EListError : public Exception {
public:
    using Exception::Exception;
};

class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// The application server refused a request; Message is the server's own text.
class EServerError : public Exception {
public:
    using Exception::Exception;
};

// The road to the application server is gone; the next use connects again.
class EConnectionError : public Exception {
public:
    using Exception::Exception;
};

// A change the server could not apply (changed or deleted by another user, duplicate key).
class EReconcileError : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

// Raises the silent EAbort.
[[noreturn]] void Abort();
