// SkinPackage: reading stored skins, failures, lookups and writing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "skin/core/skin_data_classes.h"
#include "skin/core/skin_image.h"
#include "skin/core/skin_package.h"
#include "skin/core/tests/skin_test_util.h"

namespace {

// Builds a default-constructed T and gives it a name, so that each line of a test can add one
// named object. T must have a SetName.
template <typename T>
std::unique_ptr<T> Named(const char* name)
{
    auto object = std::make_unique<T>();
    object->SetName(name);
    return object;
}

// Serialises one object on its own through Save and returns the bytes. The tests splice these into
// hand-built streams with Bytes::Raw, between a header and the two trailing counts.
std::vector<uint8_t> Saved(const SkinDataObject& object)
{
    SkinMemoryStream out;
    object.Save(out);
    return std::vector<uint8_t>(out.Data(), out.Data() + out.Length());
}

// Reads the stored form, which is length-prefixed and packed, through SkinPackage::Read. An empty
// vector passes an explicit nullptr with length 0, so the stream never depends on what data()
// gives for an empty vector.
int ReadStored(SkinPackage& package, const std::vector<uint8_t>& stored)
{
    SkinMemoryStream source(stored.empty() ? nullptr : stored.data(), uint32_t(stored.size()));
    return package.Read(source);
}

// Packs a plain stream first, then reads it as stored. A failed pack is only recorded with EXPECT,
// so the read still runs and reports its own error.
int ReadPlain(SkinPackage& package, const std::vector<uint8_t>& plain)
{
    std::vector<uint8_t> stored;
    EXPECT_TRUE(PackSkinStream(plain.data(), uint32_t(plain.size()), stored));
    return ReadStored(package, stored);
}

// A small skin like the suite's: frame with caption buttons, controls,
// an application object, a colour table and one image.
class SkinPackageTest : public testing::Test {
protected:
    // Five top-level objects: Dialog, Button, ToolBar, Application and Colours. DlgClose is added
    // as a child of Dialog, not to the package, which is why ReadsWhatWasWritten expects 5 objects
    // but can still find DlgClose by name. The image and the sound go into their own lists.
    void SetUp() override
    {
        auto dialog = Named<SkinFrameData>("Dialog");
        auto close = Named<SkinCaptionButtonData>("DlgClose");
        close->action = 1;
        dialog->AddChild(std::move(close));
        // Dialog's top-left part is cut 8 x 8 from dialog.bmp. After loading, the resolved part
        // must report that width of 8.
        std::strcpy(dialog->partImages[kPartTopLeft].name, "dialog.bmp");
        dialog->partImages[kPartTopLeft].source = MakeSkinRect(0, 0, 8, 8);
        source.AddObject(std::move(dialog));
        source.AddObject(Named<SkinButtonData>("Button"));
        source.AddObject(Named<SkinToolBarData>("ToolBar"));
        source.AddObject(Named<SkinFileInfo>("Application"));
        auto colours = Named<SkinSysColorTable>("Colours");
        // Any recognisable value works for entry 15: the test only needs a colour to compare after
        // the round trip.
        colours->colors[15] = 0x010203;
        source.AddObject(std::move(colours));
        auto image = Named<SkinImageObject>("dialog.bmp");
        image->SetImage(MakeSolidImage(16, 16, 0x336699));
        source.AddImage(std::move(image));
        source.AddSound(Named<SkinVoiceData>("click.wav"));
    }

    // Each test packs this with PackPackage and reads the bytes into a separate package. It is
    // also written directly to compare streams byte for byte.
    SkinPackage source;
};

TEST_F(SkinPackageTest, ReadsWhatWasWritten)
{
    SkinPackage loaded;
    ASSERT_EQ(ReadStored(loaded, PackPackage(source)), 1);
    EXPECT_EQ(loaded.GetLastError(), 0);
    EXPECT_EQ(loaded.GetMajor(), 1);
    EXPECT_EQ(loaded.GetMinor(), 16);
    EXPECT_EQ(std::memcmp(loaded.GetHeader(), "VENEERKIT_SKIN_FILE", 19), 0);
    EXPECT_EQ(loaded.Objects().size(), 5u);
    EXPECT_EQ(loaded.Images().size(), 1u);
    EXPECT_EQ(loaded.Sounds().size(), 1u);

    // FindObject reaches DlgClose although it is a child, not a top-level object, so the lookup
    // goes below the top level.
    SkinDataObject* close = loaded.FindObject("DlgClose");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(static_cast<SkinCaptionButtonData*>(close)->action, 1u);
    CSkinImage* bitmap = loaded.FindImage("dialog.bmp");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 16);
    EXPECT_EQ(bitmap->GetPixelColor(3, 3).ToColorRef(), 0x336699u);
    ASSERT_NE(loaded.GetColorTable(), nullptr);
    EXPECT_EQ(loaded.GetColorTable()->GetColor(15), 0x010203u);
    // Resolved while reading.
    auto* dialog = static_cast<SkinFrameData*>(loaded.FindObject("Dialog"));
    EXPECT_EQ(dialog->GetResolvedPart(kPartTopLeft).width, 8);

