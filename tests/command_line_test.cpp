// The command line: what each combination of arguments asks for, and the
// program run without a window from start to written file.

#include "app/command_line.h"
#include "system/picture_folder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "pdf_tools.h"
#include "program_run.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace painter {
namespace {

// The way of running a request asks for, as the cases name it.
enum class Kind { Window, Single, Batch, Check, Describe, Serve, Help, HelpAll, Version, Invalid };

// Maps the request variant to a Kind by testing its alternatives in order. HelpRequest splits on
// its all flag, and ListOptions splits on its check flag into Check or Batch. Any alternative not
// tested here falls through to Serve. The serve tests below therefore assert Kind::Serve before
// calling std::get<WebServerOptions>.
Kind kindOf(const CommandLineRequest& request) {
    if (const auto* help = std::get_if<HelpRequest>(&request)) return help->all ? Kind::HelpAll : Kind::Help;
    if (const auto* list = std::get_if<ListOptions>(&request)) return list->check ? Kind::Check : Kind::Batch;
    if (std::holds_alternative<UsageError>(request)) return Kind::Invalid;
    if (std::holds_alternative<VersionRequest>(request)) return Kind::Version;
    if (std::holds_alternative<WindowOptions>(request)) return Kind::Window;
    if (std::holds_alternative<SingleOptions>(request)) return Kind::Single;
    if (std::holds_alternative<DescribeOptions>(request)) return Kind::Describe;
    return Kind::Serve;
}

// Gives the parser's message for a UsageError and a null QString for every other alternative. The
// tests stream it after a kind check, so a case that was expected to parse but was refused prints
// the parser's reason.
QString errorOf(const CommandLineRequest& request) {
    const auto* usage = std::get_if<UsageError>(&request);
    return usage ? usage->error : QString();
}

// The fields the cases compare, wherever the way of running keeps them.
QString nameOf(const CommandLineRequest& request) {
    // Only SingleOptions and DescribeOptions carry a name. Every other kind yields an empty
    // QString, which matches a ParseCase that leaves name at its default.
    if (const auto* single = std::get_if<SingleOptions>(&request)) return single->name;
    if (const auto* describe = std::get_if<DescribeOptions>(&request)) return describe->name;
    return {};
}

// SingleOptions and ListOptions both carry an output. For a list, this is the single PDF that all
// cards go into: "ListIntoOnePdf" expects "all.pdf", while "Batch", which uses --output-dir,
// expects it empty.
QString outputOf(const CommandLineRequest& request) {
    if (const auto* single = std::get_if<SingleOptions>(&request)) return single->output;
    if (const auto* list = std::get_if<ListOptions>(&request)) return list->output;
    return {};
}

// Only WindowOptions and SingleOptions carry a folder. The parse test therefore compares this only
// for those two kinds.
QString folderOf(const CommandLineRequest& request) {
    if (const auto* single = std::get_if<SingleOptions>(&request)) return single->folder;
    if (const auto* window = std::get_if<WindowOptions>(&request)) return window->folder;
    return {};
}

// Every field has a default, so each case in the table names only what it checks through
// designated initializers. A folder left out stays a null QString, and the test then expects
// defaultPictureFolder() in its place.
struct ParseCase {
    const char* label = "";
    QStringList arguments = {};  // without the program name
    Kind kind = Kind::Window;
    QString name = {};
    QString output = {};
    QString folder = {};     // null: the default folder
    QString errorPart = {};  // Invalid: a part of the message
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.label; }

// Each ParseCase becomes one test, named after its label by the lambda passed at instantiation.
class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

// The kind is checked first. A refused case stops after its message is checked. Other cases
// compare name and output against the case's values, and compare the folder only where the request
// carries one.
TEST_P(CommandLineParse, TellsWhatTheArgumentsAskFor) {
    const ParseCase& c = GetParam();
    CommandLine commandLine;
    // The program name goes first, as in argv, because parse is handed the whole argument list and
    // not just the options.
    const CommandLineRequest request = commandLine.parse(QStringList{"painter"} + c.arguments);
    EXPECT_EQ(kindOf(request), c.kind) << errorOf(request).toStdString();
    if (c.kind == Kind::Invalid) {
        EXPECT_TRUE(errorOf(request).contains(c.errorPart)) << errorOf(request).toStdString();
        // A UsageError holds only its message, so there are no further fields to compare.
        return;
    }
    EXPECT_EQ(nameOf(request), c.name);
    EXPECT_EQ(outputOf(request), c.output);
    // When the case leaves folder null, the parser must have filled in the default folder. Naming
    // a folder, as "Folder" does with "/tmp/pics", must replace that default.
    if (c.kind == Kind::Window || c.kind == Kind::Single) {
        EXPECT_EQ(folderOf(request), c.folder.isNull() ? defaultPictureFolder() : c.folder);
    }
}

// The last argument turns each label into the test's name. Labels must therefore be unique and
// made only of letters, digits and underscores, which gtest requires of parameter names. Among the
// cases, "HelpShort" shows that -h wins over a following --name. "SingleRejectableName" shows that
// a capital letter still parses as Single, because the name is checked later, when it is painted.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineParse,
    ::testing::Values(
        ParseCase{.label = "Nothing", .kind = Kind::Window},
        ParseCase{
            .label = "Folder", .arguments = {"--folder", "/tmp/pics"}, .kind = Kind::Window, .folder = "/tmp/pics"},
        // Qt's own options belong to the window and are no errors.
        ParseCase{.label = "QtOptions",
                  .arguments = {"-platform", "xcb", "-style", "fusion", "-reverse"},
                  .kind = Kind::Window},
        ParseCase{.label = "Single",
                  .arguments = {"--name", "ana novak", "--output", "a.png"},
                  .kind = Kind::Single,
                  .name = "ana novak",
                  .output = "a.png"},
        ParseCase{.label = "SingleEmptyName",
                  .arguments = {"--output=a.bmp", "--name="},
                  .kind = Kind::Single,
                  .name = "",
                  .output = "a.bmp"},
        ParseCase{.label = "SingleIntoFolder",
                  .arguments = {"--name", "ana", "--folder", "f"},
                  .kind = Kind::Single,
                  .name = "ana",
                  .folder = "f"},
        // The name is checked when the picture is painted, with its reason.
        ParseCase{.label = "SingleRejectableName",
                  .arguments = {"--name", "Ana", "--output", "a.png"},
                  .kind = Kind::Single,
                  .name = "Ana",
                  .output = "a.png"},
        ParseCase{.label = "Help", .arguments = {"--help"}, .kind = Kind::Help},
        ParseCase{.label = "HelpShort", .arguments = {"-h", "--name", "x"}, .kind = Kind::Help},
        ParseCase{.label = "Version", .arguments = {"--version"}, .kind = Kind::Version},
        ParseCase{.label = "HelpAll", .arguments = {"--help-all"}, .kind = Kind::HelpAll},
        ParseCase{
            .label = "Check", .arguments = {"--names", "l", "--check", "--shard", "1/3", "-q"}, .kind = Kind::Check},
        ParseCase{.label = "BatchOptions",
                  .arguments = {"--names", "l", "--output-dir", "o", "--skip-existing", "--manifest", "m.jsonl",
                                "--year", "2030"},
                  .kind = Kind::Batch},
        ParseCase{.label = "StandardOutput",
                  .arguments = {"--name", "ana", "-o", "-", "--format", "bmp"},
                  .kind = Kind::Single,
                  .name = "ana",
                  .output = "-"},
        ParseCase{.label = "OutputDirWithName",
                  .arguments = {"--name", "ana", "--output-dir", "o"},
                  .kind = Kind::Invalid,
                  .errorPart = "--output-dir does nothing with --name"},
        // Without --output the picture goes where the window's save puts it.
        ParseCase{.label = "NameWithoutOutput", .arguments = {"--name", "ana"}, .kind = Kind::Single, .name = "ana"},
        ParseCase{
            .label = "Describe", .arguments = {"--name", "ana", "--describe"}, .kind = Kind::Describe, .name = "ana"},
        ParseCase{.label = "Batch",
                  .arguments = {"--names", "list.txt", "--output-dir", "out", "--format", "PNG", "--jobs", "3"},
                  .kind = Kind::Batch},
        ParseCase{.label = "BatchFromStdin", .arguments = {"--names", "-", "--output-dir", "out"}, .kind = Kind::Batch},
        ParseCase{
            .label = "DescribeWithoutName", .arguments = {"--describe"}, .kind = Kind::Invalid, .errorPart = "--name"},
        ParseCase{.label = "DescribeWithOutput",
                  .arguments = {"--name", "a", "--describe", "--output", "a.png"},
                  .kind = Kind::Invalid,
                  .errorPart = "--output"},
        ParseCase{.label = "NamesWithoutDir",
                  .arguments = {"--names", "list.txt"},
                  .kind = Kind::Invalid,
                  .errorPart = "--output-dir"},
        ParseCase{.label = "DirWithoutNames",
                  .arguments = {"--output-dir", "out"},
                  .kind = Kind::Invalid,
                  .errorPart = "--names"},
        ParseCase{.label = "NameAndNames",
                  .arguments = {"--name", "a", "--names", "l", "--output-dir", "o"},
                  .kind = Kind::Invalid,
                  .errorPart = "exclude"},
        ParseCase{.label = "BadFormat",
                  .arguments = {"--names", "l", "--output-dir", "o", "--format", "gif"},
                  .kind = Kind::Invalid,
                  .errorPart = "gif"},
        ParseCase{.label = "BadJobs",
                  .arguments = {"--names", "l", "--output-dir", "o", "--jobs", "0"},
                  .kind = Kind::Invalid,
                  .errorPart = "--jobs"},
        // Every whole-number option is read by one helper, with one kind of reason.
        ParseCase{.label = "JobsNotANumber",
                  .arguments = {"--names", "l", "--output-dir", "o", "--jobs", "2x"},
                  .kind = Kind::Invalid,
                  .errorPart = "--jobs takes a whole number from 1 to 256, not '2x'"},
        ParseCase{.label = "ServeJobsTooMany",
                  .arguments = {"--serve", "8080", "--jobs", "257"},
                  .kind = Kind::Invalid,
                  .errorPart = "--jobs takes a whole number from 1 to 256, not '257'"},
        ParseCase{.label = "QueueZero",
                  .arguments = {"--serve", "8080", "--queue", "0"},
                  .kind = Kind::Invalid,
                  .errorPart = "--queue takes a whole number from 1 to 100000, not '0'"},
        ParseCase{.label = "YearZero",
                  .arguments = {"--name", "a", "--output", "a.png", "--year", "0"},
                  .kind = Kind::Invalid,
                  .errorPart = "--year takes a year from 1 to 9999, not '0'"},
        ParseCase{
            .label = "JobsWithoutNames", .arguments = {"--jobs", "2"}, .kind = Kind::Invalid, .errorPart = "--names"},
        ParseCase{.label = "OutputWithoutName",
                  .arguments = {"--output", "a.png"},
                  .kind = Kind::Invalid,
                  .errorPart = "--name"},
        ParseCase{.label = "EmptyOutput",
                  .arguments = {"--name", "ana", "--output", ""},
                  .kind = Kind::Invalid,
                  .errorPart = "--output"},
        ParseCase{
            .label = "EmptyFolder", .arguments = {"--folder", ""}, .kind = Kind::Invalid, .errorPart = "--folder"},
        ParseCase{.label = "MissingValue", .arguments = {"--name"}, .kind = Kind::Invalid, .errorPart = "name"},
        ParseCase{
            .label = "UnknownOption", .arguments = {"--colour", "red"}, .kind = Kind::Invalid, .errorPart = "colour"},
        ParseCase{.label = "StrayArgument", .arguments = {"ana"}, .kind = Kind::Invalid, .errorPart = "'ana'"},
        ParseCase{.label = "Serve",
                  .arguments = {"--serve", "8080", "--jobs", "3", "--queue", "9", "--quiet"},
                  .kind = Kind::Serve},
        ParseCase{.label = "ServeAlone", .arguments = {"--serve"}, .kind = Kind::Serve},
        ParseCase{.label = "ServeAloneBeforeAnOption", .arguments = {"--serve", "--quiet"}, .kind = Kind::Serve},
        ParseCase{.label = "ServeWithName",
                  .arguments = {"--serve", "8080", "--name", "ana"},
                  .kind = Kind::Invalid,
                  .errorPart = "--serve"},
        ParseCase{.label = "ServeBadPort",
                  .arguments = {"--serve", "70000"},
                  .kind = Kind::Invalid,
                  .errorPart = "0 to 65535"},
        ParseCase{
            .label = "ServeNoHost", .arguments = {"--serve", ":8080"}, .kind = Kind::Invalid, .errorPart = "host"},
        ParseCase{.label = "ServeBadJobs",
                  .arguments = {"--serve", "8080", "--jobs", "0"},
                  .kind = Kind::Invalid,
                  .errorPart = "--jobs"},
        ParseCase{.label = "ServeBadQueue",
                  .arguments = {"--serve", "8080", "--queue", "x"},
                  .kind = Kind::Invalid,
                  .errorPart = "--queue"},
        ParseCase{.label = "QuietAlone", .arguments = {"--quiet"}, .kind = Kind::Invalid, .errorPart = "--serve"},
        // Printable outputs.
        ParseCase{.label = "CardPdf",
                  .arguments = {"--name", "ana", "--output", "a.pdf", "--page", "A5", "--cards-per-page", "2"},
                  .kind = Kind::Single,
                  .name = "ana",
                  .output = "a.pdf"},
        ParseCase{.label = "ListIntoOnePdf",
                  .arguments = {"--names", "l", "--output", "all.pdf"},
                  .kind = Kind::Batch,
                  .output = "all.pdf"},
        ParseCase{.label = "SheetOnly", .arguments = {"--names", "l", "--sheet", "s.png"}, .kind = Kind::Batch},
        ParseCase{.label = "PdfPerName",
                  .arguments = {"--names", "l", "--output-dir", "o", "--format", "pdf", "--page", "letter"},
                  .kind = Kind::Batch},
        ParseCase{.label = "Scaled",
                  .arguments = {"--name", "ana", "--output", "a.png", "--scale", "8"},
                  .kind = Kind::Single,
                  .name = "ana",
                  .output = "a.png"},
        ParseCase{.label = "ScaledBatch",
                  .arguments = {"--names", "l", "--output-dir", "o", "--scale", "2"},
                  .kind = Kind::Batch},
        ParseCase{.label = "ListIntoPng",
                  .arguments = {"--names", "l", "--output", "all.png"},
                  .kind = Kind::Invalid,
                  .errorPart = ".pdf"},
        ParseCase{.label = "OutputAndDir",
                  .arguments = {"--names", "l", "--output", "a.pdf", "--output-dir", "o"},
                  .kind = Kind::Invalid,
                  .errorPart = "exclude"},
        ParseCase{.label = "PageWithoutPdf",
                  .arguments = {"--name", "ana", "--output", "a.png", "--page", "a4"},
                  .kind = Kind::Invalid,
                  .errorPart = "--page"},
        ParseCase{.label = "UnknownPage",
                  .arguments = {"--name", "ana", "--output", "a.pdf", "--page", "a3"},
                  .kind = Kind::Invalid,
                  .errorPart = "'a3'"},
        ParseCase{.label = "FourCardsOnA6",
                  .arguments = {"--name", "ana", "--output", "a.pdf", "--page", "a6", "--cards-per-page", "4"},
                  .kind = Kind::Invalid,
                  .errorPart = "57 \u00d7 43 mm, too small"},
        ParseCase{.label = "ThreeCardsPerPage",
                  .arguments = {"--name", "ana", "--output", "a.pdf", "--cards-per-page", "3"},
                  .kind = Kind::Invalid,
                  .errorPart = "1, 2 or 4"},
        ParseCase{.label = "SheetWithoutNames",
                  .arguments = {"--name", "ana", "--sheet", "s.png"},
                  .kind = Kind::Invalid,
                  .errorPart = "--names"},
        ParseCase{.label = "SheetAsGif",
                  .arguments = {"--names", "l", "--sheet", "s.gif"},
                  .kind = Kind::Invalid,
                  .errorPart = "s.gif"},
        ParseCase{.label = "ScaleNine",
                  .arguments = {"--name", "ana", "--output", "a.png", "--scale", "9"},
                  .kind = Kind::Invalid,
                  .errorPart = "1 to 8"},
        ParseCase{.label = "ScaleHalf",
                  .arguments = {"--name", "ana", "--output", "a.png", "--scale", "1.5"},
                  .kind = Kind::Invalid,
                  .errorPart = "1 to 8"},
        ParseCase{.label = "ScalePdf",
                  .arguments = {"--name", "ana", "--output", "a.pdf", "--scale", "2"},
                  .kind = Kind::Invalid,
                  .errorPart = "--scale"},
        ParseCase{.label = "ScaleIntoSaveFolder",
                  .arguments = {"--name", "ana", "--scale", "2"},
                  .kind = Kind::Invalid,
                  .errorPart = "--scale"}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- the program

TEST(ServeAddress, HostAndPortOfTheArgument) {
    // host set to nullptr marks an address that must be refused. For those entries, reason is a
    // fragment the message must contain and port is not read.
    struct Case {
        const char* text;
        const char* host;  // nullptr: refused
        int port;
        const char* reason = nullptr;  // refused: a part of the message
    };
    const Case cases[] = {
        {"8080", "127.0.0.1", 8080},
        {"0", "127.0.0.1", 0},
        {"0.0.0.0:80", "0.0.0.0", 80},
        {"[::1]:8080", "::1", 8080},
        {"localhost:1", "localhost", 1},
        {"::1:8080", nullptr, 0, "needs a host before the ':' in '::1:8080'"},
        {"[::1]8080", nullptr, 0, "an IPv6 address is written [ADDRESS]:PORT, not '[::1]8080'"},
        {"ana", nullptr, 0, "with a port from 0 to 65535, not 'ana'"},
        {"+80", nullptr, 0, "with a port from 0 to 65535, not '+80'"},
        {"-1", nullptr, 0, "Unknown option '1'"},  // taken for short options
        {"", nullptr, 0, "with a port from 0 to 65535, not ''"},
        {":80", nullptr, 0, "needs a host before the ':' in ':80'"},
    };
    // One CommandLine parses every case in turn. Each parse must therefore give the same result
    // whatever was parsed before it.
    CommandLine commandLine;
    for (const Case& c : cases) {
        const CommandLineRequest r = commandLine.parse({"painter", "--serve", QString::fromLatin1(c.text)});
        // A refused address must come back as Invalid carrying its reason. The serve fields are
        // then skipped for that case.
        if (!c.host) {
            EXPECT_EQ(kindOf(r), Kind::Invalid) << c.text;
            EXPECT_TRUE(errorOf(r).contains(QString::fromLatin1(c.reason))) << c.text << ": " << errorOf(r).toStdString();
            continue;
        }
        // ASSERT rather than EXPECT, so that a wrong kind ends the case before std::get runs.
        // std::get throws std::bad_variant_access when the variant holds another alternative.
        ASSERT_EQ(kindOf(r), Kind::Serve) << c.text << ": " << errorOf(r).toStdString();
        EXPECT_EQ(std::get<WebServerOptions>(r).address.host, QString::fromLatin1(c.host)) << c.text;
        EXPECT_EQ(std::get<WebServerOptions>(r).address.port, c.port) << c.text;
    }
    // Without an address, alone or before another option: the usual one.
    for (const QStringList& arguments : {QStringList{"painter", "--serve"}, {"painter", "--serve", "-q"}}) {
        const CommandLineRequest r = commandLine.parse(arguments);
        ASSERT_EQ(kindOf(r), Kind::Serve) << errorOf(r).toStdString();
        EXPECT_EQ(std::get<WebServerOptions>(r).address.host, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(std::get<WebServerOptions>(r).address.port, 8080);
    }
}

TEST(ServeLimits, EachTakesItsRangeAndKeepsItsDefaultWhenLeftOut) {
    // field is a pointer to an int member of WebServerOptions. One loop can therefore set, read
    // and compare any of the limits through .* without code for each option.
    struct Case {
        const char* option;
        int WebServerOptions::*field;
        int low, high;
    };
    // Each limit comes with its accepted range. --cache alone accepts 0, and the two timeouts stop
    // at 3600 while the other counts go up to 1000000.
    const Case cases[] = {
        {"--connections", &WebServerOptions::connections, 1, 1000000},
        {"--per-client", &WebServerOptions::perClient, 1, 1000000},
        {"--header-timeout", &WebServerOptions::headerTimeout, 1, 3600},
        {"--idle-timeout", &WebServerOptions::idleTimeout, 1, 3600},
        {"--cache", &WebServerOptions::cacheMiB, 0, 1048576},
    };
    CommandLine commandLine;
    // A default-constructed WebServerOptions supplies the values that every limit not named on the
    // command line must keep.
    const WebServerOptions defaults;
    for (const Case& c : cases) {
        const QString option = QString::fromLatin1(c.option);
        // Both ends of the range must be accepted exactly as given. "--serve 0" comes first so
        // that the option follows a valid address.
        for (int value : {c.low, c.high}) {
            const CommandLineRequest r = commandLine.parse({"painter", "--serve", "0", option, QString::number(value)});
            ASSERT_EQ(kindOf(r), Kind::Serve) << c.option << " " << value << ": " << errorOf(r).toStdString();
            EXPECT_EQ(std::get<WebServerOptions>(r).*c.field, value) << c.option;
            // Setting one limit must leave every other limit at its default. This catches an
            // option that writes into the wrong field.
            for (const Case& other : cases) {
                if (other.field == c.field) continue;
                EXPECT_EQ(std::get<WebServerOptions>(r).*other.field, defaults.*other.field) << c.option;
            }
        }
        // One below the low end, one above the high end, and a non-number must each be refused,
        // with a message that names the option. For --cache, for example, this means -1, 1048577
        // and "x".
        for (const QString& bad : {QString::number(c.low - 1), QString::number(c.high + 1), QStringLiteral("x")}) {
            const CommandLineRequest r = commandLine.parse({"painter", "--serve", "0", option, bad});
            EXPECT_EQ(kindOf(r), Kind::Invalid) << c.option << " " << bad.toStdString();
            EXPECT_TRUE(errorOf(r).contains(option)) << errorOf(r).toStdString();
        }
        // Only with --serve.
        EXPECT_EQ(kindOf(commandLine.parse({"painter", "--names", "l", "--output-dir", "o", option, "5"})), Kind::Invalid)
            << c.option;
    }
}

// runPainterProgram runs the built program and returns its exit code together with its standard
// output and error text. The picture must come out at 700 × 525.
TEST(PainterProgram, PaintsOneNameIntoTheFileWithoutADisplay) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("ana.png");
    const ProgramRun run = runPainterProgram({"--name", "ana novak", "--output", file});
    ASSERT_EQ(run.exitCode, kExitOk) << run.err.toStdString();
    const QImage picture(file);
    EXPECT_EQ(picture.size(), QSize(700, 525));
    // The same name paints the same picture, whenever it is painted.
    const QString again = dir.filePath("again.png");
    ASSERT_EQ(runPainterProgram({"--name", "ana novak", "--output", again}).exitCode, kExitOk);
    // QImage equality compares the pixels. Two separate runs giving equal images shows that
    // nothing other than the name changes the picture.
    EXPECT_EQ(QImage(again), picture);
}

// reasonPart is held as UTF-8 bytes and converted with fromUtf8 where it is searched for.
struct RefusalCase {
    const char* label;
    QString name;
    const char* reasonPart;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.label; }

class PainterProgramRefuses : public ::testing::TestWithParam<RefusalCase> {};

// A refused name must end with the usage exit code and its reason on standard error. No file may
// exist at the output path, so the name is refused before anything is written.
TEST_P(PainterProgramRefuses, ARejectedNameWithItsReasonAndWritesNothing) {
    const RefusalCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("x.png");
    const ProgramRun run = runPainterProgram({"--name", c.name, "--output", file});
    EXPECT_EQ(run.exitCode, kExitUsage);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.reasonPart))) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(file));
}

