#pragma once
// How freed memory is kept for the next picture.

namespace painter {

// Every picture allocates buffers of one to a few megabytes (its surface, the
// encoder's copy, the rows ahead) and frees them again. Left to itself the C
// library maps each of them afresh and hands the pages back when they are
// freed, so every picture pays page faults to get them again. Called once at
// start, before any thread, this keeps such freed buffers for reuse (the
// README says how much, and what it saves). Does nothing where the C library
// has no such settings.
void keepFreedMemoryForReuse();

}  // namespace painter