    // Writing the loaded skin again gives the same stream.
    SkinMemoryStream a, b;
    // Both packages are written to fresh streams, so equal length and equal bytes mean that
    // reading and writing lost nothing.
    source.Write(a);
    loaded.Write(b);
    ASSERT_EQ(a.Length(), b.Length());
    EXPECT_EQ(std::memcmp(a.Data(), b.Data(), a.Length()), 0);
}

TEST_F(SkinPackageTest, Lookups)
{
    SkinPackage loaded;
    ASSERT_EQ(ReadStored(loaded, PackPackage(source)), 1);
    // A null name and an unknown name both give nullptr rather than failing.
    EXPECT_EQ(loaded.FindObject(nullptr), nullptr);
    EXPECT_EQ(loaded.FindObject("Nothing"), nullptr);
    // An image name finds the Image object when nothing else has it.
    ASSERT_NE(loaded.FindObject("dialog.bmp"), nullptr);
    EXPECT_EQ(loaded.FindObject("dialog.bmp")->GetType(), uint32_t(kSkinImage));
    EXPECT_EQ(loaded.FindObject("click.wav")->GetType(), uint32_t(kSkinVoice));
    // 24 is looked up as 23.
    ASSERT_NE(loaded.FindObjectByType(kSkinControlBar), nullptr);
    EXPECT_STREQ(loaded.FindObjectByType(kSkinControlBar)->GetName(), "ToolBar");
    // Not by its type's name: the first of that type in name order.
    ASSERT_NE(loaded.FindObjectByType(kSkinSysColorTable), nullptr);
    EXPECT_STREQ(loaded.FindObjectByType(kSkinSysColorTable)->GetName(), "Colours");
    EXPECT_STREQ(loaded.FindObjectByType(kSkinFrameWnd)->GetName(), "Dialog");
    EXPECT_EQ(loaded.FindObjectByType(kSkinSlider), nullptr);
    EXPECT_EQ(loaded.FindImage("nothing.bmp"), nullptr);
    EXPECT_EQ(loaded.FindImage(nullptr), nullptr);
}

// A Button named "FrameWnd" beats the real frame "Dialog" for kSkinFrameWnd, because by-type
// lookup tries the type's name before the type.
TEST(SkinPackage, ByTypeTakesTheTypeNameFirstWhateverItsType)
{
    SkinPackage package;
    package.AddObject(Named<SkinButtonData>("FrameWnd"));
    package.AddObject(Named<SkinFrameData>("Dialog"));
    ASSERT_NE(package.FindObjectByType(kSkinFrameWnd), nullptr);
    EXPECT_EQ(package.FindObjectByType(kSkinFrameWnd)->GetType(), uint32_t(kSkinButton));
}

