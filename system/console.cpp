#include "system/console.h"

#include <QCoreApplication>

#include <unistd.h>
#include <cerrno>

namespace painter {

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

QString programName() { return QCoreApplication::applicationName(); }

void errorLine(const std::string& line) {
    // err()'s messages end with Qt::endl, which flushes them, so nothing of
    // theirs waits in its buffer to come out after this line.
    const std::string whole = line + '\n';
    for (std::size_t done = 0; done < whole.size();) {
        const ssize_t n = ::write(STDERR_FILENO, whole.data() + done, whole.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // nowhere left to say it
        done += static_cast<std::size_t>(n);
    }
}

void report(const QString& message) { errorLine((programName() + QStringLiteral(": ") + message).toStdString()); }

}  // namespace painter
