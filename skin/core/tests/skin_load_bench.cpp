// What loading costs a skin of many objects: 4,000 frame objects whose
// parts are all cut from one small image, without an Application object,
// against the same skin with one (where the key colour is found at once),
// and against a skin of a quarter of the objects. Both ratios stay near 1
// and 4 when the work grows with the object count; every part looking the
// whole skin over made them hundreds. Reports the times; asserts only the
// ratios, far above what a linear load gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "skin/core/skin_data_classes.h"
#include "skin/core/skin_image.h"
#include "skin/core/skin_package.h"
#include "skin/core/skin_stream.h"
#include "skin/core/tests/skin_test_util.h"

namespace {

// The skin stream (unpacked: what is timed is the reading, not LZO) of
// `frames` frame objects, each part 8 x 8 of one image.
std::vector<uint8_t> ManyFrames(int frames, bool withApplication)
{
    SkinPackage skin;
    for (int i = 0; i < frames; ++i) {
        auto frame = std::make_unique<SkinFrameData>();
        char name[32];
        std::snprintf(name, sizeof name, "Frame%04d", i);
        frame->SetName(name);
        for (int part = 0; part < 18; ++part) {
            std::strcpy(frame->partImages[part].name, "parts.bmp");
            frame->partImages[part].source = MakeSkinRect(0, 0, 8, 8);
        }
        skin.AddObject(std::move(frame));
    }
    if (withApplication) {
        auto application = std::make_unique<SkinFileInfo>();
        application->SetName("Application");
        skin.AddObject(std::move(application));
    }
    auto image = std::make_unique<SkinImageObject>();
    image->SetName("parts.bmp");
    image->SetImage(MakeSolidImage(16, 16, 0x336699));
    skin.AddImage(std::move(image));
    SkinMemoryStream out(16u << 20);  // grown in large steps: the writing is not timed
    skin.Write(out);
    return std::vector<uint8_t>(out.Data(), out.Data() + out.Length());
}

// The best of three loads, in seconds.
double LoadSeconds(const std::vector<uint8_t>& stream)
{
    double best = 1e9;
    for (int pass = 0; pass < 3; ++pass) {
        SkinPackage package;
        SkinMemoryStream source(stream.data(), uint32_t(stream.size()));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(package.ReadStream(source), 1) << package.GetLastError();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

TEST(SkinLoadBench, ManyObjectsWithoutAnApplicationObject)
{
    const int kFrames = 4000;
    const std::vector<uint8_t> bare = ManyFrames(kFrames, false);
    const std::vector<uint8_t> withApplication = ManyFrames(kFrames, true);
    const std::vector<uint8_t> quarter = ManyFrames(kFrames / 4, false);
    const double tBare = LoadSeconds(bare);
    const double tApplication = LoadSeconds(withApplication);
    const double tQuarter = LoadSeconds(quarter);
    std::printf("skin of %d frame objects (%zu bytes unpacked), best of 3 loads:\n", kFrames, bare.size());
    std::printf("  without an Application object  %8.4f s\n", tBare);
    std::printf("  with one                       %8.4f s  (without / with: %.2f)\n", tApplication,
                tBare / tApplication);
    std::printf("  a quarter of the objects       %8.4f s  (all / a quarter: %.2f)\n", tQuarter, tBare / tQuarter);
    RecordProperty("without_over_with_x100", int(100 * tBare / tApplication));
    RecordProperty("all_over_quarter_x100", int(100 * tBare / tQuarter));
    EXPECT_LT(tBare / tApplication, 3.0);
    EXPECT_LT(tBare / tQuarter, 12.0);
}

}  // namespace
