/*
 * Turns command-line settings into fields of a Limits and builds the help text that describes
 * them. setLimit picks the field by option name and sends the value through number, by way of
 * seconds or count, so a malformed value throws std::invalid_argument naming its option, while an
 * unknown option just yields false. limitsUsage takes its defaults from a fresh Limits, so the
 * help follows the struct.
 */
#include "appserver/limits.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace appserver {
namespace {

double number(std::string_view option, std::string_view text)
{
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use, so end must reach the end of the
    // text: "10s", "+5" and an empty value are refused. The ceiling of 1e7 also keeps the callers'
    // casts in range; as seconds it makes 1e10 milliseconds, which fits 64 bits but not 32.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < 0 || v > 1e7)
        throw std::invalid_argument("bad value for " + std::string(option) + ": " + std::string(text));
    return v;
}

Milliseconds seconds(std::string_view option, std::string_view text)
{
    // Fractions are kept to the nearest millisecond: 2.5 gives 2500, and 0.0004 rounds to 0.
    return Milliseconds(static_cast<std::int64_t>(std::llround(number(option, text) * 1000)));
}

std::size_t count(std::string_view option, std::string_view text)
{
    const double v = number(option, text);
    // Counts share the floating-point parser, so "1e3" is accepted as 1000, while 0 and 2.5 are
    // refused here.
    if (v < 1 || v != std::floor(v))
        throw std::invalid_argument("bad count for " + std::string(option) + ": " + std::string(text));
    return static_cast<std::size_t>(v);
}

std::string secondsText(Milliseconds ms)
{
    char buf[32];
    // %g drops trailing zeros: 2500 ms prints as 2.5 and 30000 ms as 30.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(ms.count()) / 1000.0);
    return buf;
}

}  // namespace

// The value is parsed before the assignment, so a throw leaves l as it was.
bool setLimit(Limits& l, std::string_view option, std::string_view value)
{
    if (option == "--max-connections")
        l.maxConnections = count(option, value);
    else if (option == "--sign-in-deadline")
        l.signInDeadline = seconds(option, value);
    else if (option == "--idle-deadline")
        l.idleDeadline = seconds(option, value);
    else if (option == "--frame-deadline")
        l.frameDeadline = seconds(option, value);
    else if (option == "--query-time-limit")
        l.queryTimeLimit = seconds(option, value);
    else if (option == "--password-checks")
        l.passwordChecks = static_cast<unsigned>(count(option, value));
    else if (option == "--password-check-wait")
        l.passwordCheckWait = seconds(option, value);
    else if (option == "--sign-in-delay")
        l.signInDelay = seconds(option, value);
    else if (option == "--max-sign-in-delay")
        l.maxSignInDelay = seconds(option, value);
    else
        return false;
    return true;
}

std::string limitsUsage()
{
    const Limits d;
    return "  --max-connections N        connections at once (default " +
           std::to_string(d.maxConnections) +
           "; an eighth of them for peers not signed in)\n"
           "  --sign-in-deadline S       seconds from connecting to signing in (default " +
           secondsText(d.signInDeadline) +
           ")\n"
           "  --idle-deadline S          seconds a signed-in connection may stay silent (default " +
           secondsText(d.idleDeadline) +
           ")\n"
           "  --frame-deadline S         seconds for a begun request to arrive whole (default " +
           secondsText(d.frameDeadline) +
           ")\n"
           "  --query-time-limit S       seconds one query may run (default " +
           secondsText(d.queryTimeLimit) +
           ")\n"
           "  --password-checks N        password checks at once (default " +
           std::to_string(d.passwordChecks) +
           ")\n"
           "  --password-check-wait S    seconds a sign-in waits for its check (default " +
           secondsText(d.passwordCheckWait) +
           ")\n"
           "  --sign-in-delay S          first delay after repeated failed sign-ins (default " +
           secondsText(d.signInDelay) +
           ")\n"
           "  --max-sign-in-delay S      longest such delay (default " +
           secondsText(d.maxSignInDelay) + ")\n";
}

}  // namespace appserver
