// CSkinImage: conversion to and from GDI bitmaps, and drawing into a DC.
#include "skin/core/skin_image.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

// The DIB block is handed to GDI as it stands.
static_assert(sizeof(SkinBitmapInfoHeader) == sizeof(BITMAPINFOHEADER), "info header size");
// These checks pin the bit count and colours-used fields to GDI's offsets, so the casts of dib_ to
// BITMAPINFO below read the same fields the class writes.
static_assert(offsetof(SkinBitmapInfoHeader, biBitCount) == offsetof(BITMAPINFOHEADER, biBitCount),
              "info header layout");
static_assert(offsetof(SkinBitmapInfoHeader, biClrUsed) == offsetof(BITMAPINFOHEADER, biClrUsed),
              "info header layout");
// Because red sits where GDI keeps rgbRed, a table of SkinRgbQuad placed after the header serves
// directly as GDI's colour table.
static_assert(sizeof(SkinRgbQuad) == sizeof(RGBQUAD) && offsetof(SkinRgbQuad, red) == offsetof(RGBQUAD, rgbRed),
              "palette entry layout");

namespace {

// A 24-bit bottom-up DIB section selected into a memory DC, freed with it.
class SectionDC {
public:
    // A positive biHeight makes the section bottom-up. If any step fails, bits_ stays null so Ok()
    // is false, and the destructor frees only what was created.
    SectionDC(HDC reference, int32_t width, int32_t height) : width_(width), height_(height)
    {
        std::memset(&bmi_, 0, sizeof bmi_);
        bmi_.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi_.bmiHeader.biWidth = width;
        bmi_.bmiHeader.biHeight = height;
        bmi_.bmiHeader.biPlanes = 1;
        bmi_.bmiHeader.biBitCount = 24;
        bmi_.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(reference);
        if (!dc_)
            return;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &bmi_, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!bitmap_)
            return;
        bits_ = static_cast<uint8_t*>(bits);
        // old_ is kept so the destructor can deselect the bitmap first, since GDI will not delete
        // a bitmap still selected into a DC.
        old_ = SelectObject(dc_, bitmap_);
    }
    ~SectionDC()
    {
        if (old_)
            SelectObject(dc_, old_);
        if (bitmap_)
            DeleteObject(bitmap_);
        if (dc_)
            DeleteDC(dc_);
    }
    SectionDC(const SectionDC&) = delete;
    SectionDC& operator=(const SectionDC&) = delete;

    bool Ok() const { return bits_ != nullptr; }
    HDC Dc() const { return dc_; }
    const BITMAPINFO* Info() const { return &bmi_; }
    uint8_t* Bits() const { return bits_; }
    // 24-bit rows are padded to a multiple of four bytes; a width of 5 gives 15 bytes, rounded to
    // 16.
    size_t Stride() const { return (size_t(width_) * 3 + 3) & ~size_t(3); }
    // Row r counted from the top of the section.
    uint8_t* TopRow(int32_t r) const { return bits_ + size_t(height_ - 1 - r) * Stride(); }

private:
    BITMAPINFO bmi_;
    int32_t width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint8_t* bits_ = nullptr;
};

// Saves a DC's clip region on construction and puts it back on destruction.
class ClipSaver {
public:
    // GetClipRgn returns 1 only when the DC has a clip region; on 0 (none) or -1 (error) saved_ is
    // left null.
    explicit ClipSaver(HDC dc) : dc_(dc)
    {
        saved_ = CreateRectRgn(0, 0, 0, 0);
        if (saved_ && GetClipRgn(dc_, saved_) != 1) {
            // No clip region before: restore to none.
            DeleteObject(saved_);
            saved_ = nullptr;
        }
    }
    ~ClipSaver()
    {
        // Selecting a null region removes clipping, so a DC that had no region before gets none
        // back, even though IntersectClipRect created one.
        SelectClipRgn(dc_, saved_);
        if (saved_)
            DeleteObject(saved_);
    }
    ClipSaver(const ClipSaver&) = delete;
    ClipSaver& operator=(const ClipSaver&) = delete;

private:
    HDC dc_;
    HRGN saved_ = nullptr;
};

