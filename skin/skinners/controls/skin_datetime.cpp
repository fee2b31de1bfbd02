/*
 * Skins the date and time picker. Draw paints the skin's background image and the date or time as
 * text in the skin's text style. For pickers without an up-down or time format, it also paints a
 * drop button from the skin's three images, or the system combo arrow. A left press on that button
 * runs DropDown, which shows a month-calendar popup of its own in a local message loop, and the
 * picked date goes back to the picker through DTM_SETSYSTEMTIME. popup_ and gone_ are shared by
 * that loop, Draw, WindowProc and the destructor, so the loop can tell when the skinner has been
 * deleted under it.
 */
#include "skin/skinners/controls/skin_datetime.h"

#include <commctrl.h>
#include <windowsx.h>

#include <cstring>
#include <string>

#include "skin/core/skin_data_classes.h"
#include "skin/core/skin_manager.h"
#include "skin/core/skin_ops.h"
#include "skin/skinners/controls/skin_animate.h"
#include "skin/skinners/drawing/skin_gdi_util.h"

namespace {

SkinWindowObject* MakeDateTime(uint32_t type, SkinWindowObject* parent) { return new SkinDateTime(parent, type); }
// Registered at static initialisation so that the factory can build a SkinDateTime for controls of
// kind kSkinDateTime.
SkinnerRegistrar g_dateTime(kSkinDateTime, &MakeDateTime);

// The up-down control of a picker with DTS_UPDOWN.
const int kSpinId = 1000;

// The skin stores each text style in a SkinRect-sized record, which is copied byte for byte into a
// SkinTextEffect. The static_assert stops the build if the two sizes differ.
SkinTextEffect TextStyle(const SkinRect& record)
{
    SkinTextEffect effect;
    static_assert(sizeof effect == sizeof record, "the picker's text styles are 16-byte records");
    std::memcpy(&effect, &record, sizeof effect);
    return effect;
}

// A record whose four fields are zero counts as no text style; Draw then takes only the text
// colour from the system.
bool IsBlank(const SkinRect& r) { return !r.left && !r.top && !r.right && !r.bottom; }

}  // namespace

SkinDateTime::SkinDateTime(SkinWindowObject* parent, uint32_t kind) : SkinWindowBase(parent, kind) {}

SkinDateTimeData* SkinDateTime::Data() const { return dynamic_cast<SkinDateTimeData*>(GetSkinData()); }

BOOL SkinDateTime::Attach(HWND window)
{
    if (!SkinWindowBase::Attach(window))
        return FALSE;
    // The skinner draws the text: the control's own parsing of typed input
    // would leave an edit over it.
    SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) & ~DTS_APPCANPARSE);
    return TRUE;
}

