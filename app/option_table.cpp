/*
 * Builds, once, the table of every command-line option: each row holds its names, value name, help
 * text, example and the ways of running it belongs to, as Mode bits. Most rows are written out in
 * full. The web service's limits are generated from one pattern, with defaults read from a default
 * WebServerOptions. Qt's own window options are appended as hidden rows so that the early parse
 * does not refuse them.
 */
#include "app/option_table.h"

#include "system/picture_folder.h"
#include "web/web_server.h"

#include <QDir>

#include <tuple>

namespace painter {

// Returns the same vector on every call; the reference stays valid until the program ends, since
// it names a function-local static.
const std::vector<OptionSpec>& commandLineOptions() {
    // The lambda runs once, on the first call, and C++ makes that first initialization safe even
    // if several threads call at once; the help for --folder therefore shows
    // defaultPictureFolder() as it was at that first call.
    static const std::vector<OptionSpec> options = [] {
        // Each row fills OptionSpec in order: names (long first), value name (an empty string for
        // a flag such as describe or check), help, example, and the OR of the Mode bits in which
        // the option does something; qtOption is left false. An option that works in several ways,
        // like --quiet in batch, check and serve, lists each bit. The example holds only the
        // arguments after the program's name, as in --name "ana novak" --output ana.png.
        std::vector<OptionSpec> o = {
            {{"name"},
             "name",
             "Paint the picture of <name> without opening the window, into --output or, without it, into the save "
             "folder as the window saves it (a taken file name gets -2, -3, ...).",
             "--name \"ana novak\" --output ana.png",
             kSingleMode | kDescribeMode},
            {{"output", "o"},
             "file",
             "With --name: the file the picture is written to, .bmp (24-bit), .png or .pdf (a print-ready card) by "
             "its extension; - writes it to standard output (PNG unless --format says otherwise); a device or named "
             "pipe is written into, never replaced. With --names: one .pdf document of every card.",
             "--name \"ana novak\" -o - | display",
             kSingleMode | kBatchMode},
            {{"format"},
             "format",
             "bmp, png or pdf; mp4 or webp for clips. With --names the format of every picture or clip (default "
             "png); with --name the format of --output -, of --timelapse - or of the save folder's file.",
             "--names razred.txt --output-dir slike --format bmp",
             kSingleMode | kBatchMode},
            {{"timelapse"},
             "file",
             "With --name: a clip of the picture being painted (the rows, the ornaments, the greeting, the "
             "finished picture held at the end), .mp4 (H.264 video) or .webp (animated picture) by its "
             "extension; - writes it to standard output (MP4 unless --format webp).",
             "--name \"ana novak\" --timelapse ana.mp4",
             kSingleMode},
            {{"seconds"},
             "s",
             "The length of a clip (--timelapse, or --names with --format mp4 or webp), 2 to 30 seconds "
             "(default 6).",
             "--name \"ana novak\" --timelapse ana.webp --seconds 10",
             kSingleMode | kBatchMode},
            {{"folder"},
             "dir",
             QStringLiteral("Folder in which the window and --name without --output save pictures (default: %1).")
                 .arg(QDir::toNativeSeparators(defaultPictureFolder())),
             "--folder ~/voscilnice",
             kWindowMode | kSingleMode},
            {{"year"},
             "year",
             "The year the greeting wishes luck in, 1 to 9999 (default 2011).",
             "--name \"ana novak\" --year 2027 -o ana.png",
             kWindowMode | kSingleMode | kBatchMode},
            {{"describe"},
             "",
             "With --name: print as JSON what the name decides (seed, formulas, brush mode, random draws, "
             "ornament triangle).",
             "--name \"ana novak\" --describe",
             kDescribeMode},
            {{"names"},
             "file",
             "Paint one picture per line of <file> (UTF-8; - reads standard input; blank lines are skipped), named "
             "after the name; at most 64 MiB and 1000000 lines. Every line and every output is checked before the "
             "first picture. Needs --output-dir.",
             "--names razred.txt --output-dir voscilnice",
             kBatchMode | kCheckMode},
            {{"output-dir"},
             "dir",
             "With --names: the folder the pictures go to; made when it is missing.",
             "--names - --output-dir /tmp/slike < imena.txt",
             kBatchMode},
            {{"check"},
             "",
             "With --names: only check every line and report the refused ones; paints nothing (exit 1 if any line "
             "is refused).",
             "--names razred.txt --check",
             kCheckMode},
            {{"jobs"},
             "n",
             "With --names: pictures painted at once (default: one per core).",
             "--names razred.txt --output-dir slike --jobs 1",
             kBatchMode | kServeMode},
            {{"skip-existing"},
             "",
             "With --names: keep a picture that is already there and complete (resumes an interrupted batch).",
             "--names razred.txt --output-dir slike --skip-existing",
             kBatchMode},
            {{"no-clobber"},
             "",
             "With --names: never replace a file; a line whose file exists is refused.",
             "--names razred.txt --output-dir slike --no-clobber",
             kBatchMode},
            {{"manifest"},
             "file",
             "With --names: write what became of every line (line, name, file, brush mode, status) to <file>, "
             "CSV (.csv) or JSON lines (.jsonl).",
             "--names razred.txt --output-dir slike --manifest slike.csv",
             kBatchMode},
            {{"shard"},
             "k/n",
             "With --names: only the lines whose number is k modulo n (0 <= k < n), named as in the whole batch, "
             "so n runs share one list.",
             "--names razred.txt --output-dir slike --shard 0/4",
             kBatchMode | kCheckMode},
            {{"quiet", "q"},
             "",
             "With --names: no progress, only refusals and the summary. With --serve: no line per request.",
             "--names razred.txt --output-dir slike -q",
             kBatchMode | kCheckMode | kServeMode},
            {{"page"},
             "paper",
             "With a .pdf output: the paper, a6, a5, a4 or letter (default a6 for one card a page, a4 for more).",
             "--name \"ana novak\" --output ana.pdf --page a5",
             kSingleMode | kBatchMode},
            {{"cards-per-page"},
             "n",
             "With a .pdf output: 1 (default), 2 or 4 cards on a page, with cut marks between them; on a4 unless --page "
             "says otherwise.",
             "--names razred.txt --output razred.pdf --page a4 --cards-per-page 4",
             kSingleMode | kBatchMode},
            {{"sheet"},
             "file",
             "With --names: a contact sheet of every picture with its name, .png, .bmp or .pdf.",
             "--names razred.txt --sheet razred.png",
             kBatchMode},
            {{"scale"},
             "n",
             "For .bmp and .png pictures: each pixel as an n x n block (1-8).",
             "--name \"ana novak\" --output ana.png --scale 4",
             kSingleMode | kBatchMode},
            {{"serve"},
             "address",
             "Serve pictures over HTTP on [HOST:]PORT (alone: 127.0.0.1:8080; host 127.0.0.1 unless given; port 0 "
             "picks a free one); --jobs painting threads.",
             "--serve 8080",
             kServeMode},
            {{"queue"},
             "n",
             "With --serve: pictures that may wait for a painting thread before requests are answered 503 "
             "(default 64).",
             "--serve 8080 --queue 16",
             kServeMode},
        };
        // The service's other limits, each with its default.
        const WebServerOptions serve;
        // Each tuple is unpacked by a structured binding into the option's name, its value name,
        // the help phrase and the example that follows --serve 8080. All of these rows are
        // appended with kServeMode alone. For --cache the help becomes 'With --serve: memory for
        // painted answers kept to answer again, 0 for none (default N).', where N is the default
        // WebServerOptions' cacheMiB, so the help follows the server's own defaults.
        for (const auto& [option, value, text, example] : {
                 // The braced list deduces one element type from its tuples, so every tuple must
                 // be const char*, const char*, QString, const char* in that order; a row whose
                 // help were a plain string literal would not compile.
                 std::tuple{"connections", "n", QStringLiteral("open connections in all (default %1)").arg(serve.connections),
                            "--connections 10000"},
                 std::tuple{"per-client", "n",
                            QStringLiteral("open connections from one client address (default %1)").arg(serve.perClient),
                            "--per-client 32"},
                 std::tuple{"header-timeout", "seconds",
                            QStringLiteral("seconds a client has to send a request's line and headers once begun "
                                           "(default %1)")
                                .arg(serve.headerTimeout),
                            "--header-timeout 5"},
                 std::tuple{"idle-timeout", "seconds",
                            QStringLiteral("seconds a connection may wait for its next request, or take to read an "
                                           "answer (default %1)")
                                .arg(serve.idleTimeout),
                            "--idle-timeout 60"},
                 std::tuple{"cache", "MiB",
                            QStringLiteral("memory for painted answers kept to answer again, 0 for none (default %1)")
                                .arg(serve.cacheMiB),
                            "--cache 256"},
             })
            o.push_back({{QString::fromLatin1(option)}, QString::fromLatin1(value),
                         QStringLiteral("With --serve: ") + text + QLatin1Char('.'),
                         QStringLiteral("--serve 8080 ") + QString::fromLatin1(example), kServeMode});
        // Options that Qt itself takes from the command line when it creates
        // the window (-platform, -style, ...). They are accepted here so that
        // the first look at the arguments, made before any application object
        // exists, does not mistake them for errors; Qt acts on them.
        for (const char* name :
             {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry", "qwindowicon",
              "icon", "qwindowtitle", "title", "session", "display", "style", "stylesheet", "qmljsdebugger"})
            o.push_back({{QString::fromLatin1(name)}, "value", {}, {}, kWindowMode, true});
        // These Qt options take no value, so their value name stays empty and they are flags. Like
        // the valued ones above, they have no help or example, belong to kWindowMode only and
        // carry qtOption true, so --help leaves them out.
        for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"})
            o.push_back({{QString::fromLatin1(name)}, {}, {}, {}, kWindowMode, true});
        // Returned by value into the const static, so the table is built only here and never
        // changed afterwards.
        return o;
    }();
    // Callers get a const reference: they can read the rows but not add or alter any.
    return options;
}

}  // namespace painter