COLORREF ToColorRef(SkinRgbQuad c)
{
    return RGB(c.red, c.green, c.blue);
}

}  // namespace

// Given a DC, returns a device bitmap compatible with it. Without one, returns a DIB section in
// the image's own format, filled by copying biSizeImage bytes. Returns null on failure; the caller
// owns the result.
HBITMAP CSkinImage::MakeBitmap(HDC dc) const
{
    if (!dib_)
        return nullptr;
    const BITMAPINFO* bmi = static_cast<const BITMAPINFO*>(dib_);
    if (dc)
        return CreateDIBitmap(dc, &bmi->bmiHeader, CBM_INIT, info_.image, bmi, DIB_RGB_COLORS);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = mem ? CreateDIBSection(mem, bmi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (bitmap && bits)
        std::memcpy(bits, info_.image, head_.biSizeImage);
    if (mem)
        DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// Destroy runs first, so a failure leaves the image empty. Create sizes the block to the bitmap's
// width, height and depth, and GetDIBits then converts the pixels into that format. A given
// palette is realized in the screen DC so palette-based bitmaps map through it.
bool CSkinImage::CreateFromHBITMAP(HBITMAP bitmap, HPALETTE palette)
{
    Destroy();
    BITMAP bm;
    if (!bitmap || GetObjectA(bitmap, sizeof bm, &bm) != int(sizeof bm))
        return false;
    if (!Create(bm.bmWidth, bm.bmHeight, bm.bmBitsPixel, kFormatUnknown))
        return false;
    HDC screen = GetDC(nullptr);
    HPALETTE oldPalette = nullptr;
    if (palette) {
        oldPalette = SelectPalette(screen, palette, FALSE);
        RealizePalette(screen);
    }
    // GetDIBits returns the number of rows copied, with 0 meaning failure.
    const int rows = GetDIBits(screen, bitmap, 0, UINT(head_.biHeight), info_.image,
                               static_cast<BITMAPINFO*>(dib_), DIB_RGB_COLORS);
    if (palette)
        SelectPalette(screen, oldPalette, FALSE);
    ReleaseDC(nullptr, screen);
    // GetDIBits may rewrite header fields (colours used, image size); ours
    // describe the block as it was allocated.
    std::memcpy(dib_, &head_, sizeof head_);
    InvalidateNearestCache();
    if (rows == 0) {
        SetLastError("GetDIBits failed");
        return false;
    }
    return true;
}

// A negative cx or cy stands for the image's own size: cx = -1 on a 64-wide image becomes 64.
// Returns false when there is no DIB, no DC, the image is disabled, or either size ends up zero.
bool CSkinImage::DrawableSize(HDC dc, int32_t& cx, int32_t& cy) const
{
    if (!dib_ || !dc || !info_.enabled)
        return false;
    if (cx < 0)
        cx = head_.biWidth;
    if (cy < 0)
        cy = head_.biHeight;
    return cx != 0 && cy != 0;
}

bool CSkinImage::Draw(HDC dc, int32_t x, int32_t y, int32_t cx, int32_t cy, const RECT* clip)
{
    if (!DrawableSize(dc, cx, cy))
        return false;
    const int32_t w = head_.biWidth, h = head_.biHeight;

    // The caller's clip rectangle narrows the DC's clip region for this
    // call only; the former region (or none) is put back afterwards.
    ClipSaver saver(dc);
    if (clip)
        IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);

    // Blending is needed for a colour key, a per-pixel alpha plane or alpha held in the palette.
    const bool blended = info_.transIndex != -1 || alpha_ || info_.alphaPalette;
    // Only an unblended image at natural size goes straight to the device; every other case is
    // composed pixel by pixel.
    if (!blended && cx == w && cy == h) {
        SetDIBitsToDevice(dc, x, y, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), info_.image,
                          static_cast<const BITMAPINFO*>(dib_), DIB_RGB_COLORS);
        return true;
    }

    // Only the part of the destination inside the clip box is worked on.
    RECT box;
    // When nothing is visible, or the clip box cannot be read, nothing is drawn but the call still
    // counts as a success.
    if (GetClipBox(dc, &box) == ERROR)
        return true;
    RECT dest = {x, y, x + cx, y + cy}, visible;
    if (!IntersectRect(&visible, &dest, &box))
        return true;
    const int32_t vw = visible.right - visible.left, vh = visible.bottom - visible.top;

    // Source column of every visible column, source row (from the image's
    // bottom) of every visible row; nearest neighbour when scaled.
    const bool natural = cx == w && cy == h;
    // These factors are source pixels per destination pixel. For w = 100 and cx = 200, fx = 0.5,
    // so dx = 7 maps to floor(3.5) = 3.
    const float fx = float(w) / float(cx), fy = float(h) / float(cy);
    std::vector<int32_t> srcX(static_cast<size_t>(vw)), srcY(static_cast<size_t>(vh));
    for (int32_t i = 0; i < vw; ++i) {
        const int32_t dx = visible.left + i - x;
        int32_t sx = natural ? dx : int32_t(std::floor(float(dx) * fx));
        srcX[size_t(i)] = sx < 0 ? 0 : sx >= w ? w - 1 : sx;
    }
    for (int32_t j = 0; j < vh; ++j) {
        const int32_t dy = visible.top + j - y;
        // Source rows are counted from the bottom. For h = 100, cy = 50 (fy = 2), dy = 0 gives 100
        // - ceil(2) = 98 and dy = 49 gives 0; results out of range are clamped.
        int32_t sy = natural ? h - 1 - dy : h - int32_t(std::ceil(float(dy + 1) * fy));
        srcY[size_t(j)] = sy < 0 ? 0 : sy >= h ? h - 1 : sy;
    }
    Compose(dc, visible, srcX, srcY);
    return true;
}

