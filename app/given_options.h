#pragma once
// The options given on one command line, as each way of running's parse
// function reads them: by name, with the readings that several ways share.

#include "output/card_layout.h"
#include "system/problem.h"

#include <QCommandLineParser>
#include <QString>

namespace painter {

class GivenOptions {
public:
    explicit GivenOptions(const QCommandLineParser& parser) : parser_(parser) {}

    bool isSet(const char* name) const { return parser_.isSet(QString::fromLatin1(name)); }
    bool isSet(const QString& name) const { return parser_.isSet(name); }
    QString value(const char* name) const { return parser_.value(QString::fromLatin1(name)); }

    // A whole-number option, when given, into `field` (through
    // wholeNumberOption); its reason when it cannot be read.
    Problem number(const char* name, int least, int most, int& field, const char* what = "a whole number") const;
    // --seconds, when given, into `seconds`.
    Problem seconds(double& seconds) const;
    // --page and --cards-per-page into `layout`; `pdf`: the output is a PDF.
    Problem cardLayout(bool pdf, CardLayout& layout) const;
    // --scale into `scale`; `pictures`: the outputs are .bmp or .png pictures.
    Problem scale(bool pictures, int& scale) const;
    // --format, lower case, after checking that it names a known format.
    Problem format(QString& format) const;

private:
    const QCommandLineParser& parser_;
};

// `path` ends in .pdf, in any case.
bool isPdfPath(const QString& path);

}  // namespace painter
