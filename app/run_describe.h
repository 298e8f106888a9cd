#pragma once
// --name --describe: what a name decides, as JSON on standard output.

#include "app/given_options.h"
#include "app/run_context.h"

#include <QString>

namespace painter {

struct DescribeOptions {
    QString name;
};

Problem parseDescribe(const GivenOptions& given, DescribeOptions& options);

int runDescribe(const DescribeOptions& options, const ClosedStreams& closed);

}  // namespace painter