// Builds a 24-bit section the size of the visible rectangle and fills each pixel from srcX/srcY.
// For blended images the section first receives the DC's current pixels, so they act as the
// background. The finished section is written back in one call.
void CSkinImage::Compose(HDC dc, const RECT& visible, const std::vector<int32_t>& srcX,
                         const std::vector<int32_t>& srcY) const
{
    const int32_t vw = visible.right - visible.left, vh = visible.bottom - visible.top;
    const int32_t w = head_.biWidth;
    SectionDC section(dc, vw, vh);
    if (!section.Ok())
        return;
    const bool keyed = info_.transIndex != -1;
    const bool blended = keyed || alpha_ || info_.alphaPalette;
    if (blended)
        BitBlt(section.Dc(), 0, 0, vw, vh, dc, visible.left, visible.top, SRCCOPY);

    const SkinRgbQuad* palette = GetPalette();
    const SkinRgbQuad key = GetTransColor();
    const uint32_t bpp = head_.biBitCount;
    // GDI may batch the BitBlt above; flushing makes the section memory current before it is
    // written directly.
    GdiFlush();
    for (int32_t j = vh - 1; j >= 0; --j) {
        uint8_t* out = section.TopRow(j);
        const int32_t sy = srcY[size_t(j)];
        const uint8_t* row = PixelRow(sy);
        for (int32_t i = 0; i < vw; ++i, out += 3) {
            const int32_t sx = srcX[size_t(i)];
            SkinRgbQuad c;
            uint32_t a = 255;
            if (bpp == 24) {
                const uint8_t* p = row + size_t(sx) * 3;
                c = SkinRgbQuad::Make(p[2], p[1], p[0]);
            } else {
                uint8_t index;
                // For indexed formats, 4-bit rows put the first pixel in the high nibble and 1-bit
                // rows in the top bit. For sx = 5, that is the low nibble of byte 2, or bit 2 of
                // byte 0.
                if (bpp == 8)
                    index = row[sx];
                else if (bpp == 4)
                    index = (sx & 1) ? (row[sx >> 1] & 0x0F) : (row[sx >> 1] >> 4);
                else
                    index = (row[sx >> 3] >> (7 - (sx & 7))) & 1;
                c = palette[index];
            }
            if (!blended) {
                out[0] = c.blue;
                out[1] = c.green;
                out[2] = c.red;
                continue;
            }
            if (alpha_)
                a = alpha_[size_t(sy) * size_t(w) + size_t(sx)];
            // alphaMax scales every pixel's alpha. A value of 255 leaves it unchanged (a * 256 >>
            // 8), while 127 turns 255 into 127.
            a = (a * (uint32_t(info_.alphaMax) + 1)) >> 8;
            // Palette alpha comes from the entry's reserved byte and applies only to indexed
            // images.
            if (info_.alphaPalette && bpp < 24)
                a = (a * (uint32_t(c.reserved) + 1)) >> 8;
            // The key is compared on RGB only. A keyed or fully transparent pixel keeps the
            // background already copied into the section.
            if ((keyed && c.SameRgb(key)) || a == 0)
                continue;
            if (a == 255) {
                out[0] = c.blue;
                out[1] = c.green;
                out[2] = c.red;
            } else {
                // For a in 0..255, a ^ 255 equals 255 - a. The sum is shifted by 8 rather than
                // divided by 255: with a = 128, colour 255 over 0 gives 127.
                const uint32_t na = a ^ 255;
                out[0] = uint8_t((c.blue * a + out[0] * na) >> 8);
                out[1] = uint8_t((c.green * a + out[1] * na) >> 8);
                out[2] = uint8_t((c.red * a + out[2] * na) >> 8);
            }
        }
    }
    SetDIBitsToDevice(dc, visible.left, visible.top, DWORD(vw), DWORD(vh), 0, 0, 0, UINT(vh),
                      section.Bits(), section.Info(), DIB_RGB_COLORS);
}

