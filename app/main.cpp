// Process set-up for every way of running: the standard streams, SIGPIPE, the
// program's name, the application object the chosen way needs, memory reuse;
// then the way's run function from the table (app/ways_of_running.h).

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/ways_of_running.h"
#include "raster/caption_font.h"
#include "system/console.h"
#include "system/memory_reuse.h"
#include "system/stop_signals.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

namespace painter {
namespace {

// A closed standard descriptor would be taken by the next file opened, and a
// read of "standard input" would then read that file. Each is put on
// /dev/null; returns which were closed.
ClosedStreams guardStandardDescriptors() {
    ClosedStreams closed;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (fd == 0) closed.input = true;
        if (fd == 1) closed.output = true;
        const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
    return closed;
}

QStringList rawArguments(int argc, char** argv) {
    QStringList arguments;
    for (int k = 0; k < argc; ++k) arguments << QString::fromLocal8Bit(argv[k]);
    return arguments;
}

// Without a display the window cannot open; Qt would stop with a message
// about plugins. Said plainly, with what works without one.
bool displayMissing(const QStringList& arguments) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    for (const QString& a : arguments)
        if (a == QLatin1String("-platform") || a == QLatin1String("--platform") || a.startsWith("-platform=") ||
            a.startsWith("--platform="))
            return false;
    return true;
#else
    Q_UNUSED(arguments);
    return false;
#endif
}

// Headless runs show nothing of Qt's own chatter (XDG_RUNTIME_DIR, fonts):
// only the program speaks on standard error. Critical messages still pass.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) errorLine(message.toStdString());
}

// Every picture carries its caption: without the built-in font nothing starts.
bool captionFontLoaded() {
    if (const auto& problem = captionFontProblem()) {
        report(*problem);
        return false;
    }
    return true;
}

// Says why the arguments cannot be run, if they cannot.
bool wrongUsage(const CommandLineRequest& request) {
    const auto* usage = std::get_if<UsageError>(&request);
    if (!usage) return false;
    report(usage->error);
    err() << "Try '" << QCoreApplication::applicationName() << " --help'." << Qt::endl;
    return true;
}

int runPainter(int argc, char** argv) {
    const ClosedStreams closed = guardStandardDescriptors();
    // A reader that goes away is a write error to report, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication::setApplicationName(QStringLiteral("painter"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PAINTER_VERSION));

    // Which application object to create depends on the arguments: the window
    // needs a display, everything else runs without one.
    const QStringList arguments = rawArguments(argc, argv);
    CommandLineRequest request = CommandLine().parse(arguments);
    if (wrongUsage(request)) return kExitUsage;
    const WayOfRunning& way = wayToRun(request);
    switch (way.application) {
    case Application::None: return way.run(request, closed);
    case Application::Window: {
        if (displayMissing(arguments)) {
            report(QStringLiteral("no display for the window (DISPLAY and WAYLAND_DISPLAY are not set)."));
            err() << "Without a window:\n"
                  << "  painter --name \"ana novak\" --output ana.png\n"
                  << "  painter --names names.txt --output-dir cards\n"
                  << "  painter --help" << Qt::endl;
            return kExitFailure;
        }
        QApplication app(argc, argv);
        if (!captionFontLoaded()) return kExitFailure;
        // Parsed again from the application's own list: Qt has taken its options out.
        request = CommandLine().parse(QCoreApplication::arguments());
        if (wrongUsage(request)) return kExitUsage;
        return wayToRun(request).run(request, closed);
    }
    case Application::Headless: {
        // Text is still rendered onto the picture, which needs a GUI
        // application, but never a screen: offscreen, whatever platform the
        // desktop asks for. Qt gets only the program's name, or a platform
        // plugin could take options of ours for its own (xcb reads --name).
        qInstallMessageHandler(quietQtMessages);
        catchStopSignals();  // a picture in hand is written whole, then the signal ends the run
        qputenv("QT_QPA_PLATFORM", "offscreen");
        int qtArgc = 1;
        QGuiApplication app(qtArgc, argv);
        if (!captionFontLoaded()) return kExitFailure;
        return way.run(request, closed);
    }
    }
    return kExitFailure;
}

}  // namespace
}  // namespace painter

int main(int argc, char** argv) {
    painter::keepFreedMemoryForReuse();
    return painter::runPainter(argc, argv);
}