// Positions count from 1. "Ana" fails at position 1 on the capital, and "ana2" fails at position 4
// on the digit. 101 copies of 'a' is one more than the 100 allowed.
INSTANTIATE_TEST_SUITE_P(Names, PainterProgramRefuses,
                         ::testing::Values(RefusalCase{"Capital", "Ana", "'A' at position 1"},
                                           RefusalCase{"Digit", "ana2", "'2' at position 4"},
                                           RefusalCase{"Diacritic", QString::fromUtf8("čaba"), "position 1"},
                                           RefusalCase{"TooLong", QString(101, 'a'), "more than 100"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Provoked by an output path inside a folder that does not exist.
TEST(PainterProgram, AFileThatCannotBeWrittenIsAFailure) {
    // The parent folder "missing" is never created. Writing into it must give kExitFailure, not
    // kExitUsage, because the arguments themselves are valid. The message must name the file.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("missing/ana.png");
    const ProgramRun run = runPainterProgram({"--name", "ana", "--output", file});
    EXPECT_EQ(run.exitCode, kExitFailure);
    EXPECT_TRUE(run.err.contains(file)) << run.err.toStdString();
}

// The version line is compared with "painter " PAINTER_VERSION. This relies on PAINTER_VERSION
// expanding to a string literal, so that the two adjacent literals join into one.
TEST(PainterProgram, HelpAndVersionNeedNoDisplay) {
    const ProgramRun help = runPainterProgram({"--help"});
    EXPECT_EQ(help.exitCode, kExitOk);
    EXPECT_TRUE(help.out.contains("--name <name>"));
    EXPECT_TRUE(help.out.contains("--folder <dir>"));
    const ProgramRun version = runPainterProgram({"--version"});
    EXPECT_EQ(version.exitCode, kExitOk);
    EXPECT_EQ(version.out.trimmed(), QStringLiteral("painter " PAINTER_VERSION));
    // An unknown option is a usage error, and the message must name it.
    const ProgramRun wrong = runPainterProgram({"--bogus"});
    EXPECT_EQ(wrong.exitCode, kExitUsage);
    EXPECT_TRUE(wrong.err.contains("bogus"));
}

}  // namespace
}  // namespace painter

namespace painter {
namespace {

// Without --output, the picture goes into --folder as a single BMP whose name matches T followed
// by 14 digits. Standard output must print that file's path in the platform's native separators.
TEST(PainterProgram, NameWithoutOutputIsSavedLikeTheWindowSavesIt) {
    QTemporaryDir dir;
    // The "pics" folder does not exist before the run. Finding exactly one file in it shows that
    // the program makes the folder itself.
    const ProgramRun run = runPainterProgram({"--name", "ana", "--folder", dir.filePath("pics")});
    ASSERT_EQ(run.exitCode, kExitOk) << run.err.toStdString();
    const QStringList files = QDir(dir.filePath("pics")).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression("^T\\d{14}\\.bmp$").match(files[0]).hasMatch()) << files[0].toStdString();
    EXPECT_EQ(run.out.trimmed(), QDir::toNativeSeparators(dir.filePath("pics/" + files[0])));
}

TEST(PainterProgram, BatchPaintsTheGoodLinesAndReportsTheOthers) {
    QTemporaryDir dir;
    QFile list(dir.filePath("names.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // The list ends with a second "ana", which must be saved as ana-2.png and not overwrite
    // ana.png.
    list.write("ana\n\nAna Novak\nbor\n" + QByteArray(101, 'z') + "\nana\n");
    list.close();
    QDir().mkpath(dir.filePath("out"));
    const ProgramRun run =
        runPainterProgram({"--names", list.fileName(), "--output-dir", dir.filePath("out"), "--format", "png"});
    EXPECT_EQ(run.exitCode, kExitFailure);
    EXPECT_TRUE(run.err.contains("line 3: only blanks and a\u2013z: found 'A' at position 1")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("line 5: more than 100 characters")) << run.err.toStdString();
    // The progress counter's total is 3, the number of paintable names, not the five read.
    EXPECT_TRUE(run.err.contains("painted 3 of 5 names")) << run.err.toStdString();
    // Not a terminal: plain progress lines, one a picture.
    EXPECT_EQ(run.err.count(QRegularExpression("^\\[\\d/3\\] ", QRegularExpression::MultilineOption)), 3);
    // The listing is sorted by name, and '-' sorts before '.', so "ana-2.png" comes before
    // "ana.png".
    EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files), (QStringList{"ana-2.png", "ana.png", "bor.png"}));
}

TEST(PainterProgram, BatchReadsStandardInput) {
    QTemporaryDir dir;
    const ProgramRun run =
        runPainterProgram({"--names", "-", "--output-dir", dir.path(), "--jobs", "1"}, "eva\r\n\r\n");
    EXPECT_EQ(run.exitCode, kExitOk) << run.err.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"eva.png"});
}

