#pragma once
// The one rule for the editor's process-wide images. A table counts, per global bitmap pointer, the
// users (editors and panels) that hold it: the first user loads the image into the global, the table
// holds that one reference, further users only count up; when the last user gives it back the global is
// emptied and the table's reference released, so the next user loads it again. Views that keep an image
// take references of their own and may outlive the global safely. All of it runs under one process-wide
// lock, so editors may open and close in any order on any user-interface thread, and a user that gives
// back more than it took changes nothing (the bitmap is never released twice).
//
// Threads: user-interface threads (any number); never the audio thread.

namespace Ambri {

class CBitmap;

class CSharedBitmaps {
public:
    // Counts one more user of *global, loading it from the current resources by name when it is empty.
    // Answers the bitmap (never null: an image that cannot be decoded still gives an empty bitmap).
    static CBitmap* acquire(CBitmap** global, const char* name);
    // Counts one user less; the last one empties *global. Null addresses, empty globals and globals
    // without users: nothing.
    static void release(CBitmap** global);
    // The users of *global (0 when it is empty).
    static int users(CBitmap* const* global);
};

} // namespace Ambri
