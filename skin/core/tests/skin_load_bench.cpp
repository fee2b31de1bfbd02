// What loading costs a skin of many objects: 4,000 frame objects whose
// parts are all cut from one small image, without an Application object,
// against the same skin with one (where the key colour is found at once),
// and against a skin of a sixteenth of the objects. A load that grows with
// the object count gives ratios near 1 and 16; every part looking the whole
// skin over made them hundreds and 256. Reports the times; asserts only the
// ratios, with bounds far from both.
//
// On a busy machine a measurement can be slowed at any moment: the
// measurements take turns, pass after pass, and each is the best of its
// passes; a pass of the small skin loads it sixteen times, so that it lasts
// as long as a pass of the full one and a burst of load weighs on both alike.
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

// Seconds to load the stream `loads` times, into packages kept until the
// clock has stopped (their release is not timed).
double LoadSeconds(const std::vector<uint8_t>& stream, int loads)
{
    std::vector<std::unique_ptr<SkinPackage>> packages;
    std::vector<std::unique_ptr<SkinMemoryStream>> sources;
    for (int i = 0; i < loads; ++i) {
        packages.push_back(std::make_unique<SkinPackage>());
        sources.push_back(std::make_unique<SkinMemoryStream>(stream.data(), uint32_t(stream.size())));
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < loads; ++i)
        EXPECT_EQ(packages[i]->ReadStream(*sources[i]), 1) << packages[i]->GetLastError();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

TEST(SkinLoadBench, ManyObjectsWithoutAnApplicationObject)
{
    const int kFrames = 4000, kPart = 16, kPasses = 5;
    const std::vector<uint8_t> bare = ManyFrames(kFrames, false);
    const std::vector<uint8_t> withApplication = ManyFrames(kFrames, true);
    const std::vector<uint8_t> part = ManyFrames(kFrames / kPart, false);
    double tBare = 1e9, tApplication = 1e9, tPart = 1e9;
    for (int pass = 0; pass < kPasses; ++pass) {
        tBare = std::min(tBare, LoadSeconds(bare, 1));
        tApplication = std::min(tApplication, LoadSeconds(withApplication, 1));
        tPart = std::min(tPart, LoadSeconds(part, kPart) / kPart);
    }
    std::printf("skin of %d frame objects (%zu bytes unpacked), best of %d passes:\n", kFrames, bare.size(),
                kPasses);
    std::printf("  without an Application object  %8.4f s\n", tBare);
    std::printf("  with one                       %8.4f s  (without / with: %.2f)\n", tApplication,
                tBare / tApplication);
    std::printf("  a sixteenth of the objects     %8.4f s  (all / a sixteenth: %.2f)\n", tPart, tBare / tPart);
    RecordProperty("without_over_with_x100", int(100 * tBare / tApplication));
    RecordProperty("all_over_sixteenth_x100", int(100 * tBare / tPart));
    // Linear: about 1 and 16. Each part walking the skin: hundreds, and 256.
    EXPECT_LT(tBare / tApplication, 16.0);
    EXPECT_LT(tBare / tPart, 64.0);
}

}  // namespace
