/*
 * Skins a month-calendar control. Attach finds the rectangles of the previous and next navigation
 * buttons and posts a message; when that message is handled, the skin's colours are pushed into
 * the control through MCM_SETCOLOR. Draw paints the skin background and lets the control paint its
 * own client area over it through WM_PRINTCLIENT. It then draws the navigation button images over
 * the control's own buttons. WindowProc records in pressed_ which button the left mouse is held
 * over, and finds the button rectangles again after each resize.
 */
#include "skin/skinners/controls/skin_calendar.h"

#include <commctrl.h>
#include <windowsx.h>

#include "skin/core/skin_data_classes.h"
#include "skin/core/skin_manager.h"
#include "skin/core/skin_messages.h"
#include "skin/skinners/drawing/skin_gdi_util.h"

namespace {

SkinWindowObject* MakeMonthCal(uint32_t type, SkinWindowObject* parent) { return new SkinMonthCal(parent, type); }
// Registers MakeMonthCal as the factory for kSkinMonthCalendar when this namespace-scope object is
// constructed.
SkinnerRegistrar g_monthCal(kSkinMonthCalendar, &MakeMonthCal);

}  // namespace

SkinMonthCal::SkinMonthCal(SkinWindowObject* parent, uint32_t kind) : SkinWindowBase(parent, kind) {}

SkinMonthCalData* SkinMonthCal::Data() const { return dynamic_cast<SkinMonthCalData*>(GetSkinData()); }

BOOL SkinMonthCal::Attach(HWND window)
{
    if (!SkinWindowBase::Attach(window))
        return FALSE;
    FindButtons();
    // The colours are posted rather than set here, so they are applied after Attach has returned.
    // BindSkinData posts the same message when the data changes.
    PostMessageA(window, kSkinMsgApplyColors, 0, 0);
    return TRUE;
}

SkinDataObject* SkinMonthCal::BindSkinData(SkinDataObject* object)
{
    SkinDataObject* previous = SkinWindowBase::BindSkinData(object);
    // Before a window is attached there is nothing to colour; Attach posts the message itself.
    if (window_)
        PostMessageA(window_, kSkinMsgApplyColors, 0, 0);
    return previous;
}

void SkinMonthCal::FindButtons() { SkinGdiUtil::FindMonthCalNavButtons(window_, &previous_, &next_); }

void SkinMonthCal::ApplyColors()
{
    SkinMonthCalData* data = Data();
    // Without month-calendar data, the control keeps its own colours.
    if (!data)
        return;
    const struct {
        int part;
        COLORREF color;
    } colours[] = {
        {MCSC_BACKGROUND, data->backColor}, {MCSC_MONTHBK, data->colors[0]},  {MCSC_TEXT, data->textColor},
        {MCSC_TITLEBK, data->colors[1]},    {MCSC_TITLETEXT, data->colors[2]}, {MCSC_TRAILINGTEXT, data->colors[3]},
    };
    // Each entry sends one MCM_SETCOLOR. colors[0] to colors[3] go to the month background, title
    // background, title text and trailing text, in that order.
    for (const auto& c : colours)
        SendMessageA(window_, MCM_SETCOLOR, c.part, c.color);
}

// The previous rectangle is tested first, so a point inside both rectangles counts as kPrevious. A
// point outside both gives kNone.
int SkinMonthCal::ButtonAt(LPARAM point) const
{
    const POINT p = {GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    if (PtInRect(&previous_, p))
        return kPrevious;
    if (PtInRect(&next_, p))
        return kNext;
    return kNone;
}

void SkinMonthCal::Draw(HDC hdc)
{
    SkinMonthCalData* data = Data();
    RECT client;
    GetClientRect(window_, &client);
    if (data)
        SkinGdiUtil::DrawLayoutImage(hdc, client, data->background, data->backColor, TRUE);
    // The control's own painting lands on top of the skin background in the same DC. Without data,
    // this is all that is drawn.
    CallPrevious(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(hdc), PRF_CLIENT);
    if (!data)
        return;
    const bool enabled = IsWindowEnabled(window_) != 0;
    for (int button : {kPrevious, kNext}) {
        // Previous uses images 0 to 2 and next uses images 3 to 5.
        const SkinLayoutImage* images = &data->images[button == kPrevious ? 0 : 3];  // normal, pressed, disabled
        const SkinLayoutImage* chosen = &images[0];
        // An empty disabled or pressed image falls back to the normal one. Example: the control is
        // enabled, pressed_ is kNext and images[4] is not empty, so images[4] is drawn.
        if (!enabled && !IsLayoutImageEmpty(images[2]))
            chosen = &images[2];
        else if (enabled && pressed_ == button && !IsLayoutImageEmpty(images[1]))
            chosen = &images[1];
        const RECT& r = GetButtonRect(button);
        // A button is skipped when its chosen image is empty or its rectangle was not found.
        if (!IsLayoutImageEmpty(*chosen) && !IsRectEmpty(&r))
            SkinGdiUtil::DrawLayoutImageKeyed(hdc, r, *chosen, GetKeyColor());
    }
}

LRESULT SkinMonthCal::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without a previous procedure the hook is gone, so messages get default handling only.
    if (!previousProc_)
        return DefWindowProcA(window_, message, wParam, lParam);
    switch (message) {
    case kSkinMsgApplyColors:
        ApplyColors();
        return 1;
    case WM_SIZE: {
        // The handle is copied first because base handling may destroy this object. StillSkinnedBy
        // guards every later member access.
        HWND window = window_;
        const LRESULT result = SkinWindowBase::WindowProc(message, wParam, lParam);
        if (StillSkinnedBy(window, this))
            FindButtons();
        return result;
    }
    case WM_LBUTTONDOWN:
        // Draw shows the button recorded here as pressed.
        pressed_ = ButtonAt(lParam);
        return SkinWindowBase::WindowProc(message, wParam, lParam);
    case WM_LBUTTONUP:
        pressed_ = kNone;
        return SkinWindowBase::WindowProc(message, wParam, lParam);
    case WM_MOUSEMOVE: {
        // A drag over the days changes the selection, which the control
        // tells its parent (MCN_SELCHANGE): the parent may destroy it there.
        HWND window = window_;
        const LRESULT result = SkinWindowBase::WindowProc(message, wParam, lParam);
        if ((wParam & MK_LBUTTON) && StillSkinnedBy(window, this)) {
            // The control is repainted only when the button under the cursor changes. Dragging off
            // a button therefore shows it released, and dragging back shows it pressed.
            const int under = ButtonAt(lParam);
            if (under != pressed_) {
                pressed_ = under;
                InvalidateRect(window_, nullptr, FALSE);
            }
        }
        return result;
    }
    default:
        return SkinWindowBase::WindowProc(message, wParam, lParam);
    }
}