// COLORONCOLOR drops rows and columns instead of merging them. This path ignores the key and any
// alpha.
bool CSkinImage::StretchOpaque(HDC dc, int32_t x, int32_t y, int32_t cx, int32_t cy)
{
    if (!DrawableSize(dc, cx, cy))
        return false;
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, x, y, cx, cy, 0, 0, head_.biWidth, head_.biHeight, info_.image,
                  static_cast<const BITMAPINFO*>(dib_), DIB_RGB_COLORS, SRCCOPY);
    // SetStretchBltMode returns 0 on failure, in which case there is no former mode to restore.
    if (oldMode)
        SetStretchBltMode(dc, oldMode);
    return true;
}

// Of the blending sources, only the colour key is honoured here. Without a key the image is
// stretched opaque, even if it has alpha.
bool CSkinImage::Stretch(HDC dc, int32_t x, int32_t y, int32_t cx, int32_t cy)
{
    if (info_.transIndex == -1)
        return StretchOpaque(dc, x, y, cx, cy);
    if (!DrawableSize(dc, cx, cy))
        return false;
    const int32_t w = head_.biWidth, h = head_.biHeight;
    RECT dest = {x, y, x + cx, y + cy};
    if (!RectVisible(dc, &dest))
        return true;

    // The image as a device bitmap, and a mask that is white where the
    // image has the transparent colour.
    HDC imageDC = CreateCompatibleDC(dc);
    HDC maskDC = CreateCompatibleDC(dc);
    HBITMAP image = CreateCompatibleBitmap(dc, w, h);
    HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
    if (imageDC && maskDC && image && mask) {
        HGDIOBJ oldImage = SelectObject(imageDC, image);
        HGDIOBJ oldMask = SelectObject(maskDC, mask);
        SetDIBitsToDevice(imageDC, 0, 0, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), info_.image,
                          static_cast<const BITMAPINFO*>(dib_), DIB_RGB_COLORS);
        // In a colour-to-monochrome blit, pixels equal to the source DC's background colour become
        // white and all others black; this is what builds the mask.
        SetBkColor(imageDC, ToColorRef(GetTransColor()));
        BitBlt(maskDC, 0, 0, w, h, imageDC, 0, 0, SRCCOPY);

        // dest ^ image, cleared where opaque, ^ image again: the image where
        // opaque, the destination where transparent.
        const COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
        const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
        const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, x, y, cx, cy, imageDC, 0, 0, w, h, SRCINVERT);
        StretchBlt(dc, x, y, cx, cy, maskDC, 0, 0, w, h, SRCAND);
        StretchBlt(dc, x, y, cx, cy, imageDC, 0, 0, w, h, SRCINVERT);
        if (oldMode)
            SetStretchBltMode(dc, oldMode);
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBk);

        // The bitmaps are deselected before they are deleted below.
        SelectObject(maskDC, oldMask);
        SelectObject(imageDC, oldImage);
    }
    if (mask)
        DeleteObject(mask);
    if (image)
        DeleteObject(image);
    if (maskDC)
        DeleteDC(maskDC);
    if (imageDC)
        DeleteDC(imageDC);
    // The result is true even when a GDI object could not be created and nothing was drawn.
    return true;
}

