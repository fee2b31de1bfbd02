// Waiting on an object while the thread's messages are handled: the
// launcher's window stays answerable (to messages other programs send or
// broadcast and wait on) while the program it started runs.
#pragma once

#include <windows.h>

// Waits without a time limit until the object is signalled, handling the
// thread's messages meanwhile; an object that cannot be waited on ends the
// wait at once. False when a WM_QUIT ended it first (posted again for the
// thread's own loop).
bool WaitHandlingMessages(HANDLE object);
