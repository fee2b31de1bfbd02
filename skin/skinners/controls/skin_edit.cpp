/*
 * Skins edit and rich edit controls. Each bind makes two solid brushes, from the skin object's key
 * colour and back colour, which answer the colour messages for read-only or disabled edits and for
 * editable ones. A rich edit gets the back colour directly through EM_SETBKGNDCOLOR.
 * ChangesContent names the messages after which the scrollable base resynchronises the skinned
 * scroll bars.
 */
#include "skin/skinners/controls/skin_edit.h"

#include <richedit.h>

#include "skin/core/skin_data_classes.h"
#include "skin/core/skin_manager.h"

namespace {

SkinWindowObject* MakeEdit(uint32_t type, SkinWindowObject* parent) { return new SkinEdit(parent, type); }
SkinnerRegistrar g_edit(kSkinEdit, &MakeEdit);
// Rich edits share the edit skinner, and kind_ tells the two apart.
SkinnerRegistrar g_richEdit(kSkinRichEdit, &MakeEdit);

bool IsCaretKey(WPARAM key)
{
    // VK_END through VK_DOWN covers End, Home and the four arrows, which move the caret and may
    // scroll.
    return (key >= VK_END && key <= VK_DOWN) || key == VK_DELETE;
}

}  // namespace

SkinEdit::SkinEdit(SkinWindowObject* parent, uint32_t kind) : SkinScrollableBase(parent, kind) {}

SkinEdit::~SkinEdit()
{
    if (readOnlyBrush_)
        DeleteObject(readOnlyBrush_);
    if (editBrush_)
        DeleteObject(editBrush_);
}

void SkinEdit::SetRichEditBackground()
{
    if (kind_ == kSkinRichEdit && window_ && GetSkinData())
        SendMessageA(window_, EM_SETBKGNDCOLOR, 0, LPARAM(GetSkinData()->backColor));
}

SkinDataObject* SkinEdit::BindSkinData(SkinDataObject* object)
{
    // The old brushes are deleted before new ones are made, so rebinding keeps one pair. With a
    // null object both stay null, and the colour handlers return 0.
    if (readOnlyBrush_)
        DeleteObject(readOnlyBrush_);
    if (editBrush_)
        DeleteObject(editBrush_);
    readOnlyBrush_ = editBrush_ = nullptr;
    if (object) {
        readOnlyBrush_ = CreateSolidBrush(object->keyColor);
        editBrush_ = CreateSolidBrush(object->backColor);
    }
    SkinDataObject* previous = SkinScrollableBase::BindSkinData(object);
    // Font and rich-edit background are reapplied only once attached; Attach sets the background
    // itself.
    if (window_) {
        if (SkinControlData* data = ControlData())
            ApplySkinFont(static_cast<HFONT>(data->GetFontHandle()), TRUE);
        SetRichEditBackground();
    }
    return previous;
}

BOOL SkinEdit::Attach(HWND window)
{
    if (!SkinScrollableBase::Attach(window))
        return FALSE;
    SetRichEditBackground();
    return TRUE;
}

LRESULT SkinEdit::OnCtlColorEdit(HDC hdc)
{
    SkinDataObject* data = GetSkinData();
    // Returning 0 leaves the colours to the default handling.
    if (!data || !editBrush_)
        return 0;
    SetBkColor(hdc, data->backColor);
    SetTextColor(hdc, data->textColor);
    return reinterpret_cast<LRESULT>(editBrush_);
}

LRESULT SkinEdit::OnCtlColorStatic(HDC hdc)
{
    SkinDataObject* data = GetSkinData();
    if (!data || !readOnlyBrush_)
        return 0;
    SetBkColor(hdc, data->keyColor);
    SetTextColor(hdc, data->textColor);
    return reinterpret_cast<LRESULT>(readOnlyBrush_);
}

bool SkinEdit::ChangesContent(UINT message, WPARAM wParam, LPARAM)
{
    // Rich edits never ask for a resynchronisation.
    if (kind_ == kSkinRichEdit)
        return false;
    switch (message) {
    // Key messages count only for caret keys; typed characters arrive as WM_CHAR.
    case WM_KEYDOWN:
    case WM_KEYUP:
        return IsCaretKey(wParam);
    case WM_SETTEXT:
    case EM_REPLACESEL:
    case EM_SETSEL:
    case EM_SCROLLCARET:
    case EM_LINESCROLL:
    case EM_SCROLL:
    case WM_CHAR:
    case WM_LBUTTONDBLCLK:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
        return true;
    default:
        return false;
    }
}
