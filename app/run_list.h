#pragma once
// --names: a list of names, one picture (or clip, or card) per line, into a
// folder, one PDF document and/or a contact sheet; with --check the lines are
// only checked. Run by runBatchCommand (app/batch_command.h).

#include "app/exit_status.h"
#include "app/given_options.h"
#include "app/run_context.h"
#include "output/card_layout.h"
#include "output/clip_formats.h"
#include "output/clip_plan.h"

#include <QString>

namespace painter {

struct ListOptions {
    bool check = false;                  // --check: the lines checked, nothing painted
    QString namesFile;                   // the list, "-" for standard input
    QString outputDir;                   // the pictures' folder
    QString output;                      // one .pdf document of every card
    QString format = QStringLiteral("png");
    int jobs = 0;                        // workers; 0 = one per core
    bool quiet = false;                  // no progress
    bool skipExisting = false;
    bool noClobber = false;
    QString manifest;                    // CSV or JSON lines file
    int shardIndex = 0, shardCount = 1;  // also with --check
    int year = 2011;                     // the year on the greeting
    CardLayout layout;                   // --page, --cards-per-page
    QString sheet;                       // the contact sheet file
    int scale = 1;                       // .bmp/.png pictures: each pixel as a scale x scale block
    double seconds = kDefaultClipSeconds;     // --format mp4 or webp: each clip's length
    ClipFormat clipFormat = ClipFormat::mp4;
};

Problem parseList(const GivenOptions& given, ListOptions& options);

int runList(const ListOptions& options, const ClosedStreams& closed);

}  // namespace painter
