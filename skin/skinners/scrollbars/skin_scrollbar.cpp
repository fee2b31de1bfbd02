/*
 * Draws a window's standard horizontal and vertical scroll bars itself in the non-client area, by
 * entering a subclass procedure into the window's procedure chain, and answers the scroll
 * functions for such windows from its own per-window record instead of the system's.
 * CustomSB_Initialize creates the state, hangs it on a window property and in the g_windows map,
 * where calls from other threads pin it as a shared_ptr so it outlives CustomSB_Uninitialize while
 * they hold it. WindowProc reserves the bars' room in WM_NCCALCSIZE, hit-tests and paints them,
 * and runs presses, thumb drags, repeat timers and hot tracking through the thread-local g_track.
 * Each piece is offered to SkinScrollBarCustomDraw first and falls back to system-style drawing. A
 * registered library part re-sizes every skinned bar on a skin refresh, posting to windows of
 * other threads.
 */
#include "skin/skinners/scrollbars/skin_scrollbar.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "skin/core/skin_data_classes.h"
#include "skin/core/skin_lib_parts.h"
#include "skin/core/skin_manager.h"
#include "skin/core/skin_messages.h"
#include "skin/core/skin_package.h"
#include "skin/core/skin_proc_chain.h"
#include "skin/skinners/controls/skin_control_base.h"
#include "skin/skinners/drawing/skin_gdi_util.h"
#include "skin/skinners/drawing/skin_memdc.h"
#include "skin/skinners/scrollbars/skin_scrollbar_geometry.h"

namespace {

// Bar record flags.
enum : UINT {
    // The two arrow bits take the ESB_ values as they come: CustomSB_EnableScrollBar copies the
    // low two bits of its arrows argument straight into them.
    kFirstArrowOff = 1,   // ESB_DISABLE_LTUP
    kLastArrowOff = 2,    // ESB_DISABLE_RTDN
    // With it a bar that cannot scroll still counts as enabled in BarEnabled, keeps SetScrollInfo
    // from hiding it, and is drawn with a thumb over nearly all of its track.
    kKeepShown = 4,       // shown (disabled) when it cannot scroll
    // OnNcCalcSize lays a bar out only when this bit is set and the bar fits; SetWanted keeps it
    // in step with WS_HSCROLL and WS_VSCROLL.
    kWanted = 8,          // the window's style asks for the bar
};

// One bar's settings and scroll data, copied out whole by Bar and Snapshot so drawing and hit
// tests work on a consistent copy outside the lock.
struct BarRecord {
    UINT flags = 0;            // kFirstArrowOff .. kWanted
    // Set only by OnNcCalcSize; BarRectOf answers an empty rectangle while it is false.
    bool shown = false;        // has room and is laid out
    ScrollRange range;         // min, max, page, pos
    int32_t trackPos = 0;      // while the thumb is dragged
    // Example: -1 on a vertical bar with SM_CYVSCROLL at 17 gives 17 pixels, -2 gives 34;
    // CustomSB_SetSize accepts -8 to 256 except 0.
    int arrowLength = -1;      // >= 0 pixels, -n: n x the system metric
    int barWidth = -1;         // the same across the bar
    int type = SB_HORZ;        // SB_HORZ or SB_VERT
    // Hot drawing, both default and skinned, happens only with style 2; styles 1 and 2 use flat
    // arrows and thumbs.
    int style = 0;             // 0 normal, 1 flat, 2 hot-tracked
    int minThumb = 6;          // pixels
};

// What lays out and draws a window's bars.
struct BarsLayout {
    // Indexed by the SB_ value, as SB_HORZ is 0 and SB_VERT is 1.
    BarRecord bars[2];           // SB_HORZ, SB_VERT
    bool leftScrollBar = false;  // WS_EX_LEFTSCROLLBAR
    // The room the previous procedure keeps around the client without the bars, measured in
    // OnNcCalcSize; BarRectOf places the bars just inside it.
    RECT border = {};            // non-client widths left, top, right, bottom
};

// A window's bars. Other threads call the scroll functions on the window
// too: they pin the state (it lives while they hold it, whatever the
// window's thread takes away meanwhile) and read and write the layout
// under its lock, which is never held while a message is sent.
struct CustomSBState {
    // Returned by BarProcChain().Enter; every message this code does not take is handed on to it.
    WNDPROC previous = nullptr;  // the window's procedure before ours
    std::atomic<bool> thumbTracking{false};  // a thumb of this window is dragged
    // Set around this code's own SetWindowLongA style changes so WindowProc swallows the
    // WM_STYLECHANGING and WM_STYLECHANGED they cause.
    std::atomic<bool> busy{false};           // we change the style ourselves