TEST(SkinPackage, LaterObjectOfTheSameNameWinsAndTheColourTableDoesNotDangle)
{
    auto table = Named<SkinSysColorTable>("Same");
    auto button = Named<SkinButtonData>("Same");
    button->controlId = 5;
    Bytes b;
    // Version 1.16 with an object count of 2. The two U32(0) words after the objects are the image
    // and sound counts, as CountsAndUnknownIds shows.
    b.Header(1, 16, 2);
    const auto t = Saved(*table), bt = Saved(*button);
    b.Raw(t.data(), t.size()).Raw(bt.data(), bt.size()).U32(0).U32(0);
    SkinPackage package;
    ASSERT_EQ(ReadPlain(package, b.data), 1);
    ASSERT_EQ(package.Objects().size(), 1u);
    EXPECT_EQ(package.FindObject("Same")->GetType(), uint32_t(kSkinButton));
    // The table was replaced by the Button, so the colour table pointer is cleared instead of left
    // pointing at the removed table.
    EXPECT_EQ(package.GetColorTable(), nullptr);
    // By type the replaced object is gone too.
    EXPECT_EQ(package.FindObjectByType(kSkinSysColorTable), nullptr);
    EXPECT_EQ(package.FindObjectByType(kSkinButton), package.FindObject("Same"));

    // The other way round the table is the object and the colour table.
    Bytes c;
    c.Header(1, 16, 2).Raw(bt.data(), bt.size()).Raw(t.data(), t.size()).U32(0).U32(0);
    // The same package is read again. Only the objects from this second stream count: the button
    // comes first, so the table is the surviving "Same".
    ASSERT_EQ(ReadPlain(package, c.data), 1);
    EXPECT_EQ(package.GetColorTable(), package.FindObject("Same"));
}

// The Application object gives every part its key colour: found once,
// and found anew when the objects change.
TEST(SkinPackage, TheApplicationObjectFollowsTheObjects)
{
    SkinPackage package;
    package.AddObject(Named<SkinButtonData>("Button"));
    EXPECT_EQ(package.Application(), nullptr);
    // The name differs from the type's name, so Application() must find it by its SkinFileInfo
    // type.
    auto application = Named<SkinFileInfo>("Settings");  // found by its type
    SkinFileInfo* added = application.get();
    package.AddObject(std::move(application));
    EXPECT_EQ(package.Application(), added);
    // An object named after the type comes first, whatever its type.
    package.AddObject(Named<SkinButtonData>("Application"));
    // Once a Button holds the name "Application", the name-first rule stops giving the
    // SkinFileInfo, and Application() reports none.
    EXPECT_EQ(package.Application(), nullptr);
    package.Clear();
    EXPECT_EQ(package.Application(), nullptr);
    EXPECT_EQ(package.FindObjectByType(kSkinButton), nullptr);
}

// Every case starts from a package holding "Old". A failed read must return 0, set the listed
// error, leave no objects and keep minor 16 rather than the value it rejected.
TEST(SkinPackage, HeaderFailures)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> plain;
        int error;
    } cases[] = {
        {"minor 17", Bytes().Header(1, 17, 0).U32(0).U32(0).data, 7},
        {"major 0", Bytes().Header(0, 16, 0).U32(0).U32(0).data, 7},
        {"major 2", Bytes().Header(2, 1, 0).U32(0).U32(0).data, 7},
        {"wrong magic", Bytes().Header(1, 16, 0, "VENEERKIT_SKIN_FILX").U32(0).U32(0).data, 7},
        {"header cut short", [] {
             std::vector<uint8_t> h = Bytes().Header(1, 16, 0).data;
             // Cut to 187 bytes so that the header is incomplete, which is reported like an empty
             // stream with error 6.
             h.resize(187);
             return h;
         }(), 6},
        {"empty stream", std::vector<uint8_t>(), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkinPackage package;
        package.AddObject(Named<SkinButtonData>("Old"));
        EXPECT_EQ(ReadPlain(package, c.plain), 0);
        EXPECT_EQ(package.GetLastError(), c.error);
        EXPECT_TRUE(package.Objects().empty());
        EXPECT_EQ(package.GetMinor(), 16);
    }
    SkinPackage ok;
    // Minor 0 under major 1 is accepted, so the lower end of the minor range is open down to 0.
    EXPECT_EQ(ReadPlain(ok, Bytes().Header(1, 0, 0).U32(0).U32(0).data), 1);
    EXPECT_EQ(ok.GetMinor(), 0);
}

TEST(SkinPackage, StoredLengthMustMatchTheUnpackedData)
{
    // The stored form starts with a 4-byte length of the unpacked data. One more than the real
    // length must fail with error 5, and so must an empty input.
    std::vector<uint8_t> stored = PackPackage(SkinPackage());
    uint32_t length = 0;
    std::memcpy(&length, stored.data(), 4);
    ++length;
    std::memcpy(stored.data(), &length, 4);
    SkinPackage package;
    EXPECT_EQ(ReadStored(package, stored), 0);
    EXPECT_EQ(package.GetLastError(), 5);
    EXPECT_EQ(ReadStored(package, {}), 0);
    EXPECT_EQ(package.GetLastError(), 5);
}

