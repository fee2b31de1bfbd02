// What Stop does in the steps both disc job dialogs share (the creator's
// and the burner's): each is asked first, in an OK/Cancel box owned by the
// dialog, and acted on only while the step asked about still runs
// (AbortConfirmed).
#pragma once

#include <windows.h>

#include <functional>

// A running burn: once confirmed, aborted through its library (a DVD's with
// the line "Aborted by user" through log); the library's end report then
// ends the step. icon is the box's icon, which the programs choose.
void StopBurnWhenConfirmed(HWND owner, UINT icon, bool dvd, const std::function<int()>& stage,
                           const std::function<void(const char*)>& log);

// A running CD image build: true once confirmed; the caller raises the
// build's cancel flag, and the build's end ends the step.
bool ImageBuildStopConfirmed(HWND owner, const std::function<int()>& stage);
