#pragma once
// --name: one picture without a window, painted exactly as the window paints
// a name first, then written to --output, to standard output, or into the
// save folder under the picture's time name; or, with --timelapse, a clip of
// its painting.

#include "app/given_options.h"
#include "app/run_context.h"
#include "output/card_layout.h"
#include "output/clip_formats.h"
#include "output/clip_plan.h"

#include <QString>

namespace painter {

struct SingleOptions {
    QString name;
    QString output;  // the file ("-": standard output); empty: the save folder
    QString folder;  // the save folder, without --output
    QString format;  // "bmp", "png", "pdf"; empty: from --output's extension
    int year = 2011;
    CardLayout layout;  // a .pdf output: --page, --cards-per-page
    int scale = 1;      // .bmp/.png: each pixel as a scale x scale block
    QString timelapse;  // the clip's file ("-": standard output); empty: no clip
    ClipFormat clipFormat = ClipFormat::mp4;
    double seconds = kDefaultClipSeconds;  // the clip's length
};

Problem parseSingle(const GivenOptions& given, SingleOptions& options);

int runSingle(const SingleOptions& options, const ClosedStreams& closed);

}  // namespace painter