TEST(SkinPackage, CountsAndUnknownIds)
{
    SkinStaticData label;
    label.SetName("Label");
    const auto saved = Saved(label);
    // Object count 3: an id with no top-level object (3) reads nothing more,
    // nor does 20; then the Static. Image and sound counts below zero.
    Bytes b;
    b.Header(1, 16, 3).U32(kSkinCaptionButton).U32(kSkinMenuBar).Raw(saved.data(), saved.size());
    b.U32(0xFFFFFFFFu).U32(0x80000000u);
    SkinPackage package;
    ASSERT_EQ(ReadPlain(package, b.data), 1);
    // Both bare ids are consumed without an object, so only the Static counted third is kept.
    EXPECT_EQ(package.Objects().size(), 1u);
    EXPECT_NE(package.FindObject("Label"), nullptr);
    EXPECT_TRUE(package.Images().empty());
    EXPECT_TRUE(package.Sounds().empty());
}

TEST(SkinPackage, TruncatedStreamLoadsWithDefaults)
{
    SkinStaticData label;
    label.SetName("Label");
    label.controlId = 9;
    const auto saved = Saved(label);
    Bytes b;
    // The saved Label is cut to 100 bytes. The name survives, and controlId, which lies past the
    // cut, keeps its default of 0 while the read still reports success.
    b.Header(1, 16, 1000000).Raw(saved.data(), 100);  // huge count, body cut
    SkinPackage package;
    ASSERT_EQ(ReadPlain(package, b.data), 1);
    ASSERT_NE(package.FindObject("Label"), nullptr);
    EXPECT_EQ(static_cast<SkinStaticData*>(package.FindObject("Label"))->controlId, 0);
}

TEST(SkinPackage, TooManyObjectsOrTooDeepIsAnError)
{
    SkinVoiceData voice;
    const auto saved = Saved(voice);  // unnamed: every copy replaces the last
    Bytes b;
    // The limit counts objects read, not objects kept: every copy replaces the last, so one object
    // would remain without it. One past kMaxObjects must fail with kSkinPackageMalformed and leave
    // no sounds.
    const uint32_t count = SkinMemoryStream::kMaxObjects + 1;
    b.Header(1, 16, 0).U32(0).U32(count);
    for (uint32_t i = 0; i < count; ++i)
        b.Raw(saved.data(), saved.size());
    SkinPackage package;
    EXPECT_EQ(ReadPlain(package, b.data), 0);
    EXPECT_EQ(package.GetLastError(), kSkinPackageMalformed);
    EXPECT_TRUE(package.Sounds().empty());
}

TEST(SkinPackage, ClearResetsTheVersions)
{
    SkinPackage package;
    // The minor read from a stream is also held in a global (GetSkinStreamMinor). Clear resets
    // both to 16, so a test that loads an older skin does not leak its version into later tests.
    ASSERT_EQ(ReadPlain(package, Bytes().Header(1, 11, 0).U32(0).U32(0).data), 1);
    EXPECT_EQ(package.GetMinor(), 11);
    EXPECT_EQ(GetSkinStreamMinor(), 11);
    package.Clear();
    EXPECT_EQ(package.GetMinor(), 16);
    EXPECT_EQ(GetSkinStreamMinor(), 16);
}

TEST(SkinPackage, AddRefusesDuplicatesAndMisplacedTypes)
{
    SkinPackage package;
    // AddObject refuses a second "A" and a null pointer. It also refuses a caption button at the
    // top level, where the fixture only adds one as a child. AddSound refuses anything that is not
    // a voice.
    EXPECT_TRUE(package.AddObject(Named<SkinButtonData>("A")));
    EXPECT_FALSE(package.AddObject(Named<SkinButtonData>("A")));
    EXPECT_FALSE(package.AddObject(Named<SkinCaptionButtonData>("B")));
    EXPECT_FALSE(package.AddObject(nullptr));
    EXPECT_TRUE(package.AddImage(Named<SkinImageObject>("i")));
    EXPECT_FALSE(package.AddImage(Named<SkinImageObject>("i")));
    EXPECT_FALSE(package.AddSound(Named<SkinButtonData>("s")));
}

}  // namespace
