/*
 * Writes the service's log lines to standard error through errorLine, each stamped with
 * isoTimeNow. Request lines pass the method and path through loggedPath. Events are rate-limited
 * per kind, with the state kept in events_. Notes carry the program's name. A quiet log writes
 * nothing from any of the three.
 */
#include "web/access_log.h"

#include "system/console.h"

#include <cstdio>
#include <ctime>

namespace painter {

std::string isoTimeNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The milliseconds are the remainder of the epoch count, so a time of 12:00:00.123 prints
    // .123; gmtime_r fills the local tm rather than a shared one.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

// Bytes from 0x21 to 0x7e pass as they are, except '%'. Every other byte, and '%' itself, becomes
// %XX, so "/a b" logs as "/a%20b" and a literal '%' as %25. An empty path logs as "-" so the line
// keeps all its fields, and anything past 200 bytes is replaced by "...".
std::string loggedPath(const std::string& path) {
    if (path.empty()) return "-";
    std::string out;
    for (unsigned char c : path.substr(0, 200)) {
        if (c > 0x20 && c < 0x7f && c != '%') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return path.size() > 200 ? out + "..." : out;
}

void AccessLog::request(const std::string& client, const std::string& method, const std::string& path, int status,
                        std::size_t bytes, long long milliseconds) {
    if (quiet_) return;
    errorLine(isoTimeNow() + ' ' + client + ' ' + (method.empty() ? "-" : loggedPath(method)) + ' ' +
              loggedPath(path) + ' ' + std::to_string(status) + ' ' + std::to_string(bytes) + " B " +
              std::to_string(milliseconds) + " ms");
}

void AccessLog::event(const std::string& kind, const std::string& client, const std::string& what) {
    if (quiet_) return;
    Limited& limit = events_[kind];
    const auto now = std::chrono::steady_clock::now();
    // The default time_point marks a kind never printed, so its first event prints. Later ones
    // within a second of the last printed line are only counted, and that count rides on the next
    // printed line of the same kind before it is reset.
    if (limit.last != std::chrono::steady_clock::time_point{} && now - limit.last < std::chrono::seconds(1)) {
        ++limit.leftOut;
        return;
    }
    limit.last = now;
    errorLine(isoTimeNow() + ' ' + client + " - " + kind + ": " + what +
              (limit.leftOut > 0 ? " (and " + std::to_string(limit.leftOut) + " more since the last line)" : ""));
    limit.leftOut = 0;
}

void AccessLog::note(const std::string& what) {
    if (quiet_) return;
    errorLine(isoTimeNow() + ' ' + programName().toStdString() + ": " + what);
}

}  // namespace painter
