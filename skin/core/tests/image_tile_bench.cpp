// What tiling costs a dialog-sized area (620 x 417): small tiles with a key
// colour (a 1 x 16 strip, as skins draw backgrounds, and single pixels) and
// opaque ones, each against drawing one picture of the whole area with the
// same key (or none) in the same run. The tiled look costs about what the
// one picture costs; a tile at a time cost a thousand times more. Reports
// the times; asserts only the ratios, far above the first and far below
// the second.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "skin/core/skin_image.h"
#include "testing/gui/gui_test.h"

namespace {

const int kWidth = 620, kHeight = 417;
const COLORREF kKey = RGB(255, 0, 255);

// A width x height 24-bit image of stripes, its top-left pixel the key
// colour when keyed.
CSkinImage Stripes(int width, int height, bool keyed)
{
    CSkinImage image(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixelColor(x, y, SkinRgbQuad::FromColorRef(RGB(40 + y % 16 * 8, 80, 120 + x % 8 * 10)));
    if (keyed) {
        image.SetPixelColor(0, height - 1, SkinRgbQuad::FromColorRef(kKey));
        image.SetTransIndex(0);
        image.SetTransColor(SkinRgbQuad::FromColorRef(kKey));
    }
    return image;
}

// The best of three runs of `paints` paints, in seconds per paint.
template <typename Paint>
double SecondsPerPaint(int paints, Paint paint)
{
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < paints; ++i)
            paint();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / paints);
    }
    return best;
}

TEST(ImageTileBench, SmallTilesOverADialogAgainstOnePicture)
{
    guitest::Canvas canvas(kWidth, kHeight, RGB(0, 128, 0));
    const RECT area = {0, 0, kWidth, kHeight};
    struct Case {
        const char* name;
        int width, height;
        bool keyed;
    } cases[] = {
        {"1 x 16 strip, keyed", 1, 16, true},
        {"1 x 1, keyed", 1, 1, true},
        {"16 x 16, opaque", 16, 16, false},
        {"1 x 1, opaque", 1, 1, false},
    };
    std::printf("tiling %d x %d, seconds per paint (best of 3):\n", kWidth, kHeight);
    for (const Case& c : cases) {
        CSkinImage tile = Stripes(c.width, c.height, c.keyed);
        CSkinImage whole = Stripes(kWidth, kHeight, c.keyed);
        const double tiled = SecondsPerPaint(5, [&] { tile.Tile(canvas.dc(), &area); });
        const double once = SecondsPerPaint(5, [&] { whole.Draw(canvas.dc(), 0, 0); });
        std::printf("  %-20s tiled %.5f  one picture %.5f  ratio %.2f\n", c.name, tiled, once, tiled / once);
        EXPECT_LT(tiled / once, 10.0) << c.name;
    }
}

}  // namespace
