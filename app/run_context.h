#pragma once
// What every way of running is given besides its options: how the process
// found its standard streams when it started.

namespace painter {

// A closed standard descriptor is put on /dev/null at start-up (the next file
// opened would take its number); reading standard input or writing a picture
// to standard output must then fail instead of meeting /dev/null.
struct ClosedStreams {
    bool input = false;
    bool output = false;
};

}  // namespace painter