// Provoked with /proc, which takes no new files even from root, and with a
// folder that cannot be made because a plain file stands in its way: both are
// found before anything is painted.
TEST(PainterProgram, BatchOutputFolderProblemsStopItBeforePainting) {
    // An empty plain file named "plain" is made first. "plain/cards" then cannot be created,
    // because a file stands where its parent folder would be.
    QTemporaryDir dir;
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // For each folder, the run must fail with the folder named in the message. The "[1/1]"
    // progress line must be absent, because the folder is checked before the single name is
    // painted.
    for (const QString& folder : {QStringLiteral("/proc"), dir.filePath("plain/cards")}) {
        const ProgramRun run = runPainterProgram({"--names", "-", "--output-dir", folder}, "ana\n");
        EXPECT_EQ(run.exitCode, kExitFailure);
        EXPECT_TRUE(run.err.contains(folder)) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("[1/1]")) << "nothing was painted";
    }
}

// --describe prints a JSON object for the name. The seed must equal the fixed value given here,
// while the other keys are only checked to be present. A refused name must still give the usage
// exit code.
TEST(PainterProgram, DescribePrintsWhatTheNameDecides) {
    const ProgramRun run = runPainterProgram({"--name", "ana novak", "--describe"});
    ASSERT_EQ(run.exitCode, kExitOk) << run.err.toStdString();
    // If the output is not valid JSON, fromJson returns a null document whose object() is empty.
    // That failure then shows up as every key being missing.
    const QJsonObject d = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(d["seed"].toInt(), 4405285);
    for (const char* key :
         {"tip1", "tip2", "tip3", "pozic0", "fi0", "r0", "fak1", "fak2", "fak3", "nac", "rr", "draws", "triangle"})
        EXPECT_TRUE(d.contains(QLatin1String(key))) << key;
    EXPECT_EQ(runPainterProgram({"--name", "Ana", "--describe"}).exitCode, kExitUsage);
}

}  // namespace
}  // namespace painter

