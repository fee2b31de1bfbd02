// The built skins load, hold the objects the programs look up, and the test
// skin's parts have the colours its description promises.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "skin/core/skin_data_classes.h"
#include "skin/core/skin_image.h"
#include "skin/core/skin_package.h"

namespace {

bool LoadSkin(const char* name, SkinPackage& package)
{
    std::ifstream in(std::string(QUORBEL_SKINS_DIR) + "/" + name, std::ios::binary);
    // The extra parentheses around the first iterator make this a vector filled from the whole
    // stream rather than a function declaration; a missing file leaves it empty.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        return false;
    SkinMemoryStream source(bytes.data(), uint32_t(bytes.size()));
    // Only a Read result of exactly 1 counts as a loaded skin; an empty or unreadable file returns
    // false before Read is tried.
    return package.Read(source) == 1;
}

// The disc programs' skin: a version 1.11 stream of 25 objects and the
// images dialog.bmp and controls.bmp; the launcher's: the same objects and
// its window, a version 1.15 stream of 26 objects with the launcher's two
// images besides.
TEST(Skins, SuiteSkinsHoldTheObjectsAndVersionsTheProgramsUse)
{
    // Expected pairs an object name with the number GetType must report; Dialog and MainFrame both
    // report type 1.
    struct Expected {
        const char* name;
        uint32_t type;
    } objects[] = {
        {"Animate", 40}, {"Application", 25}, {"Button", 4}, {"CheckBox", 5}, {"ComboBox", 6},
        {"Dialog", 1}, {"Edit", 7}, {"GroupBox", 8}, {"Header", 37}, {"ListCtrl", 28},
        {"Listbox", 9}, {"MainFrame", 1}, {"Popup", 17}, {"ProgressBar", 10}, {"Radio", 11},
        {"RichEdit", 30}, {"ScrollBar", 12}, {"ScrollControl", 26}, {"Slider", 13}, {"Spin", 27},
        {"Static", 14}, {"StatusBar", 15}, {"Tab", 16}, {"ToolBar", 23}, {"TreeCtrl", 29},
    };
    // Skin gives each file the minor version its stream must carry and whether it also holds the
    // launcher's window and images.
    struct Skin {
        const char* file;
        uint8_t minor;
        bool launcher;
    } skins[] = {{"quorbel.vks", 11, false}, {"launcher.vks", 15, true}};
    for (const Skin& s : skins) {
        SCOPED_TRACE(s.file);
        SkinPackage skin;
        ASSERT_TRUE(LoadSkin(s.file, skin)) << skin.GetLastError();
        EXPECT_EQ(skin.GetMinor(), s.minor);
        EXPECT_EQ(skin.Objects().size(), std::size(objects) + (s.launcher ? 1 : 0));
        for (const Expected& e : objects) {
            auto it = skin.Objects().find(e.name);
            ASSERT_NE(it, skin.Objects().end()) << e.name;
            EXPECT_EQ(it->second->GetType(), e.type) << e.name;
        }
        for (const char* child : {"CaptionButton1080821441", "DlgClose"})
            EXPECT_NE(skin.FindObject("Dialog")->FindChildByName(child), nullptr) << child;
        for (const char* child : {"Close", "Max", "Min", "Sys"})
            EXPECT_NE(skin.FindObject("MainFrame")->FindChildByName(child), nullptr) << child;
        for (const char* image : {"controls.bmp", "dialog.bmp"})
            EXPECT_NE(skin.FindImage(image), nullptr) << image;
        // Both skins hold dialog.bmp and controls.bmp; the launcher adds its two interface images,
        // so it holds 4 and the disc programs' skin holds 2.
        EXPECT_EQ(skin.Images().size(), s.launcher ? 4u : 2u);
        EXPECT_EQ(skin.Sounds().size(), 0u);
        // The application object's key colour is the magenta that also marks the key pixels of
        // test.bmp.
        EXPECT_EQ(skin.FindObjectByType(kSkinApplication)->keyColor, 0xFF00FFu);
        // The dialog frame's parts were cut out when the skin was read.
        auto* dialog = static_cast<SkinFrameData*>(skin.FindObject("Dialog"));
        // 86 by 30 is the size of the dialog's top-left corner piece after it was cut from its
        // image.
        EXPECT_EQ(dialog->GetResolvedPart(kPartTopLeft).width, 86);
        EXPECT_EQ(dialog->GetResolvedPart(kPartTopLeft).height, 30);
        EXPECT_EQ(skin.FindObject("Quorbel") != nullptr, s.launcher);
    }

    // A second, separate load of the launcher's skin for the checks that only it has to pass.
    SkinPackage launcher;
    ASSERT_TRUE(LoadSkin("launcher.vks", launcher));
    // Each caption button of the Quorbel window with the command id and action it must carry; the
    // close and minimise buttons share command 1000 and differ only in their action.
    struct Button {
        const char* name;
        uint32_t command, action;
    } buttons[] = {{"Vantrel", 6061, 0}, {"Pelzor", 6062, 0}, {"Skarven", 6063, 0}, {"About", 7071, 0},
                   {"Help", 7072, 0}, {"Home", 7073, 0}, {"QuorbelClose", 1000, 1}, {"QuorbelMin", 1000, 4}};
    for (const Button& b : buttons) {
        // dynamic_cast gives null when the child is missing or is not a caption button, so the
        // assert below catches both cases.
        auto* button = dynamic_cast<SkinCaptionButtonData*>(launcher.FindObject("Quorbel")->FindChildByName(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->commandId, b.command) << b.name;
        EXPECT_EQ(button->action, b.action) << b.name;
    }
    for (const char* image : {"interface_normal.bmp", "interface_on.bmp"})
        EXPECT_NE(launcher.FindImage(image), nullptr) << image;
}

// A disabled push button, check box or radio reads as disabled: its text
// is drawn in another colour than the enabled control's.
TEST(Skins, DisabledControlsTextStandsApart)
{
    for (const char* file : {"quorbel.vks", "launcher.vks"}) {
        SCOPED_TRACE(file);
        SkinPackage skin;
        ASSERT_TRUE(LoadSkin(file, skin)) << skin.GetLastError();
        // Packs the effect's first three text colour channels through SkinRgb so that two states
        // compare as one number.
        auto colour = [](const SkinTextEffect& effect) {
            return SkinRgb(effect.textColor[0], effect.textColor[1], effect.textColor[2]);
        };
        auto* button = static_cast<SkinButtonData*>(skin.FindObject("Button"));
        // State 5 of a push button is the disabled one and state 0 the enabled one; their text
        // colours must differ.
        EXPECT_NE(colour(button->states[5].effect), colour(button->states[0].effect)) << "Button";
        for (const char* name : {"CheckBox", "Radio"}) {
            auto* check = static_cast<SkinCheckData*>(skin.FindObject(name));
            ASSERT_NE(check, nullptr) << name;
            const uint32_t normal = colour(check->states[0].effect);
            // For check boxes and radios, states 3 and 4 are disabled unchecked and disabled
            // checked, and each is compared with the normal state 0.
            EXPECT_NE(colour(check->states[3].effect), normal) << name << " disabled, unchecked";
            EXPECT_NE(colour(check->states[4].effect), normal) << name << " disabled, checked";
        }
    }
}

// Colour of cell (c, r) of test.bmp.
uint32_t Cell(int c, int r) { return SkinRgb(uint8_t(16 * c + 8), uint8_t(16 * r + 8), 0x40); }

// In test.bmp every 16-pixel cell has its own colour, so each part proves where it was cut from;
// for example, active part 4 must show Cell(4, 2) = SkinRgb(72, 40, 0x40).
TEST(Skins, TestSkinPartsHaveTheirCellColours)
{
    SkinPackage skin;
    ASSERT_TRUE(LoadSkin("test.vks", skin)) << skin.GetLastError();
    auto* frame = dynamic_cast<SkinFrameData*>(skin.FindObject("MainFrame"));
    ASSERT_NE(frame, nullptr);
    for (int part = 0; part < 9; ++part) {
        const SkinResolvedPart& active = frame->GetResolvedPart(part);
        // Parts 0 to 8 are the active frame and parts 9 to 17 are the same places on the inactive
        // frame, drawn from row 3 instead of row 2.
        const SkinResolvedPart& inactive = frame->GetResolvedPart(9 + part);
        ASSERT_NE(active.bitmap, nullptr) << part;
        ASSERT_NE(inactive.bitmap, nullptr) << part;
        // Pixel (8, 8) of a part is the middle of its 16-pixel cell, so it is off the cell's
        // edges.
        EXPECT_EQ(active.bitmap->GetPixelColor(8, 8).ToColorRef(), Cell(part, 2)) << part;
        EXPECT_EQ(inactive.bitmap->GetPixelColor(8, 8).ToColorRef(), Cell(part, 3)) << part;
    }
    auto* button = dynamic_cast<SkinButtonData*>(skin.FindObject("Button"));
    ASSERT_NE(button, nullptr);
    CSkinImage* art = skin.FindImage("test.bmp");
    ASSERT_NE(art, nullptr);
    for (int s = 0; s < 6; ++s) {
        // Each of the six button states samples the middle of its source rectangle, flipped to a
        // bottom-up row; with a height of 256 and a top of 80, the row is 256 - 1 - 88 = 167.
        const SkinRect& src = button->states[s].image.source;
        // Pixel rows count from the bottom of the image.
        EXPECT_EQ(art->GetPixelColor(src.left + 8, art->GetHeight() - 1 - (src.top + 8)).ToColorRef(), Cell(s, 5));
    }
    // Row 15 carries the magenta key pixels.
    EXPECT_EQ(art->GetPixelColor(1, art->GetHeight() - 1 - 241).ToColorRef(), 0xFF00FFu);
    // The test skin must also define the Quorbel window.
    EXPECT_NE(skin.FindObject("Quorbel"), nullptr);
}

}  // namespace
