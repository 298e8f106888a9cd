/*
 * Fills WebServerOptions from the command line for --serve, then hands them to the web server,
 * whose return value becomes the program's exit status.
 */
#include "app/run_serve.h"

#include <tuple>

namespace painter {

Problem parseServe(const GivenOptions& given, WebServerOptions& options) {
    const ParsedAddress parsed = parseServeAddress(given.value("serve"));
    // The address is checked before any number, so a bad address is the one reported even when a
    // number is also wrong.
    if (parsed.problem) return parsed.problem;
    options.address = parsed.address;
    options.quiet = given.isSet("quiet");
    for (const auto& [option, field, least, most] :
         {std::tuple{"queue", &options.queue, 1, 100000}, std::tuple{"jobs", &options.workers, 1, 256},
          std::tuple{"connections", &options.connections, 1, 1000000},
          std::tuple{"per-client", &options.perClient, 1, 1000000},
          std::tuple{"header-timeout", &options.headerTimeout, 1, 3600},
          std::tuple{"idle-timeout", &options.idleTimeout, 1, 3600},
          std::tuple{"cache", &options.cacheMiB, 0, 1048576}}) {
        // Each option is read within its own inclusive range, and the first one out of range ends
        // the parse, so later ones go unchecked; only the cache may be 0, so --cache 0 passes
        // while --jobs 0 is refused.
        if (const Problem why = given.number(option, least, most, *field)) return why;
    }
    return std::nullopt;
}

int runServe(const WebServerOptions& options, const ClosedStreams&) { return runWebServer(options); }

}  // namespace painter
