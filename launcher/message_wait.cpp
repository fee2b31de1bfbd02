#include "launcher/message_wait.h"

#include "mfc/mfc.h"

namespace {

// Handles every message waiting now; false when one was WM_QUIT.
bool HandleWaitingMessages() {
  MSG msg;
  while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    // Dialog keys go to the dialogs, as in the thread's own loop.
    CWinThread* thread = AfxGetThread();
    if (thread != NULL && thread->PreTranslateMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

}  // namespace

bool WaitHandlingMessages(HANDLE object) {
  for (;;) {
    // Messages already in the queue wake no wait: they are handled first.
    if (!HandleWaitingMessages()) return false;
    DWORD woke = MsgWaitForMultipleObjects(1, &object, FALSE, INFINITE, QS_ALLINPUT);
    if (woke != WAIT_OBJECT_0 + 1) return true;
  }
}
