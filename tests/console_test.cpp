// The console's whole lines: the web service logs from its event loop while
// Qt may report from any thread, and a line cut by another would garble the
// access log. Provoked by threads that each write many long lines at once,
// with standard error put on a file for the test.

#include "system/console.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryFile>

#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace painter {
namespace {

TEST(ConsoleLines, FromManyThreadsComeOutWhole) {
    constexpr int kThreads = 8, kLines = 300, kLength = 3000;
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file.handle(), STDERR_FILENO);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            const std::string line(kLength, static_cast<char>('a' + t));
            for (int k = 0; k < kLines; ++k) errorLine(line);
        });
    for (std::thread& thread : threads) thread.join();
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);

    QFile written(file.fileName());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = written.readAll().split('\n');
    ASSERT_EQ(lines.size(), kThreads * kLines + 1);  // the last, after the final newline, is empty
    int cut = 0;
    for (qsizetype k = 0; k + 1 < lines.size(); ++k)
        if (lines[k] != QByteArray(kLength, lines[k].isEmpty() ? '?' : lines[k][0])) ++cut;
    EXPECT_EQ(cut, 0);
}

}  // namespace
}  // namespace painter
