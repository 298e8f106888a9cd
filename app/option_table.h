#pragma once
// The program's options, one row each: the single source of --help, of the
// check that an option goes with the way of running chosen, and of the test
// that the manual page, the completion and the README name every option.
//
// Adding an option: a row in option_table.cpp; a field in the options struct
// of the way of running it belongs to, read in that way's parse function and
// used in its run (app/run_*.cpp; a whole number through wholeNumberOption);
// then data/painter.1 and the README, which tests/desktop/option_names_in_step.sh
// holds to the table. The bash completion takes the names from --help; it
// needs an entry only for an option whose value has words of its own.

#include <QString>
#include <QStringList>

#include <vector>

namespace painter {

// The ways of running, as bits, so a row can name every one it works in.
enum Mode : unsigned {
    kWindowMode = 1u << 0,
    kSingleMode = 1u << 1,    // --name: one picture (or its clip)
    kDescribeMode = 1u << 2,  // --name --describe
    kBatchMode = 1u << 3,     // --names: one picture per line
    kCheckMode = 1u << 4,     // --names --check: the lines checked, nothing painted
    kServeMode = 1u << 5,     // --serve: pictures over HTTP
};

struct OptionSpec {
    QStringList names;  // long name first, then a short one ("output", "o")
    QString valueName;  // empty for a flag
    QString help;
    QString example;        // the arguments after "painter", shown in --help
    unsigned modes = 0;     // the ways of running in which it does something
    bool qtOption = false;  // one of Qt's own window options (-platform, -style, ...), hidden from --help
};

const std::vector<OptionSpec>& commandLineOptions();

}  // namespace painter
