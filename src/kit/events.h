// Letting pending window events run from inside long work.
#pragma once

namespace kit {

// Dispatches every pending message of this thread and returns. A quit request found on
// the way is put back on the queue for the program's main loop, never swallowed.
void DoEvents();

// True once a quit request was seen by DoEvents (the program is ending).
bool QuitRequested();

}  // namespace kit
