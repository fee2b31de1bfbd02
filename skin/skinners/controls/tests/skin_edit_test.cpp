// Edit, rich edit and list box skinners under Wine with the test skin
// (Edit BORDER cell 7,6, Listbox BORDER cell 9,6), colours set on a copy
// of the skin: the skinned dialog relays the colour messages to the
// controls' skinners, read-only edits take the third colour, rich edits
// take their background by EM_SETBKGNDCOLOR at attach and rebinding,
// owner-drawn list boxes keep their system look, and where the scroll-bar
// redirection misses the controls' own calls the skinned bars follow the
// controls' information after content changes.
#include <gtest/gtest.h>

#include <windows.h>
#include <richedit.h>

#include <memory>
#include <string>

#include "skin/core/skin_data_classes.h"
#include "skin/core/skin_messages.h"
#include "skin/core/skin_ops.h"
#include "skin/skinners/controls/skin_edit.h"
#include "skin/skinners/drawing/skin_gdi_util.h"
#include "skin/skinners/controls/skin_listbox.h"
#include "skin/skinners/scrollbars/skin_scrollbar.h"
#include "skin/skinners/tests/skin_control_base_test_support.h"

namespace {

using skintest::Cell;

const COLORREF kEditBack = RGB(0xE0, 0xF0, 0xC0);
const COLORREF kEditText = RGB(0x10, 0x20, 0x90);
const COLORREF kEditThird = RGB(0xC8, 0xB0, 0xA0);
const COLORREF kListBack = RGB(0xD0, 0xE8, 0xF8);
const COLORREF kRichBack = RGB(0xF8, 0xD8, 0xE8);

class EditSkinners : public skintest::ControlDialogTest {
protected:
    void SetUp() override
    {
        skintest::ControlDialogTest::SetUp();
        ASSERT_TRUE(InstallChanged([](SkinPackage& package) {
            SkinDataObject* edit = package.FindObjectByType(kSkinEdit);
            SkinDataObject* list = package.FindObjectByType(kSkinListBox);
            SkinDataObject* rich = package.FindObjectByType(kSkinRichEdit);
            if (!edit || !list || !rich)
                return false;
            edit->backColor = kEditBack;
            edit->textColor = kEditText;
            edit->keyColor = kEditThird;
            list->backColor = kListBack;
            list->textColor = kEditText;
            rich->backColor = kRichBack;
            return true;
        }));
        skintest::g_hooks = skintest::HookLog();
    }
    void TearDown() override
    {
        skintest::ControlDialogTest::TearDown();
        SkinGdiUtil::SetOsClassOverride(-1);
    }
    // The dialog's answer to a colour message of a control, and the colours
    // it left in the DC.
    struct Answer {
        HBRUSH brush;
        COLORREF back, text;
    };
    Answer ColorOf(UINT message, int id)
    {
        HDC dc = GetDC(Item(id));
        Answer a;
        a.brush = reinterpret_cast<HBRUSH>(
            SendMessageA(dialog, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(Item(id))));
        a.back = GetBkColor(dc);
        a.text = GetTextColor(dc);
        ReleaseDC(Item(id), dc);
        return a;
    }
    static COLORREF BrushColor(HBRUSH brush)
    {
        LOGBRUSH lb = {};
        GetObjectA(brush, sizeof lb, &lb);
        return lb.lbColor;
    }
};

TEST_F(EditSkinners, EditsGetTheSkinColoursThroughTheirParent)
{
    guitest::DialogTemplate t("Edits", 0, 0, 200, 100);
    t.Add("EDIT", 50, "editable", 10, 10, 120, 14, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE)
        .Add("EDIT", 51, "read only", 10, 30, 120, 14, ES_AUTOHSCROLL | ES_READONLY, WS_EX_CLIENTEDGE)
        .Add("EDIT", 52, "disabled", 10, 50, 120, 14, ES_AUTOHSCROLL | WS_DISABLED, WS_EX_CLIENTEDGE);
    ASSERT_NE(MakeDialog(t), nullptr);
    ASSERT_NE(SkinnerOf<SkinEdit>(50), nullptr);

    const Answer editable = ColorOf(WM_CTLCOLOREDIT, 50);
    EXPECT_EQ(editable.back, kEditBack);
    EXPECT_EQ(editable.text, kEditText);
    EXPECT_EQ(BrushColor(editable.brush), kEditBack);
    // Read-only and disabled edits ask with WM_CTLCOLORSTATIC.
    const Answer readOnly = ColorOf(WM_CTLCOLORSTATIC, 51);
    EXPECT_EQ(readOnly.back, kEditThird);
    EXPECT_EQ(BrushColor(readOnly.brush), kEditThird);

    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    guitest::PumpFor(100);
    guitest::SaveScreenshot(dialog, "edits");
    EXPECT_EQ(PixelOf(50, -3, 5), kEditBack) << guitest::ColorText(PixelOf(50, -3, 5));
    EXPECT_EQ(PixelOf(51, -3, 5), kEditThird) << guitest::ColorText(PixelOf(51, -3, 5));
    // The border is the Edit object's, over the client edge.
    EXPECT_EQ(FramePixelOf(50, 0, 8), Cell(7, 6)) << guitest::ColorText(FramePixelOf(50, 0, 8));
    EXPECT_EQ(FramePixelOf(50, -1, 8), Cell(7, 6));
}

TEST_F(EditSkinners, ARichEditTakesItsBackgroundAtAttachAndRebinding)
{
    ASSERT_NE(LoadLibraryA("riched32.dll"), nullptr);
    guitest::DialogTemplate t("Rich", 0, 0, 200, 80);
    t.Add("RICHEDIT", 60, "rich", 10, 10, 120, 30, ES_MULTILINE, WS_EX_CLIENTEDGE);
    ASSERT_NE(MakeDialog(t), nullptr);
    SkinEdit* skinner = SkinnerOf<SkinEdit>(60);
    ASSERT_NE(skinner, nullptr);
    EXPECT_EQ(skinner->GetKind(), uint32_t(kSkinRichEdit));
    EXPECT_STREQ(skinner->GetSkinObjectName(), "RichEdit");
    // EM_SETBKGNDCOLOR answers the colour it replaces.
    EXPECT_EQ(COLORREF(SendMessageA(Item(60), EM_SETBKGNDCOLOR, 0, RGB(1, 2, 3))), kRichBack);
    skinner->BindSkinData(skinner->GetSkinData());
    EXPECT_EQ(COLORREF(SendMessageA(Item(60), EM_SETBKGNDCOLOR, 0, RGB(1, 2, 3))), kRichBack);
}

TEST_F(EditSkinners, ListBoxesAnswerTheirColourAndOwnerDrawnOnesStayPlain)
{
    guitest::DialogTemplate t("Lists", 0, 0, 200, 110);
    t.Add("LISTBOX", 70, "", 10, 10, 80, 60, LBS_NOTIFY | WS_VSCROLL, WS_EX_CLIENTEDGE)
        .Add("LISTBOX", 71, "", 100, 10, 80, 60, LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, WS_EX_CLIENTEDGE);
    ASSERT_NE(MakeDialog(t), nullptr);
    SkinListBox* list = SkinnerOf<SkinListBox>(70);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->IsComboList());
    EXPECT_EQ(SkinManager::Instance().FindSkinObject(Item(71)), nullptr);
    for (const char* s : {"one", "two", "three"})
        SendMessageA(Item(70), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));

    const Answer answer = ColorOf(WM_CTLCOLORLISTBOX, 70);
    EXPECT_EQ(answer.back, kListBack);
    EXPECT_EQ(answer.text, kEditText);
    EXPECT_EQ(BrushColor(answer.brush), kListBack);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    guitest::PumpFor(100);
    guitest::SaveScreenshot(dialog, "list_boxes");
    EXPECT_EQ(PixelOf(70, -3, -3), kListBack) << guitest::ColorText(PixelOf(70, -3, -3));
    EXPECT_EQ(FramePixelOf(70, 0, 30), Cell(9, 6)) << guitest::ColorText(FramePixelOf(70, 0, 30));
}