void SkinDateTime::Draw(HDC hdc)
{
    SkinDateTimeData* data = Data();
    RECT client;
    GetClientRect(window_, &client);
    const LONG style = GetWindowLongA(window_, GWL_STYLE);
    const bool enabled = IsWindowEnabled(window_) != 0;
    // Since sizeof text is passed as the count, at most 100 characters plus the terminator fit.
    char text[101] = {};
    int length = GetWindowTextA(window_, text, sizeof text);
    if (length <= 0) {
        // Controls that do not answer WM_GETTEXT: the date (or time) they hold.
        SYSTEMTIME st = {};
        if (SendMessageA(window_, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) == GDT_VALID)
            length = (style & DTS_TIMEFORMAT)
                         ? GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &st, nullptr, text, sizeof text)
                         : GetDateFormatA(LOCALE_USER_DEFAULT, (style & DTS_LONGDATEFORMAT) ? DATE_LONGDATE
                                                                                            : DATE_SHORTDATE,
                                          &st, nullptr, text, sizeof text);
        // The format calls count the terminator in their result, so the length is taken again with
        // lstrlenA. A failed call or an invalid time leaves 0, and no text is drawn.
        length = length > 0 ? lstrlenA(text) : 0;
    }
    // Enabled pickers use ref1 with backColor; disabled ones use ref2 with color.
    SkinGdiUtil::DrawImageRef(hdc, client, enabled ? data->ref1 : data->ref2, enabled ? data->backColor : data->color,
                              TRUE);
    SkinTextEffect effect = TextStyle(enabled ? data->rect1 : data->rect2);
    // When the chosen record is blank, the copied effect stays zero except for the text colour,
    // which becomes the system's window-text or gray-text colour.
    if (IsBlank(enabled ? data->rect1 : data->rect2))
        SkinGdiUtil::PackColor24(effect.textColor, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    // A drop button exists only without DTS_UPDOWN and DTS_TIMEFORMAT. The text then stops
    // kButtonWidth short of the right edge, the same width WM_LBUTTONDOWN uses to tell a press on
    // the button.
    const bool button = !(style & (DTS_UPDOWN | DTS_TIMEFORMAT));
    RECT textRect = client;
    textRect.left += 2;
    if (button)
        textRect.right -= kButtonWidth;
    // SaveDC and RestoreDC undo the font selection and the background mode, so the DC is handed
    // back as it came.
    const int saved = SaveDC(hdc);
    if (HFONT font = ControlFont())
        SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    SkinGdiUtil::DrawEffectText(hdc, effect, textRect, text, length, DT_VCENTER | DT_SINGLELINE);
    RestoreDC(hdc, saved);
    if (!button)
        return;
    RECT drop = client;
    drop.left = drop.right - kButtonWidth;
    const SkinLayoutImage& normal = data->images[0];
    const SkinLayoutImage& pressed = data->images[1];
    const SkinLayoutImage& disabled = data->images[2];
    // The button looks pressed while the calendar is open, because popup_ is set only during
    // DropDown.
    const bool open = popup_ != nullptr;
    const SkinLayoutImage* chosen;
    // Disabled and pressed fall back to the normal image, and normal falls back to pressed. If the
    // chosen image is still empty, the system combo arrow is drawn instead.
    if (!enabled)
        chosen = !IsLayoutImageEmpty(disabled) ? &disabled : &normal;
    else if (open)
        chosen = !IsLayoutImageEmpty(pressed) ? &pressed : &normal;
    else
        chosen = !IsLayoutImageEmpty(normal) ? &normal : &pressed;
    if (IsLayoutImageEmpty(*chosen))
        DrawFrameControl(hdc, &drop, DFC_SCROLL,
                         DFCS_SCROLLCOMBOBOX | (enabled ? 0 : DFCS_INACTIVE) | (open ? DFCS_PUSHED : 0));
    else
        SkinGdiUtil::DrawLayoutImage(hdc, drop, *chosen, GetSysColor(COLOR_BTNFACE), TRUE);
}

// Sends a bare NMHDR carrying the picker's control id; nothing is sent when the picker has no
// parent.
void SkinDateTime::NotifyParent(HWND picker, UINT code)
{
    NMHDR header = {};
    header.hwndFrom = picker;
    header.idFrom = UINT_PTR(GetDlgCtrlID(picker));
    header.code = code;
    if (HWND parent = GetParent(picker))
        SendMessageA(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

SkinDateTime::~SkinDateTime()
{
    // While DropDown runs, gone_ points at its local flag. Setting that flag tells the loop not to
    // touch this skinner again.
    if (gone_)
        *gone_ = true;
}

LRESULT SkinDateTime::DropDown()
{
    // What is dispatched from here on may destroy the picker and delete
    // this skinner with it: the loop works on locals and touches the
    // skinner only while `gone` is still false.
    HWND picker = window_;
    HINSTANCE instance = SkinLibGetInstance();
    // The popup is owned by the picker's parent. The module instance falls back to the
    // executable's when SkinLibGetInstance returns none.
    HWND popup = CreateWindowExA(0, "SysMonthCal32", "MonthCal32", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER,
                                 0, 0, 0, 0, GetParent(picker), nullptr,
                                 instance ? instance : GetModuleHandleA(nullptr), nullptr);
    if (!popup)
        return 0;
    bool gone = false;
    gone_ = &gone;
    popup_ = popup;
    // closed clears popup_ only while the skinner still exists; it is called after the popup is
    // destroyed.
    auto closed = [&]() {
        if (!gone)
            popup_ = nullptr;
    };
    SYSTEMTIME date = {};
    SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&date));
    // The parent hears DTN_DROPDOWN before the popup is placed and may destroy the picker there,
    // which the checks after it catch.
    NotifyParent(picker, DTN_DROPDOWN);
    LRESULT picked = 0;
    if (!gone && IsWindow(picker) && IsWindow(popup)) {
        SendMessageA(popup, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&date));
        RECT size = {};
        SendMessageA(popup, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&size));
        RECT below;
        ::GetWindowRect(picker, &below);
        const int borders = 2 * GetSystemMetrics(SM_CXBORDER);
        // The popup opens under the picker at its minimum size plus one border on each side; for
        // example, a 200 by 150 minimum with 1-pixel borders gives 202 by 152.
        MoveWindow(popup, below.left, below.bottom, size.right - size.left + borders,
                   size.bottom - size.top + 2 * GetSystemMetrics(SM_CYBORDER), TRUE);
        // Repaints the picker so that Draw shows the pressed drop button.
        InvalidateRect(picker, nullptr, FALSE);
    }
    MSG msg;
    while (!gone && IsWindow(picker) && IsWindow(popup)) {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        // GetMessageA returns 0 for WM_QUIT and -1 on error, and both end the loop.
        if (got <= 0) {
            if (got == 0)
                PostQuitMessage(int(msg.wParam));  // the program's loop ends on it
            break;
        }
        const bool onPopup = msg.hwnd == popup || IsChild(popup, msg.hwnd);
        if (!onPopup && (msg.message == WM_LBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN))
            break;  // a press elsewhere closes the calendar, the date stays
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        // Only a button release on the popup can pick a date; every other message is just
        // dispatched.
        if (gone || !IsWindow(picker) || !IsWindow(popup) || !onPopup || msg.message != WM_LBUTTONUP)
            continue;
        MCHITTESTINFO hit = {};
        hit.cbSize = 32;  // the first version of the record
        hit.pt.x = GET_X_LPARAM(msg.lParam);
        hit.pt.y = GET_Y_LPARAM(msg.lParam);
        SendMessageA(popup, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        // Releases on the title, the arrows or other parts only dispatch, so the month can change
        // without closing the calendar.
        if (hit.uHit != MCHT_CALENDARDATE)
            continue;
        SYSTEMTIME chosen = {};
        SendMessageA(popup, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&chosen));
        // Only the date fields are taken; the time fields keep what the picker held.
        date.wYear = chosen.wYear;
        date.wMonth = chosen.wMonth;
        date.wDayOfWeek = chosen.wDayOfWeek;
        date.wDay = chosen.wDay;
        DestroyWindow(popup);
        closed();
        NotifyParent(picker, DTN_CLOSEUP);
        // The parent sees DTN_CLOSEUP before the new date is set, and picked = 1 reports that a
        // date was chosen.
        SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&date));
        picked = 1;
        break;
    }
    // Every way out of the loop ends here. The popup goes if it is still there, gone_ is reset
    // only while the skinner exists, and the picker is repainted without the pressed look.
    if (IsWindow(popup))
        DestroyWindow(popup);
    closed();
    if (!gone)
        gone_ = nullptr;
    if (IsWindow(picker))
        InvalidateRect(picker, nullptr, TRUE);
    return picked;
}

