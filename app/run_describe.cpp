/*
 * Reads --name for the describe way and prints what the name decides as indented JSON, once
 * nameRejection accepts the name.
 */
#include "app/run_describe.h"

#include "app/exit_status.h"
#include "params/name_entry.h"
#include "session/describe.h"
#include "system/console.h"

#include <QJsonDocument>

namespace painter {

Problem parseDescribe(const GivenOptions& given, DescribeOptions& options) {
    options.name = given.value("name");
    return std::nullopt;
}

int runDescribe(const DescribeOptions& options, const ClosedStreams&) {
    // The name is checked here rather than in parseDescribe, which never fails; a refused name
    // exits with the usage status.
    if (const auto reason = nameRejection(options.name)) {
        report(QStringLiteral("the name cannot be painted: ") + *reason);
        return kExitUsage;
    }
    out() << QString::fromUtf8(QJsonDocument(describeName(options.name)).toJson(QJsonDocument::Indented));
    out().flush();
    return kExitOk;
}

}  // namespace painter
