// A click with the real mouse at the moment a button changes its text.
#include "testing/gui/gui_test.h"

namespace guitest {

namespace {

// One watched button at a time: its procedure, the text to wait for, and
// what it has seen.
struct Watch {
  HWND button = NULL;
  WNDPROC previous = NULL;
  std::string text;
  int remaining = 1;  // times the text must come before the click
  bool pressed = false;
  int buttonUps = 0;
};
Watch g_watch;

void PressAndRelease() {
  INPUT clicks[2] = {};
  clicks[0].type = clicks[1].type = INPUT_MOUSE;
  clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ::SendInput(2, clicks, sizeof(INPUT));
}

LRESULT CALLBACK WatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC previous = g_watch.previous;
  LRESULT result = ::CallWindowProcA(previous, window, message, wParam, lParam);
  if (message == WM_SETTEXT && lParam != 0 && !g_watch.pressed &&
      g_watch.text == reinterpret_cast<const char*>(lParam) && --g_watch.remaining == 0) {
    // The text has changed: the press and release come after, as a
    // click sent just before the change reaches the button.
    g_watch.pressed = true;
    PressAndRelease();
  }
  if (message == WM_LBUTTONUP) ++g_watch.buttonUps;
  return result;
}

}  // namespace

RealClickOnText::RealClickOnText(HWND button, const std::string& text, int occurrence) {
  Stop();
  g_watch = Watch();
  g_watch.button = button;
  g_watch.text = text;
  g_watch.remaining = occurrence;
  RECT rect = ClientRectOnScreen(button);
  ::SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  PumpPending();
  g_watch.previous = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchProc)));
}

RealClickOnText::~RealClickOnText() { Stop(); }

void RealClickOnText::Stop() {
  if (g_watch.button != NULL && ::IsWindow(g_watch.button) && g_watch.previous != NULL)
    ::SetWindowLongPtrA(g_watch.button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_watch.previous));
  g_watch.button = NULL;
  ParkPointer();
}

bool RealClickOnText::Pressed() const { return g_watch.pressed; }

bool RealClickOnText::Arrived(DWORD timeoutMs) const {
  return PumpUntil([] { return g_watch.pressed && g_watch.buttonUps > 0; }, timeoutMs);
}

void RealClickOnText::ClickAgain() {
  int ups = g_watch.buttonUps;
  PressAndRelease();
  PumpUntil([&] { return g_watch.buttonUps > ups; }, 5000);
}

}  // namespace guitest