namespace painter {
namespace {

// A desktop that asks for X11 (QT_QPA_PLATFORM=xcb) must not matter without a
// window: the X11 plugin reads --name as its own option and no display exists.
TEST(PainterProgram, WindowPlatformOfTheDesktopDoesNotReachHeadlessRuns) {
    // QProcess is used here instead of runPainterProgram, so that the child gets an environment
    // with DISPLAY removed and QT_QPA_PLATFORM forced to xcb.
    QTemporaryDir dir;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    process.setProcessEnvironment(environment);
    // PAINTER_EXECUTABLE is used as a string literal naming the program to start.
    // waitForFinished(-1) waits with no time limit.
    process.start(QStringLiteral(PAINTER_EXECUTABLE), {"--name", "ana", "--output", dir.filePath("a.bmp")});
    ASSERT_TRUE(process.waitForFinished(-1));
    EXPECT_EQ(process.exitCode(), kExitOk) << process.readAllStandardError().toStdString();
    EXPECT_EQ(QImage(dir.filePath("a.bmp")).size(), QSize(700, 525));
}

}  // namespace
}  // namespace painter

namespace painter {
namespace {

using testing::pdfImages;
using testing::pdfInfo;

// The card of a name holds exactly the pixels of that name's bitmap; an
// enlarged picture is the same picture in blocks.
TEST(PainterProgram, CardPdfAndEnlargedPictureHoldTheBitmapsPixels) {
    // The same name is painted three times: as a BMP, as a card PDF on A5, and as a PNG enlarged
    // four times. All three must succeed before anything is compared.
    QTemporaryDir dir;
    const QString bmp = dir.filePath("ana.bmp"), pdf = dir.filePath("ana.pdf"), big = dir.filePath("big.png");
    for (const QStringList& args : {QStringList{"--output", bmp}, QStringList{"--output", pdf, "--page", "a5"},
                                    QStringList{"--output", big, "--scale", "4"}}) {
        const ProgramRun run = runPainterProgram(QStringList{"--name", "ana novak"} + args);
        ASSERT_EQ(run.exitCode, kExitOk) << run.err.toStdString();
    }
    // Both the BMP and the enlarged PNG are converted to RGB888, so that every comparison meets
    // images in a single pixel format.
    const QImage picture = QImage(bmp).convertToFormat(QImage::Format_RGB888);
    const QList<QImage> images = pdfImages(pdf);
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0], picture);
    EXPECT_TRUE(pdfInfo(pdf).contains(QRegularExpression("Page size:\\s+595 x 420 pts")));  // A5 landscape
    const QImage enlarged = QImage(big).convertToFormat(QImage::Format_RGB888);
    // Scale 4 turns 700 × 525 into 2800 × 2100.
    ASSERT_EQ(enlarged.size(), QSize(2800, 2100));
    // Fast scaling takes one pixel from each 4 × 4 block. The corner check on the next line covers
    // the far edge of the last block, which that sample may not reach.
    EXPECT_EQ(enlarged.scaled(700, 525, Qt::IgnoreAspectRatio, Qt::FastTransformation), picture);
    EXPECT_EQ(enlarged.pixel(2799, 2099), picture.pixel(699, 524));
}