// Plain images are filled with a pattern brush. If the brush cannot be made, or the image is keyed
// or has alpha, the rectangle is composed instead.
bool CSkinImage::Tile(HDC dc, const RECT* rect)
{
    if (!dib_ || !dc || !rect || !info_.enabled)
        return false;
    const int32_t w = head_.biWidth, h = head_.biHeight;
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return false;
    if (info_.transIndex == -1 && !alpha_ && !info_.alphaPalette && FillWithPattern(dc, *rect))
        return true;
    // With a key or alpha each pixel meets its own background: the whole
    // of the rectangle the DC shows in one pass, each pixel taking the
    // pixel of the tile it falls in, so the cost is that of one picture of
    // the rectangle's size however small the tiles.
    RECT box, visible;
    if (GetClipBox(dc, &box) == ERROR || !IntersectRect(&visible, rect, &box))
        return true;
    const int32_t vw = visible.right - visible.left, vh = visible.bottom - visible.top;
    std::vector<int32_t> srcX(static_cast<size_t>(vw)), srcY(static_cast<size_t>(vh));
    for (int32_t i = 0; i < vw; ++i)
        srcX[size_t(i)] = (visible.left + i - rect->left) % w;
    for (int32_t j = 0; j < vh; ++j)
        srcY[size_t(j)] = h - 1 - (visible.top + j - rect->top) % h;
    Compose(dc, visible, srcX, srcY);
    return true;
}

bool CSkinImage::FillWithPattern(HDC dc, const RECT& rect) const
{
    // The DIB block is a packed DIB: the brush repeats the image, its
    // first tile at the rectangle's corner (the origin is in device units).
    HBRUSH brush = CreateDIBPatternBrushPt(dib_, DIB_RGB_COLORS);
    if (!brush)
        return false;
    POINT corner = {rect.left, rect.top};
    // The brush origin is set in device units, so the logical corner is converted first. The
    // former origin is restored afterwards, and false is returned only when the brush cannot be
    // created.
    LPtoDP(dc, &corner, 1);
    POINT saved = {};
    SetBrushOrgEx(dc, corner.x, corner.y, &saved);
    FillRect(dc, &rect, brush);
    SetBrushOrgEx(dc, saved.x, saved.y, nullptr);
    DeleteObject(brush);
    return true;
}