    // Copies under the lock so the caller can draw, hit-test or send messages afterwards without
    // holding it.
    BarsLayout Snapshot() const
    {
        std::lock_guard<std::mutex> guard(lock);
        return layout;
    }
    BarRecord Bar(int bar) const
    {
        std::lock_guard<std::mutex> guard(lock);
        return layout.bars[bar];
    }
    // Runs change on the layout under the lock; its result.
    template <typename Work>
    auto Change(Work change) -> decltype(change(std::declval<BarsLayout&>()))
    {
        std::lock_guard<std::mutex> guard(lock);
        return change(layout);
    }

private:
    mutable std::mutex lock;  // guards layout
    BarsLayout layout;
};

// One bar is operated at a time by each thread (the mouse capture and the
// timers are the thread's own).
struct Tracking {
    // The press fields describe at most one pressed bar per thread; the hot fields are kept apart
    // and survive ResetTracking, since hot tracking goes on between presses.
    HWND window = nullptr;       // whose bar is pressed
    int bar = -1;                // SB_HORZ / SB_VERT, -1 none
    UINT message = 0;            // WM_HSCROLL or WM_VSCROLL
    int pressed = kPortionNone;  // the portion pressed
    int under = kPortionNone;    // the portion under the cursor now
    RECT barRect = {};           // window coordinates
    int32_t thumbStart = 0;      // thumb offset when the drag began
    // Example: a press 40 pixels along on a thumb starting at 35 gives grab 5, so during the drag
    // the thumb stays 5 pixels behind the cursor.
    int32_t grab = 0;            // cursor minus thumb start, along the bar
    int32_t lastTrackPos = 0;    // last SB_THUMBTRACK position sent
    // OnDrag computes it as the cursor's place along the bar minus grab minus the first arrow's
    // length, clamped by ClampThumbOffset.
    int32_t thumbOffset = 0;     // where the dragged thumb is drawn
    // Set before this code releases the capture, so the WM_CAPTURECHANGED that release causes does
    // not end the press a second time.
    bool releasing = false;      // our own ReleaseCapture is under way
    HWND hotWindow = nullptr;    // the window whose bar is hot
    int hotBar = -1;             // the hot bar, -1 none
    RECT hotRect = {};           // its rectangle (window coordinates)
    int hotPortion = kPortionNone;
    POINT lastNcMove = {};       // last WM_NCMOUSEMOVE point
};
// Thread-local because the capture and timers that drive a press belong to the thread, so presses
// on two threads never share a record.
thread_local Tracking g_track;

CustomSBEnableProc g_enableProc = nullptr;
CustomSBSystemCalls g_system = {};
// The Sys functions use the CustomSB_SetSystemCalls table only while this is true, and USER32
// directly otherwise.
bool g_haveSystem = false;

// Guards g_windows only; it is taken for a lookup or a copy and released before any window is
// touched.
std::mutex g_windowsLock;
// The windows with skinned bars and their states, for the scroll-bar
// refresh and for pins.
std::map<HWND, std::shared_ptr<CustomSBState>> g_windows;

// The bars' procedure in the window's chain; it stays there, passing
// messages on, while a later subclass lies over it.
const SkinProcChain& BarProcChain()
{
    // Built once, on first use; the name given is the chain's own label for the next procedure.
    static const SkinProcChain chain(&NcScrollBarSkin::WindowProc, "CustomSBNext");
    return chain;
}

// The state, for the window's own thread (only it takes the state away).
CustomSBState* StateOf(HWND window)
{
    // A raw pointer from the window property: it stays valid only on the window's own thread,
    // because only CustomSB_Uninitialize there removes the property and drops the map's reference.
    return window ? static_cast<CustomSBState*>(GetPropA(window, kCustomSBProperty)) : nullptr;
}

typedef std::shared_ptr<CustomSBState> PinnedState;

// The state pinned, for a caller on any thread.
PinnedState Pinned(HWND window)
{
    if (!window)
        return nullptr;
    std::lock_guard<std::mutex> guard(g_windowsLock);
    auto it = g_windows.find(window);
    return it == g_windows.end() ? nullptr : it->second;
}

// The pinned state of a window whose bar (SB_HORZ or SB_VERT) we draw;
// null sends the call on to the system (no skinned bars, or SB_CTL and
// other codes).
PinnedState PinnedBar(HWND window, int bar)
{
    return bar == SB_HORZ || bar == SB_VERT ? Pinned(window) : nullptr;
}

// --- the USER32 calls for windows without skinned bars -----------------------
BOOL SysGetScrollInfo(HWND w, int bar, LPSCROLLINFO info)
{
    // Each Sys function calls the table's entry when a table was set and that entry is not null,
    // and the USER32 function of the same name otherwise.
    return g_haveSystem && g_system.getScrollInfo ? g_system.getScrollInfo(w, bar, info)
                                                  : ::GetScrollInfo(w, bar, info);
}
int SysGetScrollPos(HWND w, int bar)
{
    return g_haveSystem && g_system.getScrollPos ? g_system.getScrollPos(w, bar) : ::GetScrollPos(w, bar);
}
BOOL SysGetScrollRange(HWND w, int bar, LPINT min, LPINT max)
{
    return g_haveSystem && g_system.getScrollRange ? g_system.getScrollRange(w, bar, min, max)
                                                   : ::GetScrollRange(w, bar, min, max);
}
int SysSetScrollInfo(HWND w, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    return g_haveSystem && g_system.setScrollInfo ? g_system.setScrollInfo(w, bar, info, redraw)
                                                  : ::SetScrollInfo(w, bar, info, redraw);
}
int SysSetScrollPos(HWND w, int bar, int pos, BOOL redraw)
{
    return g_haveSystem && g_system.setScrollPos ? g_system.setScrollPos(w, bar, pos, redraw)
                                                 : ::SetScrollPos(w, bar, pos, redraw);
}
BOOL SysSetScrollRange(HWND w, int bar, int min, int max, BOOL redraw)
{
    return g_haveSystem && g_system.setScrollRange ? g_system.setScrollRange(w, bar, min, max, redraw)
                                                   : ::SetScrollRange(w, bar, min, max, redraw);
}
BOOL SysShowScrollBar(HWND w, int bar, BOOL show)
{
    return g_haveSystem && g_system.showScrollBar ? g_system.showScrollBar(w, bar, show)
                                                  : ::ShowScrollBar(w, bar, show);
}

// True for os classes 2 to 4 from SkinGdiUtil::GetOsClass; CustomSB_ShowScrollBar recalculates the
// frame there only when something changed.
bool IsNineXFamily()
{
    const int os = SkinGdiUtil::GetOsClass();
    return os >= 2 && os <= 4;
}

int DefaultMinThumb()
{
    // 8 pixels for os classes 0 and 2 to 5, 6 for every other class.
    const int os = SkinGdiUtil::GetOsClass();
    return (os == 0 || (os >= 2 && os <= 5)) ? 8 : 6;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Bars chosen by an SB_ value: SB_HORZ, SB_VERT or both; none for others.
bool ChosenBars(int bar, bool* horz, bool* vert)
{
    *horz = bar == SB_HORZ || bar == SB_BOTH;
    *vert = bar == SB_VERT || bar == SB_BOTH;
    return *horz || *vert;
}

int BarWidth(const BarRecord& b)
{
    // The width across the bar: for a horizontal bar that is its height, hence SM_CYHSCROLL; a
    // negative value is a multiple of that metric.
    if (b.barWidth >= 0)
        return b.barWidth;
    return -b.barWidth * GetSystemMetrics(b.type == SB_HORZ ? SM_CYHSCROLL : SM_CXVSCROLL);
}

int ArrowLength(const BarRecord& b)
{
    if (b.arrowLength >= 0)
        return b.arrowLength;
    return -b.arrowLength * GetSystemMetrics(b.type == SB_HORZ ? SM_CXHSCROLL : SM_CYVSCROLL);
}

void RecalcFrame(HWND window)
{
    // SWP_FRAMECHANGED makes the window get WM_NCCALCSIZE again, so OnNcCalcSize re-decides which
    // bars are shown and where the client area goes.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Goes through the window's chain, so WindowProc's OnNcPaint redraws bars, borders and size box
// together.
void RepaintFrame(HWND window) { SendMessageA(window, WM_NCPAINT, 1, 0); }

// Calls the previous procedure with the scroll styles off the window, so
// that it neither reserves nor paints system bars.
LRESULT CallWithoutScrollStyles(HWND window, CustomSBState* state, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without the bits the previous procedure treats the window as having no bars, so it neither
    // keeps room for nor draws system ones; busy keeps the style messages this causes from
    // reaching it.
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    const LONG bare = style & ~(WS_HSCROLL | WS_VSCROLL);
    state->busy = true;
    if (bare != style)
        SetWindowLongA(window, GWL_STYLE, bare);
    const LRESULT result = CallWindowProcA(state->previous, window, message, wParam, lParam);
    // Afterwards only the scroll bits are put back, so other style changes the previous procedure
    // made during the call survive; IsWindow guards against the call having destroyed the window.
    if (bare != style && IsWindow(window))
        SetWindowLongA(window, GWL_STYLE, (GetWindowLongA(window, GWL_STYLE) & ~(WS_HSCROLL | WS_VSCROLL)) |
                                              (style & (WS_HSCROLL | WS_VSCROLL)));
    state->busy = false;
    return result;
}

// Window coordinates, empty when the bar is not shown. Example: a 200 by 100 window with 2-pixel
// borders and two 17-pixel bars puts the vertical bar at x 181 to 198, y 2 to 81, and the
// horizontal one at x 2 to 181, y 81 to 98, leaving the corner for the size box.
RECT BarRectOf(HWND window, const BarsLayout& l, int bar)
{
    RECT r = {};
    const BarRecord& b = l.bars[bar];
    if (!b.shown)
        return r;
    RECT w;
    GetWindowRect(window, &w);
    const int ww = Width(w), wh = Height(w);
    const BarRecord& h = l.bars[SB_HORZ];
    const BarRecord& v = l.bars[SB_VERT];
    if (bar == SB_HORZ) {
        r.left = l.border.left + (v.shown && l.leftScrollBar ? BarWidth(v) : 0);
        r.right = ww - l.border.right - (v.shown && !l.leftScrollBar ? BarWidth(v) : 0);
        r.bottom = wh - l.border.bottom;
        r.top = r.bottom - BarWidth(h);
    } else {
        r.top = l.border.top;
        r.bottom = wh - l.border.bottom - (h.shown ? BarWidth(h) : 0);
        if (l.leftScrollBar) {
            r.left = l.border.left;
            r.right = r.left + BarWidth(v);
        } else {
            r.right = ww - l.border.right;
            r.left = r.right - BarWidth(v);
        }
    }
    // A window smaller than its bars gets an empty rectangle rather than an inverted one.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

ScrollBarLayout LayoutOf(const BarRecord& b, const RECT& rect)
{
    // The length runs along the bar: width for a horizontal bar, height for a vertical one.
    const int length = b.type == SB_HORZ ? Width(rect) : Height(rect);
    return LayoutScrollBar(length, ArrowLength(b), b.range, b.minThumb);
}

POINT ScreenToWindowPoint(HWND window, POINT screen)
{
    RECT w;
    GetWindowRect(window, &w);
    return POINT{screen.x - w.left, screen.y - w.top};
}

// The portion of a bar under a window-relative point.
int PortionAt(const BarRecord& b, const RECT& rect, POINT pt)
{
    // A point beyond the bar's width across answers kPortionNone; otherwise the portion is looked
    // up by its distance from the bar's start.
    const bool horz = b.type == SB_HORZ;
    const int across = horz ? pt.y - rect.top : pt.x - rect.left;
    const int width = horz ? Height(rect) : Width(rect);
    if (across < 0 || across >= width)
        return kPortionNone;
    return ScrollPortionAt(LayoutOf(b, rect), horz ? pt.x - rect.left : pt.y - rect.top);
}

bool BarEnabled(const BarRecord& b)
{
    // Both arrows off disables the bar outright; otherwise it needs a range that can scroll, or
    // kKeepShown.
    return (b.flags & (kFirstArrowOff | kLastArrowOff)) != (kFirstArrowOff | kLastArrowOff) &&
           ((b.flags & kKeepShown) || RangeCanScroll(b.range));
}

// --- default drawing ------------------------------------------------------------

COLORREF TrackLight()
{
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    // When the highlight colour is not white but equals the window colour, the 3D face colour is
    // used for the track's light colour instead.
    if (highlight != RGB(255, 255, 255) && highlight == GetSysColor(COLOR_WINDOW))
        return GetSysColor(COLOR_3DFACE);
    return highlight;
}

void FillTrack(HDC dc, const RECT& rect, bool pressed)
{
    static const WORD rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    // A monochrome pattern brush takes its two colours from the DC's text and background colours,
    // so both are set around FillRect and restored afterwards; a pressed track inverts both with
    // XOR.
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH brush = CreatePatternBrush(pattern);
    COLORREF a = GetSysColor(COLOR_SCROLLBAR), b = TrackLight();
    if (pressed) {
        a ^= 0xFFFFFF;
        b ^= 0xFFFFFF;
    }
    const COLORREF oldText = SetTextColor(dc, a);
    const COLORREF oldBack = SetBkColor(dc, b);
    FillRect(dc, &rect, brush);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    DeleteObject(brush);
    DeleteObject(pattern);
}

void DrawArrow(HDC dc, const RECT& rect, UINT state, bool pressed, bool hot, int style)
{
    // Style 0 draws the classic arrow, pushed and flat while pressed.
    if (style == 0) {
        RECT r = rect;
        DrawFrameControl(dc, &r, DFC_SCROLL, state | (pressed ? DFCS_PUSHED | DFCS_FLAT : 0));
        return;
    }
    const int w = Width(rect), h = Height(rect);
    if (w <= 0 || h <= 0)
        return;
    // Other styles draw the flat arrow into a memory bitmap first, so it can be recoloured pixel
    // by pixel before it is copied.
    SkinMemDC arrow(dc, w, h);
    RECT local = {0, 0, w, h};
    DrawFrameControl(arrow, &local, DFC_SCROLL, state | DFCS_FLAT);
    if (pressed || hot) {
        // The glyph (button-text pixels) white, the rest a dark square.
        const COLORREF glyph = GetSysColor(COLOR_BTNTEXT);
        const COLORREF back = GetSysColor(pressed ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                SetPixel(arrow, x, y, GetPixel(arrow, x, y) == glyph ? RGB(255, 255, 255) : back);
    }
    BitBlt(dc, rect.left, rect.top, w, h, arrow, 0, 0, SRCCOPY);
}

void DrawThumb(HDC dc, const RECT& rect, bool pressed, bool hot, int style)
{
    // Flat or hot-tracked thumbs turn solid shadow while pressed, and hot-tracked ones also while
    // hot; otherwise a face fill with a raised edge.
    if ((style != 0 && pressed) || (style == 2 && hot)) {
        SkinGdiUtil::FillSolidRect(dc, rect, GetSysColor(COLOR_BTNSHADOW));
        return;
    }
    SkinGdiUtil::FillSolidRect(dc, rect, GetSysColor(COLOR_BTNFACE));
    RECT r = rect;
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | (style != 0 ? BF_FLAT : 0));
}

// A piece along the bar as a rectangle of the bar bitmap.
RECT PieceRect(bool horz, int start, int end, int width)
{
    // Coordinates inside the bar's own bitmap: start and end run along the bar, 0 to width across
    // it.
    return horz ? RECT{start, 0, end, width} : RECT{0, start, width, end};
}

// Draws one bar into the window DC; true when the skin painter drew it.
// pressed/hot: the portion drawn pressed or hot (-1 none); thumbOffset:
// where the thumb goes (-1: where the position puts it).
bool DrawBar(HWND window, const CustomSBState* s, HDC dc, int bar, int pressed, int hot, int32_t thumbOffset = -1)
{
    // The bar is composed in a memory DC and copied in one BitBlt. The PREPAINT call asks whether
    // the skin painter takes this bar; when it does, each piece is offered at ITEMPREPAINT and
    // default drawing fills only the pieces it turns down.
    const BarsLayout l = s->Snapshot();
    const RECT rect = BarRectOf(window, l, bar);
    const int w = Width(rect), h = Height(rect);
    if (w <= 0 || h <= 0)
        return false;
    const BarRecord& b = l.bars[bar];
    const bool horz = bar == SB_HORZ;
    const int width = horz ? h : w;
    SkinMemDC memory(dc, w, h);
    if (!memory.IsValid())
        return false;

    SkinScrollBarDrawInfo info = {};
    info.window = window;
    info.controlId = UINT(GetDlgCtrlID(window));
    info.code = -4095;
    info.stage = CDDS_PREPAINT;
    info.hdc = memory;
    info.bar = bar;
    info.style = b.style;
    const bool skin = SkinScrollBarCustomDraw(info) == CDRF_SKIPDEFAULT;
    info.stage = CDDS_ITEMPREPAINT;

    ScrollBarLayout layout = LayoutOf(b, rect);
    // During a drag the thumb is drawn where the cursor put it, not where the stored position
    // would.
    if (thumbOffset >= 0)
        layout.thumbOffset = ClampThumbOffset(layout, thumbOffset);
    const bool canScroll = RangeCanScroll(b.range);
    const bool bothOff = (b.flags & (kFirstArrowOff | kLastArrowOff)) == (kFirstArrowOff | kLastArrowOff);
    // A bar that cannot scroll and is not kept shown draws both arrows inactive.
    const bool inactive = !canScroll && !(b.flags & kKeepShown);
    const ScrollBarPieces p = ScrollBarDrawPieces(layout, canScroll && !bothOff);

    auto offer = [&](const RECT& r, int portion, UINT state) {
        if (!skin)
            return false;
        info.rect = r;
        info.portion = portion;
        info.state = state;
        return SkinScrollBarCustomDraw(info) == CDRF_SKIPDEFAULT;
    };
    // Hot is set only for hot-tracked bars (style 2) and never on a disabled piece.
    auto stateOf = [&](int portion, bool off) {
        UINT st = 0;
        if (pressed == portion)
            st |= CDIS_SELECTED;
        if (off)
            st |= CDIS_DISABLED;
        if (hot == portion && b.style == 2 && !off)
            st |= CDIS_HOT;
        return st;
    };

    // Arrows.
    for (int which = 0; which < 2; ++which) {
        const int portion = which == 0 ? kPortionFirstArrow : kPortionLastArrow;
        const RECT r = which == 0 ? PieceRect(horz, p.arrow1Start, p.arrow1End, width)
                                  : PieceRect(horz, p.arrow2Start, p.arrow2End, width);
        const bool off = inactive || (b.flags & (which == 0 ? kFirstArrowOff : kLastArrowOff));
        if (offer(r, portion, stateOf(portion, off)))
            continue;
        UINT state = horz ? (which == 0 ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT)
                          : (which == 0 ? DFCS_SCROLLUP : DFCS_SCROLLDOWN);
        if (off)
            state |= DFCS_INACTIVE;
        DrawArrow(memory, r, state, pressed == portion, hot == portion && b.style == 2 && !off, b.style);
    }
    // The odd middle pixel of two half-length arrows.
    if (p.arrow1End < p.arrow2Start && 2 * layout.arrow >= layout.length)
        FillTrack(memory, PieceRect(horz, p.arrow1End, p.arrow2Start, width), false);
    if (2 * layout.arrow < layout.length) {
        const bool off = inactive || bothOff;
        const int space = p.arrow2Start - p.arrow1End;
        // Taken only when the layout has no thumb and the track is wider than the minimum thumb.
        // Example: a 40-pixel track gives a 39-pixel thumb and a 1-pixel track-after piece.
        if (p.thumbEnd == p.thumbStart && !canScroll && (b.flags & kKeepShown) && b.minThumb < space) {
            // A bar kept shown that cannot scroll: a thumb over all but the
            // last pixel of the track.
            const RECT thumb = PieceRect(horz, p.arrow1End, p.arrow2Start - 1, width);
            if (!offer(thumb, kPortionThumb, stateOf(kPortionThumb, off)))
                DrawThumb(memory, thumb, false, false, b.style);
            const RECT last = PieceRect(horz, p.arrow2Start - 1, p.arrow2Start, width);
            if (!offer(last, kPortionTrackAfter, stateOf(kPortionTrackAfter, off)))
                SkinGdiUtil::FillSolidRect(memory, last, GetSysColor(COLOR_SCROLLBAR));
        } else {
            const RECT before = PieceRect(horz, p.trackBeforeStart, p.trackBeforeEnd, width);
            const RECT after = PieceRect(horz, p.trackAfterStart, p.trackAfterEnd, width);
            if (p.trackBeforeEnd > p.trackBeforeStart &&
                !offer(before, kPortionTrackBefore, stateOf(kPortionTrackBefore, off)))
                FillTrack(memory, before, pressed == kPortionTrackBefore);
            if (p.trackAfterEnd > p.trackAfterStart &&
                !offer(after, kPortionTrackAfter, stateOf(kPortionTrackAfter, off)))
                FillTrack(memory, after, pressed == kPortionTrackAfter);
            if (p.thumbEnd > p.thumbStart) {
                const RECT thumb = PieceRect(horz, p.thumbStart, p.thumbEnd, width);
                if (!offer(thumb, kPortionThumb, stateOf(kPortionThumb, off)))
                    DrawThumb(memory, thumb, pressed == kPortionThumb, hot == kPortionThumb, b.style);
            }
        }
    }
    BitBlt(dc, rect.left, rect.top, w, h, memory, 0, 0, SRCCOPY);
    // Whether the skin painter took the bar at PREPAINT, even where it left some pieces to default
    // drawing; DrawSizeBox offers the box to it only then.
    return skin;
}

void DrawSizeBox(HWND window, const CustomSBState* s, HDC dc, bool skinDrew)
{
    const BarsLayout l = s->Snapshot();
    // The box is the corner where the vertical bar's column meets the horizontal bar's row, so it
    // exists only when both bars are shown.
    if (!l.bars[SB_HORZ].shown || !l.bars[SB_VERT].shown)
        return;
    const RECT h = BarRectOf(window, l, SB_HORZ), v = BarRectOf(window, l, SB_VERT);
    RECT box = {v.left, h.top, v.right, h.bottom};
    if (IsRectEmpty(&box))
        return;
    if (skinDrew) {
        SkinScrollBarDrawInfo info = {};
        info.window = window;
        info.controlId = UINT(GetDlgCtrlID(window));
        info.code = -4095;
        info.stage = CDDS_ITEMPREPAINT;
        info.hdc = dc;
        info.rect = box;
        // The painter recognises the size box by bar 3.
        info.bar = 3;
        if (SkinScrollBarCustomDraw(info) == CDRF_SKIPDEFAULT)
            return;
    }
    // A size grip only where the box is the parent's sizing corner.
    bool grip = false;
    HWND parent = GetParent(window);
    if (parent && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) {
        RECT w, client;
        GetWindowRect(window, &w);
        GetClientRect(parent, &client);
        // The box's outer bottom corner (bottom-left with a left scroll bar) is compared, in the
        // parent's client coordinates, with the parent's matching client corner; only an exact
        // match draws a grip.
        POINT corner = {w.left + (l.leftScrollBar ? box.left : box.right), w.top + box.bottom};
        ScreenToClient(parent, &corner);
        grip = corner.y == client.bottom && corner.x == (l.leftScrollBar ? client.left : client.right);
    }
    if (grip)
        DrawFrameControl(dc, &box, DFC_SCROLL, l.leftScrollBar ? DFCS_SCROLLSIZEGRIPRIGHT : DFCS_SCROLLSIZEGRIP);
    else
        SkinGdiUtil::FillSolidRect(dc, box, GetSysColor(COLOR_BTNFACE));
}

int PressedFor(HWND window, int bar)
{
    // The pressed portion is drawn pressed only while the cursor is over it; moved off, it is
    // drawn raised until the cursor returns.
    return g_track.window == window && g_track.bar == bar ? (g_track.under == g_track.pressed ? g_track.pressed
                                                                                              : kPortionNone)
                                                          : kPortionNone;
}

int HotFor(HWND window, int bar)
{
    return g_track.hotWindow == window && g_track.hotBar == bar ? g_track.hotPortion : kPortionNone;
}

// Draws both bars (and the size box) as they stand now.
bool DrawBars(HWND window, const CustomSBState* s, HDC dc)
{
    bool skin = false;
    for (int bar = 0; bar < 2; ++bar) {
        if (!s->Bar(bar).shown)
            continue;
        // The dragged thumb counts as pressed wherever the cursor is, and is drawn at the drag's
        // offset.
        const bool dragging = s->thumbTracking && g_track.window == window && g_track.bar == bar;
        const int pressed = dragging ? kPortionThumb : PressedFor(window, bar);
        skin |= DrawBar(window, s, dc, bar, pressed, HotFor(window, bar), dragging ? g_track.thumbOffset : -1);
    }
    return skin;
}

void RedrawBar(HWND window, const CustomSBState* s, int bar)
{
    // Draws one bar at once through the window DC, outside WM_NCPAINT; the borders and size box
    // are left as they are.
    HDC dc = GetWindowDC(window);
    if (!dc)
        return;
    const bool dragging = s->thumbTracking && g_track.window == window && g_track.bar == bar;
    DrawBar(window, s, dc, bar, dragging ? kPortionThumb : PressedFor(window, bar), HotFor(window, bar),
            dragging ? g_track.thumbOffset : -1);
    ReleaseDC(window, dc);
}

// --- operating the bars --------------------------------------------------------------

void SendScroll(HWND window, UINT message, int code, int pos = 0)
{
    // The position travels in the high word of wParam, so only its low 16 bits arrive; lParam 0
    // names no scroll-bar control.
    SendMessageA(window, message, MAKEWPARAM(code, pos), 0);
}

void ResetTracking()
{
    // Clears every press field while keeping the hot-tracking ones, which run on between presses.
    const HWND hotWindow = g_track.hotWindow;
    const int hotBar = g_track.hotBar;
    const RECT hotRect = g_track.hotRect;
    const int hotPortion = g_track.hotPortion;
    const POINT lastNcMove = g_track.lastNcMove;
    g_track = Tracking();
    g_track.hotWindow = hotWindow;
    g_track.hotBar = hotBar;
    g_track.hotRect = hotRect;
    g_track.hotPortion = hotPortion;
    g_track.lastNcMove = lastNcMove;
}

LRESULT OnNcPress(HWND window, CustomSBState* s, WPARAM hit, LPARAM lParam, UINT message)
{
    // Only HTHSCROLL and HTVSCROLL reach here, so any other hit code is taken for the vertical
    // bar.
    const int bar = hit == HTHSCROLL ? SB_HORZ : SB_VERT;
    const BarsLayout l = s->Snapshot();
    const BarRecord& b = l.bars[bar];
    const RECT rect = BarRectOf(window, l, bar);
    // The short casts keep negative screen coordinates, as on monitors left of or above the
    // primary one.
    const POINT pt = ScreenToWindowPoint(window, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
    const int portion = PortionAt(b, rect, pt);
    // A press on a disabled arrow is swallowed without a scroll message or a redraw.
    if ((portion == kPortionFirstArrow && (b.flags & kFirstArrowOff)) ||
        (portion == kPortionLastArrow && (b.flags & kLastArrowOff)))
        return 0;
    // A press on no portion, or on portion 4, goes on to the previous procedure unchanged.
    if (portion == kPortionNone || portion == 4)
        return CallWindowProcA(s->previous, window, message, hit, lParam);
    if (!BarEnabled(b))
        return 0;
    g_track.window = window;
    g_track.bar = bar;
    g_track.message = bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
    g_track.pressed = g_track.under = portion;
    g_track.barRect = rect;
    g_track.releasing = false;
    // A thumb press only starts the drag: no scroll message is sent until the thumb moves, and
    // trackPos starts at the current position so GetScrollInfo's SIF_TRACKPOS answers it
    // meanwhile.
    if (portion == kPortionThumb) {
        const ScrollBarLayout layout = LayoutOf(b, rect);
        const int along = bar == SB_HORZ ? pt.x - rect.left : pt.y - rect.top;
        g_track.thumbStart = layout.thumbOffset;
        g_track.thumbOffset = layout.thumbOffset;
        g_track.grab = along - layout.ThumbStart();
        g_track.lastTrackPos = s->Change([bar](BarsLayout& now) {
            BarRecord& pressed = now.bars[bar];
            return pressed.trackPos = pressed.range.pos;
        });
        s->thumbTracking = true;
        RedrawBar(window, s, bar);
        SetCapture(window);
        return 0;
    }
    // Any other portion scrolls once at once, its portion number sent as the scroll code, then
    // repeats from the timer: first after 300 ms, then every 55 ms.
    SendScroll(window, g_track.message, portion);
    if (!StateOf(window))
        return 0;  // the scroll message took the bars away
    RedrawBar(window, s, bar);
    SetTimer(window, kScrollRepeatFirstTimer, 300, nullptr);
    SetCapture(window);
    return 0;
}

void OnRepeat(HWND window, CustomSBState* s, UINT_PTR id)
{
    // A timer left over after the press ended, or during a thumb drag, does nothing.
    if (g_track.window != window || g_track.bar < 0 || s->thumbTracking)
        return;
    if (id == kScrollRepeatFirstTimer) {
        KillTimer(window, kScrollRepeatFirstTimer);
        SetTimer(window, kScrollRepeatTimer, 55, nullptr);
    }
    POINT cursor;
    GetCursorPos(&cursor);
    const int bar = g_track.bar;
    const BarsLayout l = s->Snapshot();
    const RECT rect = BarRectOf(window, l, bar);
    const int under = PortionAt(l.bars[bar], rect, ScreenToWindowPoint(window, cursor));
    // Example: holding on the track after the thumb and sliding onto the thumb stops the repeats
    // and redraws the track raised; sliding back resumes both.
    if (under != g_track.under) {
        g_track.under = under;
        RedrawBar(window, s, bar);
    }
    if (under == g_track.pressed)
        SendScroll(window, g_track.message, g_track.pressed);
}

void OnDrag(HWND window, CustomSBState* s)
{
    const int bar = g_track.bar;
    const BarRecord b = s->Bar(bar);
    // GetMessagePos gives the cursor as it was at this WM_MOUSEMOVE, not where it has got to
    // since.
    const DWORD where = GetMessagePos();
    const POINT pt = ScreenToWindowPoint(window, POINT{short(LOWORD(where)), short(HIWORD(where))});
    const RECT& rect = g_track.barRect;
    const bool horz = bar == SB_HORZ;
    const int along = horz ? pt.x - rect.left : pt.y - rect.top;
    const int across = horz ? pt.y - rect.top : pt.x - rect.left;
    const ScrollBarLayout layout = LayoutOf(b, rect);
    int32_t offset = g_track.thumbStart;
    // Dragged too far off the bar, the thumb snaps back to where the drag began, as
    // ThumbDragInside decides; barRect stays the one taken at the press.
    if (ThumbDragInside(along, across, layout.length, horz ? Height(rect) : Width(rect)))
        offset = ClampThumbOffset(layout, along - g_track.grab - layout.arrow);
    g_track.thumbOffset = offset;
    RedrawBar(window, s, bar);
    const int32_t pos = ScrollPosFromThumb(layout, b.range, offset);
    // SB_THUMBTRACK goes out only when the thumb's place maps to a new position, and trackPos is
    // updated first so the receiver can read it.
    if (pos != g_track.lastTrackPos) {
        g_track.lastTrackPos = pos;
        s->Change([bar, pos](BarsLayout& now) { now.bars[bar].trackPos = pos; });
        SendScroll(window, g_track.message, SB_THUMBTRACK, pos);
    }
}

void OnPressMove(HWND window, CustomSBState* s)
{
    POINT cursor;
    GetCursorPos(&cursor);
    const int bar = g_track.bar;
    const BarsLayout l = s->Snapshot();
    const int under = PortionAt(l.bars[bar], BarRectOf(window, l, bar), ScreenToWindowPoint(window, cursor));
    // Only a change between over and off the pressed portion changes the drawing, so only that
    // redraws.
    const bool wasOn = g_track.under == g_track.pressed, isOn = under == g_track.pressed;
    g_track.under = under;
    if (wasOn != isOn)
        RedrawBar(window, s, bar);
}

void OnRelease(HWND window, CustomSBState* s, bool sendEnd)
{
    // Copied first because ResetTracking clears them and the end messages are sent afterwards.
    const UINT message = g_track.message;
    const int bar = g_track.bar;
    const bool dragged = s->thumbTracking;
    const int32_t last = g_track.lastTrackPos;
    g_track.releasing = true;
    if (GetCapture() == window)
        ReleaseCapture();
    KillTimer(window, kScrollRepeatFirstTimer);
    KillTimer(window, kScrollRepeatTimer);
    s->thumbTracking = false;
    ResetTracking();
    // After a drag the control gets SB_THUMBPOSITION with the last tracked position, then
    // SB_ENDSCROLL; a press elsewhere gets just SB_ENDSCROLL.
    if (sendEnd) {
        if (dragged)
            SendScroll(window, message, SB_THUMBPOSITION, last);
        SendScroll(window, message, SB_ENDSCROLL);
    }
    // The state is looked up again because the end messages may have taken the bars away.
    if (CustomSBState* now = StateOf(window))
        if (bar >= 0)
            RedrawBar(window, now, bar);
}

void OnNcMouseMove(HWND window, CustomSBState* s, WPARAM hit, LPARAM lParam)
{
    // Kept for every non-client move so a later hot bar starts from the latest point.
    g_track.lastNcMove = POINT{short(LOWORD(lParam)), short(HIWORD(lParam))};
    if (hit != HTHSCROLL && hit != HTVSCROLL)
        return;
    const int bar = hit == HTHSCROLL ? SB_HORZ : SB_VERT;
    // Moves within the same hot bar change nothing here; the 20 ms hot timer follows the cursor
    // from then on.
    if (g_track.hotWindow == window && g_track.hotBar == bar)
        return;
    const HWND oldWindow = g_track.hotWindow;
    g_track.hotWindow = window;
    g_track.hotBar = bar;
    const BarsLayout l = s->Snapshot();
    g_track.hotRect = BarRectOf(window, l, bar);
    g_track.hotPortion = PortionAt(l.bars[bar], g_track.hotRect, ScreenToWindowPoint(window, g_track.lastNcMove));
    SetTimer(window, kScrollHotTimer, 20, nullptr);
    // A bar that was hot on another window is repainted there to lose its hot look.
    if (oldWindow && oldWindow != window && IsWindow(oldWindow))
        RepaintFrame(oldWindow);
    RepaintFrame(window);
}

void OnHotTimer(HWND window, CustomSBState* s)
{
    // During a drag the hot state is left alone; the drag's own drawing stands.
    if (s->thumbTracking)
        return;
    POINT cursor;
    GetCursorPos(&cursor);
    const POINT pt = ScreenToWindowPoint(window, cursor);
    // The cursor leaving the bar's rectangle, or hot tracking having moved to another window,
    // stops the timer and repaints the frame without the hot look.
    if (g_track.hotWindow != window || !PtInRect(&g_track.hotRect, pt)) {
        KillTimer(window, kScrollHotTimer);
        if (g_track.hotWindow == window) {
            g_track.hotWindow = nullptr;
            g_track.hotBar = -1;
            g_track.hotPortion = kPortionNone;
        }
        RepaintFrame(window);
        return;
    }
    const int bar = g_track.hotBar;
    const BarsLayout l = s->Snapshot();
    const int portion = PortionAt(l.bars[bar], BarRectOf(window, l, bar), pt);
    if (portion != g_track.hotPortion) {
        g_track.hotPortion = portion;
        RedrawBar(window, s, bar);
    }
}

LRESULT OnNcCalcSize(HWND window, CustomSBState* s, WPARAM wParam, LPARAM lParam)
{
    // With wParam TRUE lParam points at NCCALCSIZE_PARAMS, whose first member is the rectangle
    // used here, so one pointer serves both forms; a null pointer just goes to the previous
    // procedure.
    RECT* rect = reinterpret_cast<RECT*>(lParam);
    if (!rect)
        return CallWithoutScrollStyles(window, s, WM_NCCALCSIZE, wParam, lParam);
    const RECT before = *rect;
    const LRESULT result = CallWithoutScrollStyles(window, s, WM_NCCALCSIZE, wParam, lParam);
    RECT& client = *rect;
    // Example: a client area 100 by 10 left by the previous procedure keeps no horizontal bar of
    // 17 pixels, since 17 is not less than 10; the vertical bar fits when the width is at least
    // its width.
    s->Change([&](BarsLayout& l) {
        l.border = RECT{client.left - before.left, client.top - before.top, before.right - client.right,
                        before.bottom - client.bottom};
        BarRecord& h = l.bars[SB_HORZ];
        BarRecord& v = l.bars[SB_VERT];
        const int hw = BarWidth(h), vw = BarWidth(v);
        // The borders stay without the bars: the bars lie inside them.
        h.shown = (h.flags & kWanted) && hw < Height(client);
        if (h.shown)
            client.bottom -= hw;
        v.shown = (v.flags & kWanted) && Width(client) >= vw;
        if (v.shown) {
            if (l.leftScrollBar)
                client.left += vw;
            else
                client.right -= vw;
        }
    });
    return result;
}

LRESULT OnNcPaint(HWND window, CustomSBState* s, WPARAM wParam, LPARAM lParam)
{
    // The bars are drawn before the previous procedure paints the borders with the scroll styles
    // off.
    bool skin = false;
    if (HDC dc = GetWindowDC(window)) {
        skin = DrawBars(window, s, dc);
        ReleaseDC(window, dc);
    }
    const LRESULT result = CallWithoutScrollStyles(window, s, WM_NCPAINT, wParam, lParam);
    // The size box is drawn after, and the state is looked up again because that call may have
    // taken the bars away.
    if (CustomSBState* now = StateOf(window))
        if (HDC dc = GetWindowDC(window)) {
            DrawSizeBox(window, now, dc, skin);
            ReleaseDC(window, dc);
        }
    return result;
}

// Puts the bars' wanted bits and the matching style bits.
void SetWanted(HWND window, CustomSBState* s, bool horz, bool vert, bool show)
{
    // Changes the wanted bits and the style bits together; the style is written only when it
    // differs, with busy set so WindowProc swallows the style messages.
    LONG style = GetWindowLongA(window, GWL_STYLE);
    const LONG before = style;
    s->Change([&](BarsLayout& l) {
        for (int bar : {SB_HORZ, SB_VERT})
            if (bar == SB_HORZ ? horz : vert)
                l.bars[bar].flags = show ? (l.bars[bar].flags | kWanted) : (l.bars[bar].flags & ~kWanted);
    });
    if (horz)
        style = show ? (style | WS_HSCROLL) : (style & ~WS_HSCROLL);
    if (vert)
        style = show ? (style | WS_VSCROLL) : (style & ~WS_VSCROLL);
    if (style != before) {
        s->busy = true;
        SetWindowLongA(window, GWL_STYLE, style);
        s->busy = false;
    }
}

// Declared ahead because kScrollBarPart below needs its address.
void PartRefresh(int barSize, int minThumb);

void ApplySizes(HWND window, int barSize, int minThumb)
{
    // One size for both the arrows' length and the bar's width.
    CustomSB_SetSize(window, SB_BOTH, barSize, barSize);
    CustomSB_SetMinThumbSize(window, SB_BOTH, minThumb);
}

// The part only has a refresh entry, which re-sizes every window's bars.
const SkinLibPart kScrollBarPart = {
    "skinned scroll bars", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &PartRefresh,
};
SkinLibPartRegistrar g_register(&kScrollBarPart);

// What the scrollable control base uses of the bars.
BOOL HookSetStyle(HWND window, int bar, int style) { return CustomSB_SetStyle(window, bar, UINT(style)); }
int HookSetScrollInfo(HWND window, int bar, SCROLLINFO* info, BOOL redraw)
{
    return CustomSB_SetScrollInfo(window, bar, info, redraw);
}
// Handed to SkinSetScrollBarHooks during static start-up by the registrar below, so the control
// base reaches these functions through the table.
const SkinScrollBarHooks kControlHooks = {
    &CustomSB_Initialize, &CustomSB_Uninitialize, &HookSetStyle,           &CustomSB_SetSize,
    &CustomSB_SetMinThumbSize, &CustomSB_GetScrollInfo, &HookSetScrollInfo,
};
struct ControlHooksRegistrar {
    ControlHooksRegistrar() { SkinSetScrollBarHooks(&kControlHooks); }
} g_controlHooks;

void PartRefresh(int barSize, int minThumb)
{
    std::vector<HWND> windows;
    {
        std::lock_guard<std::mutex> guard(g_windowsLock);
        // Windows already destroyed are dropped from the map while the lock is held; the handles
        // are copied so the calls below run without it, since they send messages.
        for (auto it = g_windows.begin(); it != g_windows.end();)
            it = IsWindow(it->first) ? std::next(it) : g_windows.erase(it);
        for (const auto& entry : g_windows)
            windows.push_back(entry.first);
    }
    // Bars on the calling thread change at once; the rest get kSkinMsgScrollBarSizes, which
    // WindowProc applies on their own thread.
    for (HWND window : windows) {
        // Another thread's bars are its own to change: their state goes
        // with its CustomSB_Uninitialize there.
        if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
            ApplySizes(window, barSize, minThumb);
        else
            PostMessageA(window, kSkinMsgScrollBarSizes, WPARAM(barSize), LPARAM(minThumb));
    }
}

// Sets what set sets on the bars bar chooses (SB_HORZ, SB_VERT or SB_BOTH)
// of a window with skinned bars; false when there is none.
bool SetChosenBars(HWND window, int bar, const std::function<void(BarRecord&)>& set)
{
    // Pinned, so it works from any thread; the set function runs under the layout lock and must
    // not send messages.
    const PinnedState s = Pinned(window);
    bool horz, vert;
    if (!s || !ChosenBars(bar, &horz, &vert))
        return false;
    s->Change([&](BarsLayout& l) {
        if (horz)
            set(l.bars[SB_HORZ]);
        if (vert)
            set(l.bars[SB_VERT]);
    });
    return true;
}

// Takes the range, page and position info carries (by its fMask) into the
// bar, clamped as the system clamps them.
void StoreScrollInfo(BarRecord& b, const SCROLLINFO& info)
{
    // Only the parts fMask names are taken, and ClampScrollRange keeps page and position within
    // the range; nPage is cast to int32_t for it.
    ScrollRange in;
    in.min = info.nMin;
    in.max = info.nMax;
    in.page = int32_t(info.nPage);
    in.pos = info.nPos;
    b.range = ClampScrollRange(b.range, in, info.fMask & SIF_RANGE, info.fMask & SIF_PAGE, info.fMask & SIF_POS);
}

}  // namespace

// ---------------------------------------------------------------------------
// The functions

BOOL CustomSB_Initialize(HWND window)
{
    // Fails for a null or destroyed window and for one that already has skinned bars, so a second
    // call never replaces the state.
    if (!window || !IsWindow(window) || StateOf(window))
        return FALSE;
    // Made with new of its own size: pins share it, the tests trap it.
    std::shared_ptr<CustomSBState> s(new CustomSBState());
    s->Change([window](BarsLayout& l) {
        for (int bar = 0; bar < 2; ++bar) {
            BarRecord& b = l.bars[bar];
            SCROLLINFO info = {};
            info.cbSize = sizeof info;
            info.fMask = SIF_ALL;
            // The bars start from the system's current range, page, position and track position; a
            // bar the system answers nothing for keeps the defaults.
            if (SysGetScrollInfo(window, bar, &info)) {
                b.range.min = info.nMin;
                b.range.max = info.nMax;
                b.range.page = int32_t(info.nPage);
                b.range.pos = info.nPos;
                b.trackPos = info.nTrackPos;
            }
            b.type = bar;
            b.minThumb = DefaultMinThumb();
        }
        l.leftScrollBar = (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
        const LONG style = GetWindowLongA(window, GWL_STYLE);
        // A bar is wanted exactly when the window's style has its scroll bit.
        if (style & WS_HSCROLL)
            l.bars[SB_HORZ].flags |= kWanted;
        if (style & WS_VSCROLL)
            l.bars[SB_VERT].flags |= kWanted;
    });
    // The property is set before the chain is entered; when entering fails it is removed and the
    // state, never put in the map, goes with s.
    SetPropA(window, kCustomSBProperty, s.get());
    s->previous = BarProcChain().Enter(window);
    if (!s->previous) {
        RemovePropA(window, kCustomSBProperty);
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> guard(g_windowsLock);
        g_windows[window] = s;
    }
    // Makes the window lay out its frame again through OnNcCalcSize, now with the skinned bars.
    RecalcFrame(window);
    return TRUE;
}

HRESULT CustomSB_Uninitialize(HWND window)
{
    // Found through the property, so only on the window's own thread; a press or hot state of this
    // thread on the window is ended first, without scroll messages.
    CustomSBState* s = StateOf(window);
    if (!s)
        return E_FAIL;
    if (g_track.window == window) {
        KillTimer(window, kScrollRepeatFirstTimer);
        KillTimer(window, kScrollRepeatTimer);
        g_track.releasing = true;
        if (GetCapture() == window)
            ReleaseCapture();
        ResetTracking();
    }
    if (g_track.hotWindow == window) {
        KillTimer(window, kScrollHotTimer);
        g_track.hotWindow = nullptr;
        g_track.hotBar = -1;
    }
    RemovePropA(window, kCustomSBProperty);
    BarProcChain().Leave(window);
    {
        // The state goes with the last pin: another thread's call may hold it.
        std::lock_guard<std::mutex> guard(g_windowsLock);
        // Removing the map entry drops this code's reference; the state is freed when the last pin
        // lets go.
        g_windows.erase(window);
    }
    // With the subclass gone, the new frame is laid out by the previous procedures alone from the
    // style bits, which SetWanted kept in step.
    RecalcFrame(window);
    return S_OK;
}

BOOL CustomSB_IsInitialized(HWND window) { return StateOf(window) != nullptr; }

void CustomSB_SetEnableProc(CustomSBEnableProc proc) { g_enableProc = proc; }

void CustomSB_SetSystemCalls(const CustomSBSystemCalls* calls)
{
    if (calls)
        g_system = *calls;
    else
        g_system = CustomSBSystemCalls();
    // A null table clears every entry, and the Sys functions go straight to USER32 again.
    g_haveSystem = calls != nullptr;
}

BOOL CustomSB_EnableScrollBar(HWND window, UINT bar, UINT arrows)
{
    // Windows without skinned bars, and codes other than SB_HORZ, SB_VERT and SB_BOTH, go to the
    // enable procedure set by CustomSB_SetEnableProc, or to EnableScrollBar when none is set.
    const PinnedState s = Pinned(window);
    bool horz, vert;
    if (!s || !ChosenBars(int(bar), &horz, &vert))
        return g_enableProc ? g_enableProc(window, bar, arrows) : ::EnableScrollBar(window, bar, arrows);
    bool changedH = false, changedV = false;
    s->Change([&](BarsLayout& l) {
        auto apply = [&](BarRecord& b) {
            const UINT old = b.flags;
            b.flags = (b.flags & ~UINT(3)) | (arrows & 3);
            return b.flags != old;
        };
        if (horz)
            changedH = apply(l.bars[SB_HORZ]);
        if (vert)
            changedV = apply(l.bars[SB_VERT]);
    });
    if (changedH || changedV)
        RepaintFrame(window);
    // TRUE only when every chosen bar changed. Example: disabling both arrows of a vertical bar
    // whose arrows are already both off answers FALSE and repaints nothing.
    if (horz && vert)
        return changedH && changedV;
    return horz ? changedH : changedV;
}

BOOL CustomSB_GetScrollInfo(HWND window, int bar, LPSCROLLINFO info)
{
    const PinnedState s = PinnedBar(window, bar);
    if (!s)
        return SysGetScrollInfo(window, bar, info);
    if (!info)
        return FALSE;
    // Only the fields fMask names are filled; a mask naming none of them answers FALSE.
    const BarRecord b = s->Bar(bar);
    bool copied = false;
    if (info->fMask & SIF_PAGE) {
        info->nPage = UINT(b.range.page);
        copied = true;
    }
    if (info->fMask & SIF_POS) {
        info->nPos = b.range.pos;
        copied = true;
    }
    if (info->fMask & SIF_TRACKPOS) {
        // trackPos is what OnNcPress and OnDrag set while the thumb is dragged.
        info->nTrackPos = b.trackPos;
        copied = true;
    }
    if (info->fMask & SIF_RANGE) {
        info->nMin = b.range.min;
        info->nMax = b.range.max;
        copied = true;
    }
    return copied;
}

int CustomSB_GetScrollPos(HWND window, int bar)
{
    const PinnedState s = PinnedBar(window, bar);
    if (!s)
        return SysGetScrollPos(window, bar);
    return s->Bar(bar).range.pos;
}

BOOL CustomSB_GetScrollRange(HWND window, int bar, LPINT min, LPINT max)
{
    const PinnedState s = PinnedBar(window, bar);
    if (!s)
        return SysGetScrollRange(window, bar, min, max);
    if (!min || !max)
        return FALSE;
    const BarRecord b = s->Bar(bar);
    *min = b.range.min;
    *max = b.range.max;
    return TRUE;
}

int CustomSB_SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    const PinnedState s = PinnedBar(window, bar);
    if (!s)
        return SysSetScrollInfo(window, bar, info, redraw);
    // A null info changes nothing and answers the current position.
    if (!info)
        return s->Bar(bar).range.pos;
    bool wanted = false, changed = false;
    const int pos = s->Change([&](BarsLayout& l) {
        BarRecord& b = l.bars[bar];
        StoreScrollInfo(b, *info);
        // The bar is wanted after this call when its new range needs it, or with
        // SIF_DISABLENOSCROLL or kKeepShown; only a change of that shows or hides it.
        const bool keep = (info->fMask & SIF_DISABLENOSCROLL) || (b.flags & kKeepShown);
        wanted = ScrollBarWanted(b.range, keep);
        changed = wanted != ((b.flags & kWanted) != 0);
        return b.range.pos;
    });
    if (changed)
        CustomSB_ShowScrollBar(window, bar, wanted);
    // Nothing is repainted while a thumb is dragged or once the window has no bars; a bar shown or
    // hidden needs a new frame, any other change only a repaint.
    if (redraw && !s->thumbTracking && StateOf(window)) {
        if (changed)
            RecalcFrame(window);
        else
            RepaintFrame(window);
    }
    return pos;
}

int CustomSB_SetScrollPos(HWND window, int bar, int pos, BOOL redraw)
{
    const PinnedState s = PinnedBar(window, bar);
    if (!s)
        return SysSetScrollPos(window, bar, pos, redraw);
    // The new position is clamped to the stored range and page; the old one is answered.
    const int old = s->Change([&](BarsLayout& l) {
        BarRecord& b = l.bars[bar];
        const int before = b.range.pos;
        ScrollRange in;
        in.pos = pos;
        b.range = ClampScrollRange(b.range, in, false, false, true);
        return before;
    });
    if (redraw && !s->thumbTracking)
        RepaintFrame(window);
    return old;
}

BOOL CustomSB_SetScrollRange(HWND window, int bar, int min, int max, BOOL redraw)
{
    const PinnedState s = PinnedBar(window, bar);
    if (!s)
        return SysSetScrollRange(window, bar, min, max, redraw);
    // During a thumb drag the range is left as it is.
    if (s->thumbTracking)
        return s->Bar(bar).range.pos;
    // A usable range brings a bar hidden by an empty one back, as the
    // system's own bars do.
    const bool bringBack = s->Change([&](BarsLayout& l) {
        BarRecord& b = l.bars[bar];
        ScrollRange in;
        in.min = min;
        in.max = max;
        b.range = ClampScrollRange(b.range, in, true, false, false);
        return !(b.flags & kWanted) && ScrollBarWanted(b.range, false);
    });
    // Example: SetScrollRange with 0 and 0 hides the bar; a later 0 to 100 brings it back, because
    // the bar is no longer wanted and the new range needs one.
    if (min == max) {
        CustomSB_ShowScrollBar(window, bar, FALSE);
    } else {
        if (bringBack)
            CustomSB_ShowScrollBar(window, bar, TRUE);
        if (redraw)
            RepaintFrame(window);
    }
    return TRUE;
}

BOOL CustomSB_ShowScrollBar(HWND window, int bar, BOOL show)
{
    const PinnedState s = Pinned(window);
    bool horz, vert;
    if (!s || !ChosenBars(bar, &horz, &vert))
        return SysShowScrollBar(window, bar, show);
    // The layout before the change is kept to compare on the os classes where a new frame is laid
    // out only when needed.
    const BarsLayout was = s->Snapshot();
    SetWanted(window, s.get(), horz, vert, show != FALSE);
    if (IsNineXFamily()) {
        // Only a bar whose shown state changes needs a new frame there.
        const BarsLayout now = s->Snapshot();
        bool different = false;
        for (int b : {SB_HORZ, SB_VERT})
            different = different || ((now.bars[b].flags & kWanted) != 0) != was.bars[b].shown ||
                        now.bars[b].flags != was.bars[b].flags;
        if (different)
            RecalcFrame(window);
    } else {
        RecalcFrame(window);
    }
    return TRUE;
}

BOOL CustomSB_SetSize(HWND window, int bar, int length, int width)
{
    // Lengths and widths may be -8 to 256 but not 0; negative values are multiples of the system
    // metrics, as BarWidth and ArrowLength read them.
    if (length == 0 || width == 0 || length < -8 || length > 256 || width < -8 || width > 256)
        return FALSE;
    if (!SetChosenBars(window, bar, [&](BarRecord& b) {
            b.arrowLength = length;
            b.barWidth = width;
        }))
        return FALSE;
    RecalcFrame(window);
    return TRUE;
}

BOOL CustomSB_SetStyle(HWND window, int bar, UINT style)
{
    if (!SetChosenBars(window, bar, [&](BarRecord& b) { b.style = int(style); }))
        return FALSE;
    RepaintFrame(window);
    return TRUE;
}

BOOL CustomSB_SetMinThumbSize(HWND window, int bar, int size)
{
    // -1 chooses the default for the os class, 6 or 8 pixels.
    const int value = size == -1 ? DefaultMinThumb() : size;
    return SetChosenBars(window, bar, [&](BarRecord& b) { b.minThumb = value; });
}

// Stores range, page and position without showing or hiding the bar, and with redraw draws the bar
// at once through RedrawBar instead of repainting the frame, even during a drag.
int CustomSB_SetScrollInfoNow(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    const PinnedState s = PinnedBar(window, bar);
    if (!s || !info)  // the system's bar, or nothing to set: as SetScrollInfo answers
        return CustomSB_SetScrollInfo(window, bar, info, redraw);
    const int pos = s->Change([&](BarsLayout& l) {
        StoreScrollInfo(l.bars[bar], *info);
        return l.bars[bar].range.pos;
    });
    if (redraw)
        RedrawBar(window, s.get(), bar);
    return pos;
}

// ---------------------------------------------------------------------------
// The skin painter

namespace {

bool IsBlockEmpty(const SkinScrollBlock& block)
{
    // A block with neither arrow picture, bar nor thumb counts as empty.
    return ::IsImageRefEmpty(block.arrow1) && ::IsImageRefEmpty(block.arrow2) && IsLayoutImageEmpty(block.bar) &&
           IsLayoutImageEmpty(block.thumb);
}

// One part of a bar from its state's block (an empty picture falls back to
// the normal block's); horizontal tells along which axis the gripper's
// margins are taken.
void DrawScrollPart(HDC hdc, const RECT& rect, const SkinScrollBarData& data, const SkinScrollBlock& chosen,
                    const SkinScrollBlock& normal, int portion, bool horizontal)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    switch (portion) {
    case kPortionFirstArrow:
    case kPortionLastArrow: {
        const bool first = portion == kPortionFirstArrow;
        const SkinImageRef& ref = first ? chosen.arrow1 : chosen.arrow2;
        const SkinImageRef& fallback = first ? normal.arrow1 : normal.arrow2;
        // A state's block without its own picture borrows the normal block's, so a skin needs only
        // normal pictures to draw every state.
        SkinGdiUtil::DrawImageRef(hdc, rect, ::IsImageRefEmpty(ref) ? fallback : ref, face, TRUE);
        break;
    }
    case kPortionTrackBefore:
    case kPortionTrackAfter:
        SkinGdiUtil::DrawLayoutImage(hdc, rect, IsLayoutImageEmpty(chosen.bar) ? normal.bar : chosen.bar,
                                     GetSysColor(COLOR_SCROLLBAR), TRUE);
        break;
    case kPortionThumb: {
        const SkinLayoutImage& thumb = IsLayoutImageEmpty(chosen.thumb) ? normal.thumb : chosen.thumb;
        SkinGdiUtil::DrawLayoutImage(hdc, rect, thumb, face, TRUE);
        // The gripper is drawn inside the thumb's margins along the bar only; across, it takes the
        // thumb's full width.
        if (!::IsImageRefEmpty(data.gripper)) {
            RECT grip = rect;
            if (horizontal) {
                grip.left += thumb.marginLeft;
                grip.right -= thumb.marginRight;
            } else {
                grip.top += thumb.marginTop;
                grip.bottom -= thumb.marginBottom;
            }
            if (!IsRectEmpty(&grip))
                SkinGdiUtil::DrawImageRef(hdc, grip, data.gripper, face, FALSE);
        }
        break;
    }
    default:
        break;
    }
}

}  // namespace

// Called once per bar at PREPAINT and once per piece at ITEMPREPAINT; CDRF_DODEFAULT anywhere
// sends that piece, or with PREPAINT the whole bar, to default drawing.
LRESULT SkinScrollBarCustomDraw(const SkinScrollBarDrawInfo& info)
{
    // Painted on any thread: a skin loaded meanwhile waits for the pin.
    const SkinManager::PinnedSkin skin;
    auto* data = dynamic_cast<SkinScrollBarData*>(skin->FindObjectByType(kSkinScrollBar));
    // A skin without a scroll-bar object leaves every bar to default drawing.
    if (!data)
        return CDRF_DODEFAULT;
    if (info.stage == CDDS_PREPAINT)
        return CDRF_SKIPDEFAULT;
    // The size box, sent as bar 3, takes the skin's background picture or the button face.
    if (info.bar == 3) {
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        if (!IsLayoutImageEmpty(data->background))
            SkinGdiUtil::DrawLayoutImage(info.hdc, info.rect, data->background, face, TRUE);
        else
            SkinGdiUtil::FillSolidRect(info.hdc, info.rect, face);
        return CDRF_SKIPDEFAULT;
    }
    switch (info.portion) {
    case kPortionFirstArrow:
    case kPortionLastArrow:
    case kPortionTrackBefore:
    case kPortionTrackAfter:
    case kPortionThumb:
        break;
    default:
        return CDRF_DODEFAULT;
    }
    // The picture block for the state: 0 normal, 1 pressed, 2 hot, 3 disabled; pressed wins over
    // disabled, and disabled over hot.
    int group = 0;
    if (info.state & CDIS_SELECTED)
        group = 1;
    else if (info.state & CDIS_DISABLED)
        group = 3;
    else if ((info.state & CDIS_HOT) && info.style == 2)
        group = 2;
    // Skins of streams before 1.12 carry no vertical pictures: the vertical
    // bar is drawn from the horizontal ones turned a quarter anticlockwise,
    // the right arrow becoming the up arrow.
    if (info.bar != SB_HORZ && IsBlockEmpty(data->vertical[0])) {
        // The two arrows swap before drawing because the turn puts the horizontal bar's second
        // arrow at the vertical bar's top.
        int portion = info.portion;
        if (portion == kPortionFirstArrow)
            portion = kPortionLastArrow;
        else if (portion == kPortionLastArrow)
            portion = kPortionFirstArrow;
        SkinDrawTurned(info.hdc, info.rect, [&](HDC lying, const RECT& r) {
            DrawScrollPart(lying, r, *data, data->horizontal[group], data->horizontal[0], portion, true);
        });
        return CDRF_SKIPDEFAULT;
    }
    // The chosen state's block for the bar's direction, with the normal block of that direction as
    // fallback.
    const SkinScrollBlock* blocks = info.bar == SB_HORZ ? data->horizontal : data->vertical;
    DrawScrollPart(info.hdc, info.rect, *data, blocks[group], blocks[0], info.portion, info.bar == SB_HORZ);
    return CDRF_SKIPDEFAULT;
}

// ---------------------------------------------------------------------------
// The subclass procedure

namespace NcScrollBarSkin {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // After CustomSB_Uninitialize the procedure can still be in the chain under a later subclass;
    // without state it only hands messages on.
    CustomSBState* s = StateOf(window);
    if (!s)
        return BarProcChain().PassOn(window, message, wParam, lParam);
    // True only while this thread's press is on this window.
    const bool tracking = g_track.window == window && g_track.bar >= 0;
    switch (message) {
    case kSkinMsgScrollBarSizes:
        // Posted by PartRefresh from another thread so the change happens on the window's own
        // thread.
        ApplySizes(window, int(wParam), int(lParam));
        return 0;
    case WM_NCCALCSIZE:
        return OnNcCalcSize(window, s, wParam, lParam);
    case WM_NCHITTEST: {
        // Bars come before the previous procedure's hit test, so the system never sees a point on
        // them.
        const POINT pt = ScreenToWindowPoint(window, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
        const BarsLayout l = s->Snapshot();
        const RECT h = BarRectOf(window, l, SB_HORZ), v = BarRectOf(window, l, SB_VERT);
        if (l.bars[SB_HORZ].shown && PtInRect(&h, pt))
            return HTHSCROLL;
        if (l.bars[SB_VERT].shown && PtInRect(&v, pt))
            return HTVSCROLL;
        return CallWindowProcA(s->previous, window, message, wParam, lParam);
    }
    case WM_NCPAINT:
        return OnNcPaint(window, s, wParam, lParam);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTHSCROLL || wParam == HTVSCROLL)
            return OnNcPress(window, s, wParam, lParam, message);
        break;
    // Right and middle presses on a bar are swallowed, so the system shows no scroll-bar menu or
    // action of its own.
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
        if (wParam == HTHSCROLL || wParam == HTVSCROLL)
            return 0;
        break;
    case WM_NCMOUSEMOVE:
        // Recorded for hot tracking, then passed on too.
        OnNcMouseMove(window, s, wParam, lParam);
        break;
    case WM_MOUSEMOVE:
        if (tracking) {
            if (s->thumbTracking)
                OnDrag(window, s);
            else
                OnPressMove(window, s);
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (tracking) {
            OnRelease(window, s, true);
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        // Capture taken away in the middle of a press: the press ends.
        if (tracking && !g_track.releasing && reinterpret_cast<HWND>(lParam) != window)
            OnRelease(window, s, true);
        break;
    case WM_TIMER:
        if (wParam == kScrollRepeatFirstTimer || wParam == kScrollRepeatTimer) {
            OnRepeat(window, s, wParam);
            return 0;
        }
        if (wParam == kScrollHotTimer) {
            OnHotTimer(window, s);
            return 0;
        }
        break;
    case WM_NCDESTROY: {
        // Copied first because CustomSB_Uninitialize may free the state; the previous procedure
        // still gets the message, and the chain forgets the window only after it.
        WNDPROC previous = s->previous;
        CustomSB_Uninitialize(window);
        const LRESULT result = CallWindowProcA(previous, window, message, wParam, lParam);
        BarProcChain().Forget(window);
        return result;
    }
    case WM_STYLECHANGING:
        // Style changes this code makes itself are kept from the previous procedure.
        if (s->busy)
            return 0;
        break;
    case WM_STYLECHANGED:
        if (s->busy)
            return 0;
        // A WS_EX_LEFTSCROLLBAR change moves the vertical bar to the matching side from the next
        // layout on.
        if (wParam == WPARAM(GWL_EXSTYLE) && lParam) {
            const bool left = (reinterpret_cast<const STYLESTRUCT*>(lParam)->styleNew & WS_EX_LEFTSCROLLBAR) != 0;
            s->Change([left](BarsLayout& l) { l.leftScrollBar = left; });
        }
        break;
    default:
        break;
    }
    return CallWindowProcA(s->previous, window, message, wParam, lParam);
}

RECT BarRect(HWND window, int bar)
{
    // Empty for windows without skinned bars, for SB_CTL and other codes, and for a bar not shown.
    const PinnedState s = PinnedBar(window, bar);
    if (!s)
        return RECT{};
    return BarRectOf(window, s->Snapshot(), bar);
}

size_t StateSize() { return sizeof(CustomSBState); }

int TrackedBar() { return g_track.bar; }
int PressedPortion() { return g_track.pressed; }
// From the calling thread's press record only; a drag on another thread does not count.
bool ThumbTracking() { return g_track.window && g_track.bar >= 0 && g_track.pressed == kPortionThumb; }
int HotBar() { return g_track.hotBar; }

}  // namespace NcScrollBarSkin