// Only the code trampolines of NT 4, 2000 and XP bring a control's own
// scroll calls to the skinned bars: everywhere else (98 and ME rewrite
// imports, which the system's controls do not use; other systems get no
// redirection) the bars take the control's information again after what
// may change it.
TEST_F(EditSkinners, BarsAreResynchronisedWhereTheRedirectionMissesTheControls)
{
    SkinSetScrollBarHooks(&skintest::kFakeHooks);
    guitest::DialogTemplate t("Lists", 0, 0, 200, 110);
    t.Add("LISTBOX", 70, "", 10, 10, 80, 60, LBS_NOTIFY | WS_VSCROLL, WS_EX_CLIENTEDGE)
        .Add("EDIT", 50, "text", 100, 10, 80, 14, ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
    ASSERT_NE(MakeDialog(t), nullptr);
    ASSERT_TRUE(SkinnerOf<SkinListBox>(70)->ScrollBarsSkinned());
    // Whether any resync waits (all taken out: a change of size posts one too).
    auto resyncQueued = [&](int id) {
        MSG msg;
        bool any = false;
        while (PeekMessageA(&msg, Item(id), kSkinMsgResyncScrollBars, kSkinMsgResyncScrollBars, PM_REMOVE))
            any = true;
        return any;
    };
    const struct {
        int os;
        bool resync;
    } cases[] = {{5, false}, {6, false}, {7, false}, {0, true}, {1, true}, {2, true}, {3, true}, {4, true}};
    for (const auto& c : cases) {
        SkinGdiUtil::SetOsClassOverride(c.os);
        resyncQueued(70);
        resyncQueued(50);
        SendMessageA(Item(70), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("item"));
        SendMessageA(Item(50), WM_CHAR, 'x', 0);
        EXPECT_EQ(resyncQueued(70), c.resync) << "os class " << c.os;
        EXPECT_EQ(resyncQueued(50), c.resync) << "os class " << c.os;
        SendMessageA(Item(70), LB_GETCOUNT, 0, 0);  // reads nothing new
        EXPECT_FALSE(resyncQueued(70)) << "os class " << c.os;
    }
    // The resync itself hands the control's own information to the bars.
    SkinGdiUtil::SetOsClassOverride(6);
    for (int i = 0; i < 30; ++i)
        SendMessageA(Item(70), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("more"));
    SkinGdiUtil::SetOsClassOverride(3);
    const int before = skintest::g_hooks.infoSets;
    SendMessageA(Item(70), kSkinMsgResyncScrollBars, 0, 0);
    EXPECT_GT(skintest::g_hooks.infoSets, before);
}

// A log as the disc job dialogs keep it (a read-only edit whose text is
// set whole and scrolled to its end) on a system whose scroll-bar calls
// are not redirected (as Wine reports itself): its skinned bar follows
// the edit's own range and place, and a press on an arrow scrolls it.
TEST_F(EditSkinners, ALogsSkinnedBarFollowsTheEditAndItsArrowsScrollIt)
{
    SkinGdiUtil::SetOsClassOverride(1);
    guitest::DialogTemplate t("Log", 0, 0, 200, 100);
    t.Add("EDIT", 80, "", 10, 10, 160, 60, ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL);
    ASSERT_NE(MakeDialog(t), nullptr);
    HWND log = Item(80);
    ASSERT_TRUE(guitest::PumpUntil([log] { return CustomSB_IsInitialized(log) != FALSE; }, 2000));
    // While the text fits, the bar stays shown (disabled), as the edit's own.
    SetWindowTextA(log, "Line 1\r\nLine 2\r\n");
    guitest::PumpFor(50);
    const RECT shown = NcScrollBarSkin::BarRect(log, SB_VERT);
    EXPECT_FALSE(IsRectEmpty(&shown)) << "a short text hid the bar";
    std::string text;
    for (int i = 1; i <= 40; ++i)
        text += "Line " + std::to_string(i) + "\r\n";
    SetWindowTextA(log, text.c_str());
    const int end = GetWindowTextLengthA(log);
    SendMessageA(log, EM_SETSEL, end, end);
    SendMessageA(log, EM_SCROLLCARET, 0, 0);
    guitest::PumpFor(100);
    auto expectSameBars = [log](const char* when) {
        SCROLLINFO own = {}, skinned = {};
        own.cbSize = skinned.cbSize = sizeof own;
        own.fMask = skinned.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        ASSERT_TRUE(GetScrollInfo(log, SB_VERT, &own)) << when;
        ASSERT_TRUE(CustomSB_GetScrollInfo(log, SB_VERT, &skinned)) << when;
        EXPECT_EQ(skinned.nMin, own.nMin) << when;
        EXPECT_EQ(skinned.nMax, own.nMax) << when;
        EXPECT_EQ(skinned.nPage, own.nPage) << when;
        EXPECT_EQ(skinned.nPos, own.nPos) << when;
    };
    expectSameBars("at the end");
    const LRESULT first = SendMessageA(log, EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_GT(first, 0);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    guitest::PumpFor(50);
    guitest::SaveScreenshot(dialog, "edit_log_bar");

    // A press on the up arrow, with the pointer there.
    const RECT bar = NcScrollBarSkin::BarRect(log, SB_VERT);
    ASSERT_FALSE(IsRectEmpty(&bar));
    RECT w;
    GetWindowRect(log, &w);
    const POINT up = {w.left + (bar.left + bar.right) / 2, w.top + bar.top + 3};
    SetCursorPos(up.x, up.y);
    PostMessageA(log, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(up.x, up.y));
    guitest::PumpFor(80);
    PostMessageA(log, WM_LBUTTONUP, 0, 0);
    guitest::PumpFor(50);
    EXPECT_EQ(SendMessageA(log, EM_GETFIRSTVISIBLELINE, 0, 0), first - 1);
    expectSameBars("after the arrow");
}

// The disc job dialogs' radio buttons and log in the disc programs' own
// skin (resource 131): the round boxes stand on the dialog's background
// (their key-coloured corners are not painted), and the log's bar has the
// edit's range, its place at the end and a thumb. A screenshot to look at.
TEST_F(EditSkinners, AJobDialogsRadiosAndLogInTheSuitesSkin)
{
    ASSERT_TRUE(SkinLoadResource(nullptr, MAKEINTRESOURCEA(131), "RT_VENEERKIT"));
    ASSERT_TRUE(SkinSetDefaultDialogSkin("Dialog"));
    guitest::DialogTemplate t("Start Burning", 0, 0, 330, 150);
    t.Add("BUTTON", 21, "NTSC", 10, 10, 60, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP)
        .Add("BUTTON", 22, "PAL", 75, 10, 60, 10, BS_AUTORADIOBUTTON)
        .Add("BUTTON", 23, "Auto add letter box", 10, 26, 100, 10, BS_AUTOCHECKBOX | WS_GROUP)
        .Add("EDIT", 80, "", 10, 44, 310, 74, ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL);
    ASSERT_NE(MakeDialog(t), nullptr);
    HWND log = Item(80);
    ASSERT_TRUE(guitest::PumpUntil([log] { return CustomSB_IsInitialized(log) != FALSE; }, 2000));
    SendMessageA(Item(22), BM_SETCHECK, BST_CHECKED, 0);
    std::string text;
    for (int i = 1; i <= 30; ++i)
        text += "10:04:" + std::to_string(10 + i) + "  Step " + std::to_string(i) + "...\r\n";
    SetWindowTextA(log, text.c_str());
    const int end = GetWindowTextLengthA(log);
    SendMessageA(log, EM_SETSEL, end, end);
    SendMessageA(log, EM_SCROLLCARET, 0, 0);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    guitest::PumpFor(150);
    guitest::SaveScreenshot(dialog, "suite_job_dialog_radios_and_log");

    for (int id : {21, 22}) {
        guitest::Capture radio = guitest::Capture::OfWindow(Item(id));
        ASSERT_TRUE(radio.Valid());
        const int top = (radio.Height() - 13) / 2;
        EXPECT_EQ(radio.At(0, top), radio.At(radio.Width() - 1, 0)) << "the corner of radio " << id;
    }
    SCROLLINFO own = {}, skinned = {};
    own.cbSize = skinned.cbSize = sizeof own;
    own.fMask = skinned.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    ASSERT_TRUE(GetScrollInfo(log, SB_VERT, &own));
    ASSERT_TRUE(CustomSB_GetScrollInfo(log, SB_VERT, &skinned));
    EXPECT_EQ(skinned.nMax, own.nMax);
    EXPECT_EQ(skinned.nPage, own.nPage);
    EXPECT_EQ(skinned.nPos, own.nPos);
    EXPECT_GT(own.nPos, 0);
}

}  // namespace
