/*
 * Drives one PainterSession through start-up and its commands. formLoad reseeds, makes the save
 * folder, clears the window layer and sets the start-up values, then runs one cycle; ponovi runs
 * another. Each cycle takes a number from CycleControl, asks for the name, builds the colour table
 * and paints through NewPicture, which returns false once PaintField reports the cycle overtaken.
 * shrani exports the picture, reusing the last file while the current cycle is the one last saved,
 * and izhod stops every cycle.
 */
#include "session/picture_cycle.h"

#include "ornament/ornaments.h"
#include "ornament/sample_colors.h"
#include "output/export_picture.h"
#include "output/greeting.h"
#include "params/colour_table.h"
#include "params/name_entry.h"
#include "params/picture_parameters.h"
#include "render/paint_field.h"
#include "system/picture_folder.h"

namespace painter {

// The stages run in a fixed order on picture1, and each draws from p.rng, so moving or skipping
// one changes every later draw and so every picture a name gives.
bool NewPicture(PictureState& s, PictureServices& p, std::uint64_t cycle) {
    PickParameters(s, p);
    // Three draws nothing reads; they still move the sequence.
    s.re0 = static_cast<float>(static_cast<double>(p.rng.next()) * 200 + 10);
    s.gr0 = static_cast<float>(static_cast<double>(p.rng.next()) * 200 + 10);
    s.bl0 = static_cast<float>(static_cast<double>(p.rng.next()) * 200 + 10);
    if (!PaintField(s, p, cycle)) return false;
    SampleColors(s, p.picture1, p.rng);
    OrnamentTriangle triangle;
    PlaceOrnaments(s, p.picture1, p.rng, &triangle, p.watcher);
    // The picture is recorded here with its ornaments but before the greeting is printed on it.
    if (p.facts && p.facts->beforeGreeting) *p.facts->beforeGreeting = p.picture1;
    PrintGreeting(s, p.picture1, p.form);
    if (p.watcher) p.watcher->greetingWritten(p.picture1);
    if (p.facts) {
        // drawsAtStart was taken by runCycle after the name was asked, so this counts only the
        // painting's own draws.
        p.facts->draws = p.rng.draws() - p.facts->drawsAtStart;
        p.facts->triangleHeight = triangle.height;
        p.facts->apexRow = triangle.apexRow;
        p.facts->band = triangle.band;
        p.facts->apexColumn = triangle.apexColumn;
        p.facts->left = triangle.left;
    }
    p.window.refresh();
    return true;
}

// services_ refers to the session's surfaces and cycle control; they are declared before it, so
// they already exist when it is built.
PainterSession::PainterSession(RandomGenerator& rng, Clock& clock, WindowServices& window, QString folder)
    : services_{rng, clock, picture1_, picture2_, form_, window, cycles_, std::move(folder)} {}

void setStartupValues(PictureState& s) {
    s.t1 = QStringLiteral("vnesi tvoje ime in priimek");
    s.t2 = QStringLiteral("samo male črke bre čšž");
    s.sir = Surface::kPictureWidth;
    s.vis = Surface::kPictureHeight;
    s.polx = 12.0 / 2;
    s.poly = 9.0 / 2;
    // The picture is split into a 12 by 9 grid of cells; polx and poly are half the grid, 6 and
    // 4.5 cells.
    s.dx = s.sir / 12.0;
    s.dy = s.vis / 9.0;
}

void PainterSession::formLoad() {
    // Reseeding from the clock never reaches a picture: the name resets the generator.
    services_.rng.randomize(services_.clock.secondsSinceMidnight());
    createPictureFolder(services_.folder);  // a failure shows only when saving
    form_.cls();
    form_.setBackColor(qbColor(0));
    form_.foreColor = qbColor(7);  // the "*" stays readable on the black window
    setStartupValues(state_);
    // A formLoad call therefore already paints the first picture.
    runCycle();
}

bool PainterSession::ponovi() { return runCycle(); }

bool PainterSession::runCycle() {
    // The number is taken before the name is asked, so a cycle begun meanwhile makes this one give
    // up before painting.
    const std::uint64_t cycle = cycles_.begin();
    AskName(state_, services_);
    if (services_.facts) services_.facts->drawsAtStart = services_.rng.draws();
    if (cycles_.superseded(cycle)) return false;
    services_.window.pictureBegun();
    BuildColorTable(state_, services_.rng);
    if (!NewPicture(state_, services_, cycle)) return false;
    // Set only when the picture ran to its end; an overtaken cycle leaves the previous value.
    finishedCycle_ = cycle;
    services_.window.pictureFinished();
    return true;
}

bool PainterSession::shrani() {
    // Saving again after the same cycle rewrites the file last written; after a new cycle an empty
    // path is passed instead.
    const bool samePicture = !lastSavedPath_.isEmpty() && savedCycle_ == cycles_.current();
    const SaveOutcome outcome = ExportPicture(state_, services_, samePicture ? lastSavedPath_ : QString());
    const bool ok = outcome.ok();
    // A failed save keeps the previous path and cycle.
    if (ok) {
        lastSavedPath_ = outcome.path;
        savedCycle_ = cycles_.current();
    }
    return ok;
}

void PainterSession::izhod() { cycles_.stopAll(); }

}  // namespace painter
