#pragma once
// --serve [HOST:]PORT: the web service, whose options are its own
// (WebServerOptions); here only how the command line fills them in.

#include "app/given_options.h"
#include "app/run_context.h"
#include "web/web_server.h"

namespace painter {

// Where --serve listens when it is given no address.
inline constexpr const char* kDefaultServeAddress = "127.0.0.1:8080";

Problem parseServe(const GivenOptions& given, WebServerOptions& options);

int runServe(const WebServerOptions& options, const ClosedStreams& closed);

}  // namespace painter
