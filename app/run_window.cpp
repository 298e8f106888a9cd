/*
 * Reads the window's options and runs the interactive window. One PainterSession is built from a
 * random generator, the system clock and Qt window services, and Form1 shows it until the
 * application's event loop ends. The services are attached to the form once both exist and before
 * it opens.
 */
#include "app/run_window.h"

#include "app/form1.h"
#include "app/qt_window_services.h"
#include "numeric/random_generator.h"
#include "session/picture_cycle.h"
#include "system/clock.h"
#include "system/picture_folder.h"

#include <QApplication>

namespace painter {

Problem parseFolder(const GivenOptions& given, QString& folder) {
    // An explicit --folder with an empty value is refused, and so is an empty default folder, with
    // the same message.
    folder = given.isSet("folder") ? given.value("folder") : defaultPictureFolder();
    if (folder.isEmpty()) return QStringLiteral("--folder needs a folder name");
    return std::nullopt;
}

Problem parseWindow(const GivenOptions& given, WindowOptions& options) {
    if (const Problem why = parseFolder(given, options.folder)) return why;
    return given.number("year", 1, 9999, options.year, "a year");
}

int runWindow(const WindowOptions& options, const ClosedStreams&) {
    RandomGenerator rng;
    SystemClock clock;
    QtWindowServices services;
    PainterSession session(rng, clock, services, options.folder);
    // The year is set on the session before Form1 is built from it.
    session.state().leto = options.year;
    Form1 form(session);
    services.attach(&form);
    form.open();
    return QApplication::exec();
}

}  // namespace painter
