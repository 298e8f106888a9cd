#include "session/first_picture.h"

namespace painter {

FirstPicture::FirstPicture(const QString& name, const FirstPictureOptions& options) {
    services_.names << name;
    session_.services().facts = options.facts;
    session_.services().fieldAhead = options.fieldAhead;
    session_.services().watcher = options.watcher;
    session_.state().leto = options.year;
    // The window's start-up; without a folder it makes none.
    session_.formLoad();
}

}  // namespace painter