// The list is eva, Ana, bor, cene, ana, ana. Ana is refused, so five cards are painted at four per
// page, which fills two pages. The sheet holds five thumbnails.
TEST(PainterProgram, AListIntoOnePdfInOrderWithASheet) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("razred.pdf"), sheet = dir.filePath("razred.png");
    const ProgramRun run =
        runPainterProgram({"--names", "-", "--output", pdf, "--page", "a4", "--cards-per-page", "4", "--sheet", sheet},
                          "eva\nAna\nbor\ncene\nana\nana\n");
    EXPECT_EQ(run.exitCode, kExitFailure) << "line 2 is refused";
    EXPECT_TRUE(run.err.contains("line 2: only blanks and a\u2013z")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("painted 5 of 6 names")) << run.err.toStdString();

    const QList<QImage> images = pdfImages(pdf);
    ASSERT_EQ(images.size(), 5) << "a name that comes again is a card again";
    // Cards keep the list's order with refused names left out. Cards 0 to 3 are checked against
    // single-name BMPs, and the fifth card, the repeated ana, is not compared.
    for (const auto& [k, name] :
         std::initializer_list<std::pair<int, const char*>>{{0, "eva"}, {1, "bor"}, {2, "cene"}, {3, "ana"}}) {
        const QString one = dir.filePath(QStringLiteral("%1.bmp").arg(k));
        ASSERT_EQ(runPainterProgram({"--name", name, "--output", one}).exitCode, kExitOk);
        EXPECT_EQ(images[k], QImage(one).convertToFormat(QImage::Format_RGB888)) << name;
    }
    const QString info = pdfInfo(pdf);
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
    // The PDF must carry a title containing at least one non-blank character.
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+\\S"))) << info.toStdString();
    // Five thumbnails in a 3 x 2 grid.
    EXPECT_EQ(QImage(sheet).size(), QSize(3 * 160, 2 * 143));
}

