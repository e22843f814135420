/*
 * Keeps an exception's message and its UTF-8 copy in step, and gives Abort, which throws EAbort.
 */
#include "rtl/exceptions.h"

#include <utility>

Exception::Exception(UnicodeString message)
    : message_(std::move(message)), utf8_(UnicodeToUtf8(message_))
{}

void Exception::SetMessage(UnicodeString message)
{
    message_ = std::move(message);
    utf8_ = UnicodeToUtf8(message_);
}

void Abort()
{
    throw EAbort(u"Operación abortada");
}
