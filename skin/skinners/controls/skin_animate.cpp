/*
 * Skins the animation control by playing its AVI clip itself. AviLibrary loads the AVI file and
 * DrawDib functions at run time, opens a clip's first video stream and draws a chosen frame into a
 * DC. SkinAnimate answers the control's open, play and stop messages with its own AviLibrary. It
 * plays the clip on a worker thread that paints each frame through PaintFrame and is ended by an
 * auto-reset stop event. Stop must end that thread before the clip closes or the window is let go,
 * and Detach hands a clip that is still playing back to the unskinned control.
 */
#include "skin/skinners/controls/skin_animate.h"

#include <commctrl.h>
#include <vfw.h>

#include <algorithm>
#include <cstring>

#include "skin/core/skin_data_classes.h"
#include "skin/core/skin_manager.h"
#include "skin/core/skin_messages.h"
#include "skin/skinners/drawing/skin_gdi_util.h"
#include "skin/skinners/drawing/skin_memdc.h"
#include "skin/skinners/controls/skin_static.h"

namespace {

SkinWindowObject* MakeAnimate(uint32_t type, SkinWindowObject* parent) { return new SkinAnimate(parent, type); }
// Pairs kSkinAnimate with MakeAnimate, which builds a SkinAnimate for the given parent and type.
SkinnerRegistrar g_animate(kSkinAnimate, &MakeAnimate);

// Open passes sizeof info to AVIFileInfoA, so the build stops if the structure's size differs from
// the one asserted here.
static_assert(sizeof(AVIFILEINFOA) == 108, "AVIFILEINFO is 108 bytes");

}  // namespace

// ---------------------------------------------------------------------------
// AviLibrary

struct AviLibrary::Entries {
    // Each pointer is null when its DLL did not load or lacks the export; IsComplete requires all
    // but drawDibClose and streamRelease, which are tested before each use.
    HDRAWDIB(VFWAPI* drawDibOpen)();
    BOOL(VFWAPI* drawDibDraw)(HDRAWDIB, HDC, int, int, int, int, LPBITMAPINFOHEADER, LPVOID, int, int, int, int,
                              UINT);
    BOOL(VFWAPI* drawDibClose)(HDRAWDIB);  // optional: frees each frame's DrawDib
    void(STDAPICALLTYPE* fileInit)();
    void(STDAPICALLTYPE* fileExit)();
    HRESULT(STDAPICALLTYPE* fileGetStream)(PAVIFILE, PAVISTREAM*, DWORD, LONG);
    PGETFRAME(STDAPICALLTYPE* getFrameOpen)(PAVISTREAM, LPBITMAPINFOHEADER);
    LPVOID(STDAPICALLTYPE* getFrame)(PGETFRAME, LONG);
    HRESULT(STDAPICALLTYPE* getFrameClose)(PGETFRAME);
    LONG(STDAPICALLTYPE* streamStart)(PAVISTREAM);
    ULONG(STDAPICALLTYPE* fileRelease)(PAVIFILE);
    ULONG(STDAPICALLTYPE* streamRelease)(PAVISTREAM);  // optional: the stream's own reference
    HRESULT(STDAPICALLTYPE* readFormat)(PAVISTREAM, LONG, LPVOID, LONG*);
    LONG(STDAPICALLTYPE* streamLength)(PAVISTREAM);
    HRESULT(STDAPICALLTYPE* fileOpen)(PAVIFILE*, LPCSTR, UINT, LPCLSID);
    HRESULT(STDAPICALLTYPE* fileInfo)(PAVIFILE, LPAVIFILEINFOA, LONG);
};