// Each name gets its own PDF in the folder. The blank in "ana novak" becomes '-' in the file name,
// and each PDF holds one image.
TEST(PainterProgram, APdfPerNameIntoTheFolder) {
    QTemporaryDir dir;
    const ProgramRun run =
        runPainterProgram({"--names", "-", "--output-dir", dir.path(), "--format", "pdf"}, "eva\nana novak\n");
    ASSERT_EQ(run.exitCode, kExitOk) << run.err.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"ana-novak.pdf", "eva.pdf"}));
    EXPECT_EQ(pdfImages(dir.filePath("eva.pdf")).size(), 1);
}

// Provoked with outputs in a folder that does not exist: found before any
// picture is painted, and no file is made.
TEST(PainterProgram, PrintableOutputsIntoAMissingFolderFailBeforePainting) {
    // Four outputs into the same missing folder: a card PDF, an enlarged PNG, a list PDF and a
    // sheet. Each run must fail, name the folder, and show no "[1/1]" progress line.
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing");
    for (const QStringList& args : {QStringList{"--name", "ana", "--output", missing + "/a.pdf"},
                                    QStringList{"--name", "ana", "--output", missing + "/a.png", "--scale", "2"},
                                    QStringList{"--names", "-", "--output", missing + "/a.pdf"},
                                    QStringList{"--names", "-", "--sheet", missing + "/s.png"}}) {
        const ProgramRun run = runPainterProgram(args, "ana\n");
        EXPECT_EQ(run.exitCode, kExitFailure) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(missing)) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("[1/1]")) << "nothing was painted";
    }
    // AllEntries also lists folders. An empty listing therefore shows that no file was written and
    // that "missing" was not created either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
}

