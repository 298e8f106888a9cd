/*
 * Reads the options that several ways of running share, from the parsed command line. Each reader
 * returns nothing when its option is absent, which leaves the caller's field at its default.
 * Otherwise it writes the field only once the text passes, and returns a Problem message when the
 * text is refused. cardLayout and scale are told by the caller whether the output takes them, so
 * --name and --names share one reading.
 */
#include "app/given_options.h"

#include "app/output_format.h"
#include "app/whole_number_option.h"
#include "output/clip_plan.h"

#include <QFileInfo>

namespace painter {

Problem GivenOptions::number(const char* name, int least, int most, int& field, const char* what) const {
    if (!isSet(name)) return std::nullopt;
    const WholeNumber n = wholeNumberOption(QLatin1String(name), value(name), least, most, QLatin1String(what));
    // The field is written only when the value passes, so a refused option leaves the caller's
    // default in place.
    if (!n.problem) field = n.value;
    return n.problem;
}

Problem GivenOptions::seconds(double& seconds) const {
    if (!isSet("seconds")) return std::nullopt;
    const QString text = value("seconds");
    bool ok = false;
    const double given = text.toDouble(&ok);
    if (ok && !clipSecondsProblem(given)) {
        seconds = given;
        return std::nullopt;
    }
    // Text that is not a number is checked as 0, so the message carries clipSecondsProblem's
    // reason for 0 followed by the text as given.
    return QStringLiteral("--seconds: %1, not '%2'").arg(*clipSecondsProblem(ok ? given : 0), text);
}

Problem GivenOptions::cardLayout(bool pdf, CardLayout& layout) const {
    if (!isSet("page") && !isSet("cards-per-page")) return std::nullopt;
    if (!pdf) return QStringLiteral("--page and --cards-per-page go with a .pdf --output or --format pdf");
    const QString cards = isSet("cards-per-page") ? value("cards-per-page") : QStringLiteral("1");
    // Matched as text, so only exactly 1, 2 or 4 pass and a value such as '04' is refused.
    if (cards != QLatin1String("1") && cards != QLatin1String("2") && cards != QLatin1String("4"))
        return QStringLiteral("--cards-per-page is 1, 2 or 4, not '%1'").arg(cards);
    layout.cardsPerPage = cards.toInt();
    // Without --page the paper follows the card count: --cards-per-page 4 alone takes
    // paperName(defaultPaper(4)) and reads it back through paperFromName.
    const QString page = isSet("page") ? value("page") : paperName(defaultPaper(layout.cardsPerPage));
    const auto paper = paperFromName(page);
    if (!paper) return QStringLiteral("--page is a6, a5, a4 or letter, not '%1'").arg(page);
    layout.paper = *paper;
    if (const Problem why = cardLayoutProblem(layout))
        return *why + QStringLiteral(": take a larger --page or fewer --cards-per-page");
    return std::nullopt;
}

Problem GivenOptions::scale(bool pictures, int& scale) const {
    if (!isSet("scale")) return std::nullopt;
    if (!pictures) return QStringLiteral("--scale goes with .bmp or .png pictures (--output or --output-dir)");
    return number("scale", 1, 8, scale);
}

Problem GivenOptions::format(QString& format) const {
    if (const Problem problem = formatProblem(value("format"))) return problem;
    format = value("format").toLower();
    return std::nullopt;
}

bool isPdfPath(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

}  // namespace painter
