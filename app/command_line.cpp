/*
 * Builds the program's option parser from the option table and turns the arguments into one
 * request. A bare --serve first gets the default address; then the parser runs and the way of
 * running is chosen. Help and version answer at once. Otherwise stray arguments, a repeated
 * option, --name with --names, --serve with either of them, and an option foreign to the chosen
 * way are each refused as a UsageError before the way parses its own options. Qt's window options
 * are hidden from --help and listed only by helpAllText.
 */
#include "app/command_line.h"

#include "app/option_table.h"
#include "app/run_serve.h"
#include "app/ways_of_running.h"

#include <QHash>

namespace painter {

namespace {

// Qt's own options are written with one dash ("-platform"); the program's with two ("--name").
QString dashed(const OptionSpec& declared) { return (declared.qtOption ? "-" : "--") + declared.names.first(); }

}  // namespace

CommandLine::CommandLine() {
    parser_.addHelpOption();
    parser_.addVersionOption();
    parser_.setApplicationDescription(
        QStringLiteral("Paints a greeting picture from a first and last name.\n"
                       "Without options the window opens and asks for the name.\n\n"
                       "Examples:\n"
                       "  painter\n"
                       "  painter --name \"ana novak\" --output ana.png\n"
                       "  painter --name \"ana novak\"\n"
                       "  painter --names razred.txt --output-dir voscilnice\n"
                       "  painter --names razred.txt --output-dir voscilnice --skip-existing --manifest v.csv\n"
                       "  painter --name \"ana novak\" --describe\n"
                       "  painter --serve 8080\n\n"
                       "Exit status: 0 done; 1 something could not be read or written, or a line was refused;\n"
                       "2 wrong arguments or a refused --name; 130/143 stopped by Ctrl-C/SIGTERM."));
    // Qt's own options are single-dash words (-platform, -style); reading them
    // as long options keeps them whole.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionSpec& declared : commandLineOptions()) {
        QCommandLineOption option(
            declared.names,
            declared.help + (declared.example.isEmpty() ? QString() : "\nExample: painter " + declared.example),
            declared.valueName);
        // Qt's options stay accepted but are listed only by --help-all.
        if (declared.qtOption) option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser_.addOption(option);
    }
}

QString CommandLine::helpAllText() const {
    QString text = helpText() + QStringLiteral("\nWindow options, taken by Qt when the window opens:\n");
    // Each line reads like "  -platform <value name>"; options without a value get no angle
    // brackets.
    for (const OptionSpec& declared : commandLineOptions())
        if (declared.qtOption)
            text += QStringLiteral("  -%1%2\n")
                        .arg(declared.names.first(),
                             declared.valueName.isEmpty() ? QString() : " <" + declared.valueName + ">");
    return text;
}

CommandLineRequest CommandLine::parse(const QStringList& arguments) {
    // --serve takes its address, but alone (last, or before another option)
    // it serves on the usual one; the option parser knows no optional values.
    QStringList withAddress = arguments;
    // Starts at 1 to skip the program name. For "painter --serve --quiet" the default address is
    // inserted after --serve. The next pass then meets that address, which is not --serve, so
    // nothing is inserted twice.
    for (qsizetype k = 1; k < withAddress.size(); ++k)
        if (withAddress[k] == QLatin1String("--serve") &&
            (k + 1 == withAddress.size() || withAddress[k + 1].startsWith(QLatin1Char('-'))))
            withAddress.insert(k + 1, QString::fromLatin1(kDefaultServeAddress));

    // Unknown options and missing values come back as the parser's own error text.
    if (!parser_.parse(withAddress)) return UsageError{parser_.errorText()};
    const GivenOptions given(parser_);
    const WayOfRunning& way = chosenWay(given);
    // Help and version are answered before positional, repeated or conflicting options are
    // checked.
    if (way.mode == 0) return way.parse(given);  // --help or --version, whatever else is given
    if (!parser_.positionalArguments().isEmpty())
        return UsageError{QStringLiteral("unexpected argument '%1'").arg(parser_.positionalArguments().constFirst())};

    // Every option once: a second --name would silently win over the first.
    const auto& declaredOptions = commandLineOptions();
    // Every alias maps to its one spec, so an option given once by each of two of its names still
    // counts as given twice.
    QHash<QString, const OptionSpec*> byName;
    for (const OptionSpec& declared : declaredOptions)
        for (const QString& n : declared.names) byName.insert(n, &declared);
    QHash<const OptionSpec*, int> timesGiven;
    for (const QString& n : parser_.optionNames())
        if (const OptionSpec* declared = byName.value(n); declared && ++timesGiven[declared] == 2)
            return UsageError{QStringLiteral("%1 is given twice").arg(dashed(*declared))};

    if (given.isSet("name") && given.isSet("names"))
        return UsageError{QStringLiteral("--name and --names exclude each other")};
    if (given.isSet("serve") && (given.isSet("name") || given.isSet("names")))
        return UsageError{QStringLiteral("--serve paints on request: leave out --name and --names")};
    // An option that does nothing in the chosen way of running is refused, not ignored.
    const unsigned mode = way.mode;
    for (const OptionSpec& declared : declaredOptions) {
        // modes is a bit mask: an option is skipped if it was not given or if its mask holds the
        // chosen mode's bit.
        if (!timesGiven.contains(&declared) || (declared.modes & mode)) continue;
        if (declared.qtOption)
            return UsageError{QStringLiteral("%1 is an option of the window; it does nothing with %2")
                                  .arg(dashed(declared), modeWord(mode))};
        // With no other option the window runs, so the message names only the ways the option
        // belongs to.
        if (mode == kWindowMode)
            return UsageError{QStringLiteral("%1 goes with %2").arg(dashed(declared), goesWith(declared.modes))};
        return UsageError{QStringLiteral("%1 does nothing with %2; it goes with %3")
                              .arg(dashed(declared), modeWord(mode), goesWith(declared.modes))};
    }
    return way.parse(given);
}

}  // namespace painter