// Several cards a page go on paper they fit: A4 unless --page says otherwise;
// paper too small for them is refused before anything is painted.
struct PaperCase {
    // pageSize is the width × height text that pdfinfo prints, in points. A null pageSize marks a
    // combination that must be refused.
    const char* label;
    QStringList arguments;  // after --name ana --output <file.pdf>
    const char* pageSize;   // pdfinfo's, in points; null: refused
};

void PrintTo(const PaperCase& c, std::ostream* os) { *os << c.label; }

class CardPaper : public ::testing::TestWithParam<PaperCase> {};

// A refused combination must give the usage exit code and a message saying the paper is too small
// and pointing to --page. No PDF may be written. Otherwise the page size that pdfinfo reports must
// match.
TEST_P(CardPaper, IsOneTheCardsFitOrTheReasonWhyNot) {
    const PaperCase& c = GetParam();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("cards.pdf");
    const ProgramRun run = runPainterProgram(QStringList{"--name", "ana", "--output", pdf} + c.arguments);
    if (!c.pageSize) {
        EXPECT_EQ(run.exitCode, kExitUsage);
        EXPECT_TRUE(run.err.contains("too small to print well")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("--page")) << "says what to change: " << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pdf));
        return;
    }
    ASSERT_EQ(run.exitCode, kExitOk) << run.err.toStdString();
    const QString info = pdfInfo(pdf);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+%1 pts").arg(c.pageSize))))
        << info.toStdString();
}