// A null module gives null without calling GetProcAddress, so a missing DLL just leaves its
// entries empty.
template <typename Fn>
Fn AviLibrary::Entry(HMODULE module, const char* name)
{
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

AviLibrary::AviLibrary() : fn_(new Entries())
{
    avifil_ = LoadLibraryA("avifil32.dll");
    msvfw_ = LoadLibraryA("msvfw32.dll");
    Entries& f = *fn_;
    f.drawDibOpen = Entry<decltype(f.drawDibOpen)>(msvfw_, "DrawDibOpen");
    f.drawDibDraw = Entry<decltype(f.drawDibDraw)>(msvfw_, "DrawDibDraw");
    f.drawDibClose = Entry<decltype(f.drawDibClose)>(msvfw_, "DrawDibClose");
    f.fileInit = Entry<decltype(f.fileInit)>(avifil_, "AVIFileInit");
    f.fileExit = Entry<decltype(f.fileExit)>(avifil_, "AVIFileExit");
    f.fileGetStream = Entry<decltype(f.fileGetStream)>(avifil_, "AVIFileGetStream");
    f.getFrameOpen = Entry<decltype(f.getFrameOpen)>(avifil_, "AVIStreamGetFrameOpen");
    f.getFrame = Entry<decltype(f.getFrame)>(avifil_, "AVIStreamGetFrame");
    f.getFrameClose = Entry<decltype(f.getFrameClose)>(avifil_, "AVIStreamGetFrameClose");
    f.streamStart = Entry<decltype(f.streamStart)>(avifil_, "AVIStreamStart");
    f.fileRelease = Entry<decltype(f.fileRelease)>(avifil_, "AVIFileRelease");
    f.streamRelease = Entry<decltype(f.streamRelease)>(avifil_, "AVIStreamRelease");
    f.readFormat = Entry<decltype(f.readFormat)>(avifil_, "AVIStreamReadFormat");
    f.streamLength = Entry<decltype(f.streamLength)>(avifil_, "AVIStreamLength");
    f.fileOpen = Entry<decltype(f.fileOpen)>(avifil_, "AVIFileOpenA");
    f.fileInfo = Entry<decltype(f.fileInfo)>(avifil_, "AVIFileInfoA");
    // initialised_ records a completed AVIFileInit so the destructor pairs it with one
    // AVIFileExit.
    if (f.fileInit) {
        f.fileInit();
        initialised_ = true;
    }
}

AviLibrary::~AviLibrary()
{
    // Close calls into avifil32, so it must run before the library is freed.
    Close();
    if (initialised_ && fn_->fileExit)
        fn_->fileExit();
    if (avifil_)
        FreeLibrary(avifil_);
    if (msvfw_)
        FreeLibrary(msvfw_);
    delete fn_;
}

bool AviLibrary::IsComplete() const
{
    const Entries& f = *fn_;
    return avifil_ && msvfw_ && f.drawDibOpen && f.drawDibDraw && f.fileInit && f.fileExit && f.fileGetStream &&
           f.getFrameOpen && f.getFrame && f.getFrameClose && f.streamStart && f.fileRelease && f.readFormat &&
           f.streamLength && f.fileOpen && f.fileInfo;
}

// Keeps the file, its first video stream, and the header's rate, scale and frame size. On failure
// Close has already run and a half-opened file is released, so nothing stays open.
bool AviLibrary::Open(const char* path)
{
    Close();
    if (!IsComplete() || !path)
        return false;
    PAVIFILE file = nullptr;
    if (fn_->fileOpen(&file, path, OF_READ, nullptr) != 0 || !file)
        return false;
    AVIFILEINFOA info = {};
    PAVISTREAM stream = nullptr;
    if (fn_->fileInfo(file, &info, sizeof info) != 0 ||
        fn_->fileGetStream(file, &stream, streamtypeVIDEO, 0) != 0 || !stream) {
        fn_->fileRelease(file);
        return false;
    }
    file_ = file;
    stream_ = stream;
    rate_ = info.dwRate;
    scale_ = info.dwScale;
    width_ = int(info.dwWidth);
    height_ = int(info.dwHeight);
    return true;
}

void AviLibrary::Close()
{
    // The stream goes before the file it came from.
    if (stream_ && fn_->streamRelease)
        fn_->streamRelease(static_cast<PAVISTREAM>(stream_));
    if (file_)
        fn_->fileRelease(static_cast<PAVIFILE>(file_));
    file_ = stream_ = nullptr;
    // A temporary clip file that could not be deleted while it was open is deleted here, once both
    // handles are released.
    if (!deleteOnClose_.empty()) {
        DeleteFileA(deleteOnClose_.c_str());
        deleteOnClose_.clear();
    }
    width_ = height_ = 0;
    rate_ = scale_ = 0;
}

int AviLibrary::Length() { return stream_ ? int(fn_->streamLength(static_cast<PAVISTREAM>(stream_))) : 0; }

uint32_t AviLibrary::FrameTime() const { return AnimateFrameTime(rate_, scale_); }

// Draws frame n, counted from the stream's start, stretched to width_ by height_ at the DC origin.
// A GETFRAME is opened and closed within each call, so the decoded header is only used here.
bool AviLibrary::DrawFrame(int n, HDC hdc)
{
    if (!stream_ || width_ <= 0 || height_ <= 0)
        return false;
    auto* stream = static_cast<PAVISTREAM>(stream_);
    unsigned char format[1024] = {};
    LONG size = sizeof format;
    if (fn_->readFormat(stream, 0, format, &size) != 0)
        return false;
    PGETFRAME frames = fn_->getFrameOpen(stream, nullptr);
    if (!frames)
        return false;
    bool drawn = false;
    auto* header = static_cast<LPBITMAPINFOHEADER>(fn_->getFrame(frames, n + fn_->streamStart(stream)));
    if (header && header->biSize >= sizeof(BITMAPINFOHEADER)) {
        // Bits follow the header and its colour table. With biClrUsed zero, 8 bits per pixel means
        // 256 entries, so after a 40-byte header the bits start at 40 + 256*4 = 1064.
        DWORD colours = header->biClrUsed;
        if (!colours && header->biBitCount <= 8)
            colours = 1u << header->biBitCount;
        auto* bits = reinterpret_cast<unsigned char*>(header) + header->biSize + colours * sizeof(RGBQUAD);
        // Three DWORD colour masks, 12 bytes, come before BI_BITFIELDS bits.
        if (header->biCompression == BI_BITFIELDS)
            bits += 3 * sizeof(DWORD);
        // A negative height marks a top-down frame; the source height is its magnitude, so -120
        // gives 120 rows.
        const LONG rows = header->biHeight < 0 ? -header->biHeight : header->biHeight;
        if (HDRAWDIB dib = fn_->drawDibOpen()) {
            drawn = fn_->drawDibDraw(dib, hdc, 0, 0, width_, height_, header, bits, 0, 0, header->biWidth, rows, 0) != 0;
            if (fn_->drawDibClose)
                fn_->drawDibClose(dib);
        }
        // Some DrawDib versions refuse top-down frames; GDI draws them.
        if (!drawn)
            drawn = StretchDIBits(hdc, 0, 0, width_, height_, 0, 0, header->biWidth, rows, bits,
                                  reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, SRCCOPY) > 0;
    }
    fn_->getFrameClose(frames);
    return drawn;
}

// ---------------------------------------------------------------------------
// SkinAnimate

SkinAnimate::SkinAnimate(SkinWindowObject* parent, uint32_t kind)
    : SkinWindowBase(parent, kind), stopEvent_(CreateEventA(nullptr, FALSE, FALSE, nullptr))
{
}

// Signals the thread to stop and waits for it without limit, closing the event only after nothing
// can wait on it.
SkinAnimate::~SkinAnimate()
{
    if (stopEvent_)
        SetEvent(stopEvent_);
    if (thread_) {
        // The thread reads this object: it must be gone first.
        WaitForThread(INFINITE);
        CloseHandle(thread_);
    }
    if (stopEvent_)
        CloseHandle(stopEvent_);
}

BOOL SkinAnimate::Attach(HWND window)
{
    // Refusing leaves the window unskinned when the AVI functions or the stop event are missing,
    // so later code need not test them.
    if (!window || !avi_.IsComplete() || !stopEvent_)
        return FALSE;
    style_ = GetWindowLongA(window, GWL_STYLE);
    controlId_ = GetDlgCtrlID(window);
    return SkinWindowBase::Attach(window);
}

// Tells the parent through WM_COMMAND with the control ID. The parent's handler may unskin the
// window, so the result says whether this object still skins it, and callers stop on false.
bool SkinAnimate::Notify(WORD code)
{
    HWND window = window_;
    if (HWND parent = GetParent(window))
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(controlId_, code), reinterpret_cast<LPARAM>(window));
    return StillSkinnedBy(window, this);
}

