/*
 * Writes one timestamped line to standard error, joined into a single buffer first so that one
 * write can carry it whole.
 */
#include "appserver/log.h"

#include <ctime>
#include <string>
#include <unistd.h>

namespace appserver {

void logLine(std::string_view line)
{
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &local);
    std::string out = "zvexlora-server ";
    out += stamp;
    out += line;
    out += '\n';
    const char* p = out.data();
    std::size_t left = out.size();
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, p, left);
        // A write that fails drops the rest of the line.
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace appserver