// Orientation follows the card count. One card goes on landscape A6 (420 × 297). Two cards without
// --page go on portrait A4 (595 × 842). Four cards without --page go on landscape A4 (842 × 595).
INSTANTIATE_TEST_SUITE_P(
    Cards, CardPaper,
    ::testing::Values(PaperCase{"OneIsA6", {}, "420 x 297"},
                      PaperCase{"FourWithoutPageAreA4", {"--cards-per-page", "4"}, "842 x 595"},
                      PaperCase{"TwoWithoutPageAreA4", {"--cards-per-page", "2"}, "595 x 842"},
                      PaperCase{"FourOnLetter", {"--page", "letter", "--cards-per-page", "4"}, "792 x 612"},
                      PaperCase{"FourOnA5", {"--page", "a5", "--cards-per-page", "4"}, "595 x 420"},
                      PaperCase{"TwoOnA6", {"--page", "a6", "--cards-per-page", "2"}, "297 x 420"},
                      // 57 x 43 mm cards.
                      PaperCase{"FourOnA6Refused", {"--page", "a6", "--cards-per-page", "4"}, nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

// Provoked with names that begin or end with a blank: painted as they stand,
// and said so, whichever output the list goes to.
TEST(PainterProgram, OuterBlanksAreWarnedOfInEveryOutputOfAList) {
    // Every output a list can go to, alone or combined, including --check, which writes nothing.
    // The same warnings must appear for each of them.
    const QList<QStringList> outputs = {{"--output", "cards.pdf"},
                                        {"--sheet", "sheet.pdf"},
                                        {"--output", "cards.pdf", "--sheet", "sheet.pdf"},
                                        {"--output-dir", "."},
                                        {"--check"}};
    for (const QStringList& output : outputs) {
        SCOPED_TRACE(output.join(' ').toStdString());
        QTemporaryDir dir;
        QStringList arguments = {"--names", "-", "-q"};
        // Only the .pdf file names and "." are turned into paths inside the temporary folder.
        // Option words and --check pass through unchanged.
        for (const QString& a : output) arguments << (a.endsWith(".pdf") || a == "." ? dir.filePath(a) : a);
        const ProgramRun run = runPainterProgram(arguments, " ana\neva zupancic \nbor\n");
        EXPECT_EQ(run.exitCode, kExitOk) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("line 1: leading or trailing blanks are part of the name ' ana'"))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("line 2: leading or trailing blanks are part of the name 'eva zupancic '"))
            << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("line 3:")) << run.err.toStdString();
        // Painted all the same: three cards, three names on the sheet.
        if (output.contains("cards.pdf")) {
            EXPECT_EQ(pdfImages(dir.filePath("cards.pdf")).size(), 3);
        }
        if (output.contains("sheet.pdf")) {
            const QString text = testing::pdfText(dir.filePath("sheet.pdf"));
            for (const char* name : {"ana", "eva zupancic", "bor"}) EXPECT_TRUE(text.contains(name)) << name;
        }
    }
}

// Provoked with a list whose only name is refused: no empty document, no
// empty sheet.
TEST(PainterProgram, AListWithoutAPaintableNameWritesNoDocument) {
    // The only name is refused and the other line is blank. The run must fail and say nothing was
    // written, and the folder must stay empty of both the PDF and the sheet.
    QTemporaryDir dir;
    const ProgramRun run = runPainterProgram(
        {"--names", "-", "--output", dir.filePath("a.pdf"), "--sheet", dir.filePath("s.png")}, "Ana\n\n");
    EXPECT_EQ(run.exitCode, kExitFailure);
    EXPECT_TRUE(run.err.contains("line 1: only blanks")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("nothing written")) << run.err.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});
}

}  // namespace
}  // namespace painter