LRESULT SkinAnimate::Open(HINSTANCE instance, const char* name)
{
    if (!instance)
        instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window_, GWLP_HINSTANCE));
    // False here means the ACN_STOP handler unbound this object, so nothing more is done.
    if (!Stop())
        return 0;
    avi_.Close();
    openName_.clear();
    openId_ = 0;
    if (!name)
        return 1;
    // A string is tried first as a file path. A resource ID, or a string that opens as no file, is
    // written from the module's AVI resources to a temporary file.
    bool opened = !IS_INTRESOURCE(name) && avi_.Open(name);
    if (!opened) {
        // A resource (or a name that is none of the files): through a
        // temporary file that goes again whether it opened or not.
        char path[MAX_PATH] = {};
        if (!SkinGdiUtil::MakeTempFileName(path, sizeof path, "SM$$TEMP.AVI", "C:", "avi"))
            return 0;
        const bool written = SkinGdiUtil::ResourceToFile(path, instance, name, "AVI") != 0;
        opened = written && avi_.Open(path);
        // Deleted now; a clip that keeps it open has it deleted when it closes.
        if (!DeleteFileA(path) && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
            avi_.DeleteOnClose(path);
        if (!opened)
            return 0;
    }
    // Kept so Detach can hand the same clip to the unskinned control.
    openInstance_ = instance;
    if (IS_INTRESOURCE(name))
        openId_ = WORD(reinterpret_cast<UINT_PTR>(name));
    else
        openName_ = name;
    cursor_ = AnimateCursor();
    // Without ACS_CENTER the window is resized to the frame size, keeping its position and
    // z-order.
    if (!(style_ & ACS_CENTER))
        SetWindowPos(window_, nullptr, 0, 0, avi_.Width(), avi_.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(window_, nullptr, TRUE);
    if (style_ & ACS_AUTOPLAY)
        Start();
    return 1;
}

// range holds the first frame in its low word and the last in its high word, as Detach packs it;
// the thread is stopped before the cursor it reads changes.
LRESULT SkinAnimate::Play(int repeat, uint32_t range)
{
    if (!Stop())
        return 0;
    AnimateSetRange(&cursor_, range, repeat, avi_.Length());
    Start();
    return 1;
}

void SkinAnimate::Start()
{
    if (playing_ || !avi_.IsOpen())
        return;
    // A stop signal left unconsumed by a thread that had already finished would otherwise end the
    // new thread at once.
    ResetEvent(stopEvent_);
    // Set before the thread starts, so WM_PAINT defers to the previous procedure from the first
    // frame on; it is undone if creation fails, leaving playing_ false.
    running_ = true;
    thread_ = CreateThread(nullptr, 0, &SkinAnimate::PlaybackThread, this, 0, nullptr);
    if (!thread_) {
        running_ = false;
        return;
    }
    playing_ = true;
    Notify(ACN_START);
}

// Waits for the playback thread while dispatching messages that other threads send to this one, so
// a send from the playback side cannot leave both threads waiting. Returns on the thread's exit,
// on timeout or on failure.
void SkinAnimate::WaitForThread(DWORD timeoutMs)
{
    const DWORD until = GetTickCount() + timeoutMs;
    for (;;) {
        DWORD left = INFINITE;
        if (timeoutMs != INFINITE) {
            // The unsigned difference survives a tick-count wrap: until = 100 and now = 0xFFFFFF00
            // leave 356 ms.
            const LONG remaining = LONG(until - GetTickCount());
            if (remaining <= 0)
                return;
            left = DWORD(remaining);
        }
        // Only WAIT_OBJECT_0 + 1, a sent message, keeps the wait going; the thread's exit at index
        // 0 ends it.
        const DWORD woke = MsgWaitForMultipleObjects(1, &thread_, FALSE, left, QS_SENDMESSAGE);
        if (woke != WAIT_OBJECT_0 + 1)
            return;
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

// Returns true at once when nothing plays. Otherwise it waits a second, then without limit, since
// the thread still reads this object; the result is Notify's for ACN_STOP.
bool SkinAnimate::Stop()
{
    if (!playing_)
        return true;
    playing_ = false;
    SetEvent(stopEvent_);
    WaitForThread(1000);
    if (WaitForSingleObject(thread_, 0) != WAIT_OBJECT_0)
        WaitForThread(INFINITE);  // it is using this object still
    CloseHandle(thread_);
    thread_ = nullptr;
    return Notify(ACN_STOP);
}

// Stops and closes the clip here and lets the window go. Then, if the window still exists and had
// a clip, it reopens that clip in the control through ACM_OPENA.
void SkinAnimate::Detach()
{
    // The thread paints into the window: it ends before the window is let go.
    const bool wasPlaying = playing_ && running_;
    // Taken before Stop ends the thread. A clip whose thread had already run out (running_ false)
    // is reopened but not replayed.
    const AnimateCursor played = cursor_;
    Stop();
    const bool hadClip = avi_.IsOpen();
    avi_.Close();
    HWND window = window_;
    SkinWindowBase::Detach();
    if (!hadClip || !IsWindow(window))
        return;
    // The control takes the clip over: unskinned, it still plays it and
    // still tells its parent when it starts and stops.
    const char* name = openName_.empty() ? MAKEINTRESOURCEA(openId_) : openName_.c_str();
    if (!SendMessageA(window, ACM_OPENA, reinterpret_cast<WPARAM>(openInstance_), reinterpret_cast<LPARAM>(name)) ||
        !wasPlaying)
        return;
    // Played passes come off the repeat count, keeping at least one: repeat 5 after 3 passes gives
    // 2, and repeat 2 after 4 gives 1; -1, endless, stays -1.
    const int repeat = played.repeat == -1 ? -1 : std::max(played.repeat - played.passes, 1);
    SendMessageA(window, ACM_PLAY, WPARAM(repeat), MAKELONG(WORD(played.first), WORD(played.last)));
}

DWORD WINAPI SkinAnimate::PlaybackThread(void* self)
{
    static_cast<SkinAnimate*>(self)->PlaybackLoop();
    return 0;
}

void SkinAnimate::PlaybackLoop()
{
    const DWORD frameTime = avi_.FrameTime();
    const int length = avi_.Length();
    for (;;) {
        // The wait paces the frames one frame time apart and ends the thread as soon as Stop
        // signals.
        if (WaitForSingleObject(stopEvent_, frameTime) == WAIT_OBJECT_0)
            return;
        if (HDC dc = GetDC(window_)) {
            PaintFrame(cursor_.current, dc);
            ReleaseDC(window_, dc);
        }
        // When the cursor runs out of frames, running_ is cleared so WM_PAINT paints
        // cursor_.current itself; playing_ stays set until Stop.
        if (!AnimateAdvance(&cursor_, length))
            break;
    }
    running_ = false;
}

// Composes the background and frame n off-screen, then copies the client area in one blit. Both
// the window's thread and the playback thread call it.
void SkinAnimate::PaintFrame(int n, HDC hdc)
{
    // The playback thread paints too: the skin is pinned before the bound
    // object is read, so another skin installed meanwhile frees neither.
    const SkinManager::Pin pin;
    RECT client;
    GetClientRect(window_, &client);
    if (client.right <= 0 || client.bottom <= 0)
        return;
    SkinMemDC picture(hdc, client.right, client.bottom);
    auto* data = dynamic_cast<SkinAnimateData*>(GetSkinData());
    const bool transparent = (style_ & ACS_TRANSPARENT) != 0;
    // ACS_TRANSPARENT takes the owner's background. Otherwise the skin image is drawn over its
    // colour, or the button face colour is used when there is no skin data.
    if (transparent)
        SkinPaintOwnerBackground(picture, GetBackgroundOwner(), window_, client);
    else if (data)
        SkinGdiUtil::DrawImageRef(picture, client, data->backgroundImage, data->backColor, TRUE);
    else
        SkinGdiUtil::FillSolidRect(picture, client, GetSysColor(COLOR_BTNFACE));
    if (avi_.IsOpen()) {
        // The frame is drawn at clip size, then PlaceAnimateFrame gives the destination and the
        // part of the frame to copy.
        SkinMemDC frame(hdc, avi_.Width(), avi_.Height());
        if (avi_.DrawFrame(n, frame)) {
            const AnimatePlacement at = PlaceAnimateFrame(avi_.Width(), avi_.Height(), client.right, client.bottom,
                                                          (style_ & ACS_CENTER) != 0);
            const int w = at.dest.Width(), h = at.dest.Height();
            // The frame's top-left pixel is the colour left out.
            if (transparent)
                SkinGdiUtil::TransparentStretchBlit(picture, at.dest.left, at.dest.top, w, h, frame, at.sourceX,
                                                    at.sourceY, w, h, GetPixel(frame, 0, 0));
            else
                BitBlt(picture, at.dest.left, at.dest.top, w, h, frame, at.sourceX, at.sourceY, SRCCOPY);
        }
    }
    BitBlt(hdc, 0, 0, client.right, client.bottom, picture, 0, 0, SRCCOPY);
}

// Paints the skin image over the non-client border, whose thickness comes from the extended
// styles; with SM_CXEDGE 2, WS_EX_CLIENTEDGE plus WS_EX_STATICEDGE makes cx 3. Returns false,
// drawing nothing, when there is no border or no image.
bool DrawControlBorder(HWND window, const SkinLayoutImage& image, COLORREF fallback)
{
    const LONG ex = GetWindowLongA(window, GWL_EXSTYLE);
    int cx = 0, cy = 0;
    if (ex & WS_EX_CLIENTEDGE) {
        cx += GetSystemMetrics(SM_CXEDGE);
        cy += GetSystemMetrics(SM_CYEDGE);
    }
    if (ex & WS_EX_DLGMODALFRAME) {
        cx += GetSystemMetrics(SM_CXDLGFRAME);
        cy += GetSystemMetrics(SM_CYDLGFRAME);
    }
    if (ex & WS_EX_STATICEDGE) {
        ++cx;
        ++cy;
    }
    if ((cx == 0 && cy == 0) || IsLayoutImageEmpty(image))
        return false;
    HDC dc = GetWindowDC(window);
    if (!dc)
        return false;
    RECT bounds;
    ::GetWindowRect(window, &bounds);
    // Window DC coordinates start at the window's corner, hence the move to 0,0; the inner part is
    // then clipped out so the client area is left alone.
    OffsetRect(&bounds, -bounds.left, -bounds.top);
    ExcludeClipRect(dc, cx, cy, bounds.right - cx, bounds.bottom - cy);
    const RECT borders = {cx, cy, cx, cy};
    SkinGdiUtil::DrawLayoutBorderSized(dc, bounds, borders, image, fallback, FALSE);
    ReleaseDC(window, dc);
    return true;
}

void SkinAnimate::DrawBorder()
{
    if (auto* data = dynamic_cast<SkinAnimateData*>(GetSkinData()))
        DrawControlBorder(window_, data->background, data->backColor);
}

// Unhooked windows get default handling. ACM_OPENA, ACM_PLAY and ACM_STOP are answered here and
// not passed on, so while the window is skinned the control itself holds no clip.
LRESULT SkinAnimate::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!previousProc_)
        return DefWindowProcA(window_, message, wParam, lParam);
    switch (message) {
    case ACM_OPENA:
        return Open(reinterpret_cast<HINSTANCE>(wParam), reinterpret_cast<const char*>(lParam));
    case ACM_PLAY:
        return Play(int(wParam), uint32_t(lParam));
    case ACM_STOP:
        Stop();
        return 1;
    // Playback must end before destruction, as the thread paints into this window.
    case WM_DESTROY:
        Stop();
        avi_.Close();
        return SkinWindowBase::WindowProc(message, wParam, lParam);
    case WM_PAINT: {
        // While the thread runs, the previous procedure paints and the thread draws the frames
        // itself.
        if (running_)
            return CallPrevious(message, wParam, lParam);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window_, &ps);
        if (dc)
            PaintFrame(cursor_.current, dc);
        EndPaint(window_, &ps);
        return 0;
    }
    case WM_UPDATEUISTATE:
        return 0;
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(window_, &client);
        // Always the owner's background; PaintFrame covers the whole client area anyway.
        SkinPaintOwnerBackground(reinterpret_cast<HDC>(wParam), GetBackgroundOwner(), window_, client);
        return 1;
    }
    // Only the skin border is drawn; the previous non-client painting does not run.
    case WM_NCPAINT:
        DrawBorder();
        return 0;
    default:
        return SkinWindowBase::WindowProc(message, wParam, lParam);
    }
}