void SkinDateTime::DrawBorder()
{
    SkinDateTimeData* data = Data();
    // Without skin data, or when DrawControlBorder fails, the control's own non-client painting
    // runs for the whole window (wParam 1).
    if (!data || !DrawControlBorder(window_, data->background, data->backColor))
        CallPrevious(WM_NCPAINT, 1, 0);
}

LRESULT SkinDateTime::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // With no previous procedure, messages go to the default window procedure.
    if (!previousProc_)
        return DefWindowProcA(window_, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        if (!Data())
            return CallPrevious(message, wParam, lParam);
        PaintBuffered();
        return 0;
    case WM_LBUTTONDOWN: {
        // A press while a calendar is open is swallowed, so a second one never opens.
        if (popup_)
            return 1;
        RECT client;
        GetClientRect(window_, &client);
        const LONG style = GetWindowLongA(window_, GWL_STYLE);
        // Presses left of the drop button, or on pickers without one, are handled as usual.
        if ((style & (DTS_UPDOWN | DTS_TIMEFORMAT)) || GET_X_LPARAM(lParam) < client.right - kButtonWidth)
            return SkinWindowBase::WindowProc(message, wParam, lParam);
        // Focus is taken before the calendar's loop starts, so the picker holds it meanwhile.
        HideTooltip();
        SetFocus(window_);
        DropDown();
        return 0;
    }
    case WM_NCPAINT:
        DrawBorder();
        return 0;
    case WM_NOTIFY: {
        // The spin's UDN_DELTAPOS changes the date, which the control tells
        // its parent (DTN_DATETIMECHANGE): the parent may destroy it there.
        HWND window = window_;
        // The spin's id is read before the call, because the window may be destroyed during it.
        // The repaint happens only when StillSkinnedBy(window, this) holds.
        const bool fromSpin = lParam && reinterpret_cast<const NMHDR*>(lParam)->idFrom == kSpinId;
        const LRESULT result = SkinWindowBase::WindowProc(message, wParam, lParam);
        if (fromSpin && StillSkinnedBy(window, this))
            InvalidateRect(window, nullptr, FALSE);
        return result;
    }
    case DTM_GETMONTHCAL:
        // Answers with the skinner's popup, or null when none is open.
        return reinterpret_cast<LRESULT>(popup_);
    default:
        return SkinWindowBase::WindowProc(message, wParam, lParam);
    }
}
