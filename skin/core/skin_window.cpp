/*
 * Skins a window by subclassing it. Attach ties an object to a window through a window property
 * and enters the shared procedure chain. StaticWindowProc then finds the object from that property
 * for every message and routes it to the virtual WindowProc. BindSkinData takes the frame parts,
 * caption elements and key colour from the skin, and CreateChildSkinner gives child controls their
 * own skinners, which are kept in children_ and registered with the manager. Drawing works from
 * the nine part rectangles in parts_, and BuildRegion merges them into a window shape when the
 * skin has a transparent key. Detach undoes the subclass for a live window, and DetachForDestroy
 * undoes it during destruction.
 */
#include "skin/core/skin_window.h"

#include <windowsx.h>

#include <cstring>

#include "skin/core/skin_data_classes.h"
#include "skin/core/skin_image.h"
#include "skin/core/skin_manager.h"
#include "skin/core/skin_messages.h"
#include "skin/core/skin_package.h"
#include "skin/core/skin_proc_chain.h"
#include "skin/core/skin_window_geometry.h"
#include "skin/skinners/drawing/skin_gdi_util.h"
#include "skin/skinners/drawing/skin_memdc.h"

namespace {

RECT ToRect(const SkinRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// Null when the data object is not a parts object, which callers treat as having no frame to draw.
SkinPartsData* PartsOf(SkinDataObject* object) { return dynamic_cast<SkinPartsData*>(object); }

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

// Parts start zeroed and lastSize_ starts empty, so SizeChanged reports a change for any nonzero
// window size before the first layout.
SkinWindowObject::SkinWindowObject()
{
    std::memset(parts_, 0, sizeof parts_);
    SetRectEmpty(&lastSize_);
}

// The property check keeps the object from leaving the chain for a window that another object now
// holds.
SkinWindowObject::~SkinWindowObject()
{
    // A window still tied to this object must not reach it any more.
    if (window_ && previousProc_ && IsWindow(window_) &&
        GetPropA(window_, kObjectProperty) == static_cast<HANDLE>(this))
        DetachForDestroy();
    elements_.clear();
    children_.clear();
}

// ---------------------------------------------------------------------------
// Virtual operations

void SkinWindowObject::Paint(HDC hdc)
{
    // The base paint draws the inactive look. Callers that know the activation state call
    // DrawFrame and DrawBackground with their own flag.
    DrawFrame(hdc, FALSE);
    DrawBackground(hdc, FALSE);
}

// Returns the data object bound before. The key colour and transparency come from the skin's
// Application object; without one, a fixed default key is used and the window is not shaped.
// elementsBuilt_ is bumped on every bind, even to null, so MouseToElements can tell that the list
// it was walking has been rebuilt.
SkinDataObject* SkinWindowObject::BindSkinData(SkinDataObject* object)
{
    SkinDataObject* previous = SetSkinData(object);
    const SkinManager::PinnedSkin skin;
    if (SkinFileInfo* app = skin->Application()) {
        keyColor_ = app->keyColor;
        transparent_ = app->useTransparentColor != 0;
    } else {
        keyColor_ = 0xFF00FF;
        transparent_ = FALSE;
    }
    elements_.clear();
    ++elementsBuilt_;
    if (!object)
        return previous;

    drawCaptionText_ = true;
    // Only caption buttons, areas and caption statics become elements, kept in the order of the
    // object's children.
    for (const auto& entry : object->Children()) {
        SkinDataObject* child = entry.second.get();
        const uint32_t type = child->GetType();
        if (type != kSkinCaptionButton && type != kSkinArea && type != kSkinCaptionStatic)
            continue;
        if (auto* text = dynamic_cast<SkinCaptionStaticData*>(child))
            if (text->textSource == 1)
                drawCaptionText_ = false;  // the element shows the window's title
        if (SkinElement* element = CreateSkinElement(type, child->rect, this, child))
            elements_.emplace_back(element);
    }
    // Emptying lastSize_ makes the next size check report a change, so the new parts are laid out
    // again.
    SetRectEmpty(&lastSize_);
    // Child controls are skinned again against the new object. Before Attach, window_ is null and
    // this does nothing.
    SkinChildren(window_, object);
    // parts_ starts from the skin's own nine rectangles; LayoutParts later fits them to the window
    // size.
    if (SkinPartsData* parts = PartsOf(object))
        for (int i = 0; i < 9; ++i)
            parts_[i] = ToRect(parts->GetPartRect(i));
    else
        std::memset(parts_, 0, sizeof parts_);
    return previous;
}

HMENU SkinWindowObject::GetMenu() { return ::GetMenu(window_); }

BOOL SkinWindowObject::SetMenu(HMENU menu) { return ::SetMenu(window_, menu); }

// window_ and previousProc_ are copied first, because RemoveSkin can delete this object and
// DetachForDestroy clears both. The message is then passed on using the local copies only.
LRESULT SkinWindowObject::OnNcDestroy()
{
    // Set first, so a Detach run during removal skips the region reset and the frame-change
    // SetWindowPos on a dying window.
    destroyed_ = true;
    HWND window = window_;
    WNDPROC previous = previousProc_;
    // The manager detaches and deletes this object; one that is not in the
    // manager's map (made and attached by its owner) only lets go.
    if (!SkinManager::Instance().RemoveSkin(window, TRUE))
        DetachForDestroy();
    if (!previous)
        return DefWindowProcA(window, WM_NCDESTROY, 0, 0);
    return CallWindowProcA(previous, window, WM_NCDESTROY, 0, 0);
}

void SkinWindowObject::GetWindowRect(RECT* out) { ::GetWindowRect(window_, out); }

// Index 9 plus a part is that part's inactive variant, and the inactive client falls back to the
// active one when it has no bitmap. Without a valid bitmap the client is filled with thirdColor.
// Draw mode 0 stretches with the key colour masked, mode 1 tiles, and any other mode stretches
// opaquely.
void SkinWindowObject::DrawBackground(HDC hdc, BOOL active)
{
    RECT client;
    GetClientRect(window_, &client);
    SkinPartsData* parts = PartsOf(GetSkinData());
    if (!parts)
        return;
    int index = active ? kPartClient : 9 + kPartClient;
    if (!parts->GetResolvedPart(index).bitmap)
        index = kPartClient;
    const SkinResolvedPart* part = &parts->GetResolvedPart(index);
    const SkinImageRef& ref = parts->GetPartImage(index);
    if (!part->bitmap || !part->bitmap->IsValid()) {
        SkinGdiUtil::FillSolidRect(hdc, client, parts->thirdColor);
        return;
    }
    CSkinImage* image = part->bitmap.get();
    switch (ref.drawMode) {
    case 0: {
        // Stretched, with the key colour left out (a view of the part that
        // carries the transparency, so the part itself stays as it is).
        CSkinImage keyed;
        keyed.Ghost(image);
        SkinGdiUtil::MakeKeyTransparent(keyed, keyColor_);
        keyed.Stretch(hdc, client.left, client.top, Width(client), Height(client));
        break;
    }
    case 1:
        image->Tile(hdc, &client);
        break;
    default:
        image->StretchOpaque(hdc, client.left, client.top, Width(client), Height(client));
        break;
    }
}

// Inactive drawing uses the part at 9 + i. When that reference is empty, it uses the active image
// in the inactive colour.
void SkinWindowObject::DrawPart(HDC hdc, int i, BOOL active)
{
    SkinPartsData* parts = PartsOf(GetSkinData());
    if (!parts)
        return;
    const SkinImageRef& activeRef = parts->GetPartImage(i);
    const SkinImageRef& inactiveRef = parts->GetPartImage(9 + i);
    if (active)
        SkinGdiUtil::DrawImageRef(hdc, parts_[i], activeRef, parts->activeColor, TRUE);
    else
        SkinGdiUtil::DrawImageRef(hdc, parts_[i], ::IsImageRefEmpty(inactiveRef) ? activeRef : inactiveRef,
                                  parts->inactiveColor, TRUE);
}

// The side parts are left out while the window is iconic. The caption is drawn after the corners
// and edges so it lies over them, and AfterFrame runs last, over everything drawn.
void SkinWindowObject::DrawFrame(HDC hdc, BOOL active)
{
    if (!IsIconic(window_)) {
        DrawPart(hdc, kPartMiddleLeft, active);
        DrawPart(hdc, kPartMiddleRight, active);
    }
    for (int i : {kPartTopLeft, kPartMiddleTop, kPartTopRight, kPartBottomLeft, kPartBottomMiddle,
                  kPartBottomRight})
        DrawPart(hdc, i, active);
    DrawCaption(hdc, active);
    AfterFrame(hdc);
}

// Children are unskinned first, while window_ still names the window.
void SkinWindowObject::Detach()
{
    UnskinChildren(window_);
    // Child skinners of windows that are no longer children go as well.
    while (!children_.empty()) {
        HWND child = children_.begin()->first;
        children_.erase(children_.begin());
        SkinManager::Instance().RemoveSkin(child, FALSE);
    }
    // Without a saved procedure the window was never entered into the chain, so there is nothing
    // more to undo.
    if (!previousProc_)
        return;
    if (!destroyed_ && hasRegion_) {
        SetWindowRgn(window_, nullptr, FALSE);  // the system frees the region it held
        hasRegion_ = false;
    }
    LeaveProcedureChain();
    // SWP_FRAMECHANGED makes the system recalculate and repaint the non-client area now that the
    // skin's procedure is gone.
    if (!destroyed_)
        SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    previousProc_ = nullptr;
    window_ = nullptr;
}

// The property is removed first so StaticWindowProc stops finding this object, and then the
// procedure leaves the chain.
void SkinWindowObject::LeaveProcedureChain()
{
    RemovePropA(window_, kObjectProperty);
    ProcChain().Leave(window_);
}

// Unlike Detach, this touches no children, region or frame, since the window is being destroyed.
void SkinWindowObject::DetachForDestroy()
{
    if (window_ && previousProc_)
        LeaveProcedureChain();
    hasRegion_ = false;  // the window's region dies with it
    previousProc_ = nullptr;
    window_ = nullptr;
}

// Fails for a null or dead window and for a window already held by another object. On success the
// property ties the window to this object, its children are skinned, and the window is redrawn.
BOOL SkinWindowObject::Attach(HWND window)
{
    if (!window || !IsWindow(window))
        return FALSE;
    // A second skinner would save the first one's procedure as its own
    // successor and call itself on the window's next message.
    const HANDLE holder = GetPropA(window, kObjectProperty);
    if (holder && holder != static_cast<HANDLE>(this))
        return FALSE;
    window_ = window;
    // Children are skinned before the procedure is entered. If Enter fails, they are unskinned
    // again below.
    SkinChildren(window, GetSkinData());
    SetPropA(window, kObjectProperty, static_cast<HANDLE>(this));
    // Our procedure may still lie in the chain as a pass-through, under a
    // subclass made while the window was skinned before: it takes the
    // object again where it is, so no message runs through us twice.
    previousProc_ = ProcChain().Enter(window);
    if (!previousProc_) {
        // Nothing may keep pointing at an object the caller will delete.
        RemovePropA(window, kObjectProperty);
        UnskinChildren(window);
        window_ = nullptr;
        return FALSE;
    }
    UpdateCaptionButtons();
    if (GetSkinData())
        RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    // Sent after the procedure is in the chain, so this object's procedure receives it.
    SendMessageA(window, WM_SYSCOLORCHANGE, 0, 0);
    return TRUE;
}

// Actions 1 and 5 follow WS_SYSMENU, action 3 follows WS_MAXIMIZEBOX, and action 4 follows
// WS_MINIMIZEBOX. Buttons with any other action keep their enabled state.
void SkinWindowObject::UpdateCaptionButtons()
{
    const LONG style = GetWindowLongA(window_, GWL_STYLE);
    for (const auto& element : elements_) {
        auto* button = dynamic_cast<SkinCaptionButtonData*>(element->GetSkinData());
        if (!button || button->GetType() != kSkinCaptionButton)
            continue;
        switch (button->action) {
        case 1:
        case 5: element->SetEnabled((style & WS_SYSMENU) != 0); break;
        case 3: element->SetEnabled((style & WS_MAXIMIZEBOX) != 0); break;
        case 4: element->SetEnabled((style & WS_MINIMIZEBOX) != 0); break;
        default: break;
        }
    }
}

// Falls back to the default procedure when no procedure is saved, as after Detach.
LRESULT SkinWindowObject::CallPrevious(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!previousProc_)
        return DefWindowProcA(window_, message, wParam, lParam);
    return CallWindowProcA(previousProc_, window_, message, wParam, lParam);
}

// WM_NCDESTROY returns 0 because OnNcDestroy has already passed the message on, so the saved
// procedure sees it once. Edit colour requests go to a skinned edit child, and list box colour
// requests are resent to a skinned list box. Every other message goes to the saved procedure.
LRESULT SkinWindowObject::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!previousProc_)
        return DefWindowProcA(window_, message, wParam, lParam);
    switch (message) {
    case WM_SHOWWINDOW:
        OnShowWindow(BOOL(wParam), lParam);
        return CallPrevious(message, wParam, lParam);
    case WM_NCDESTROY:
        OnNcDestroy();
        return 0;
    case WM_CTLCOLOREDIT: {
        SkinWindowObject* child = SkinManager::Instance().FindSkinObject(reinterpret_cast<HWND>(lParam));
        if (child && child->GetSkinType() == kSkinEdit)
            return child->OnCtlColorEdit(reinterpret_cast<HDC>(wParam));
        return CallPrevious(message, wParam, lParam);
    }
    case WM_CTLCOLORLISTBOX: {
        HWND control = reinterpret_cast<HWND>(lParam);
        auto* child = static_cast<SkinWindowObject*>(GetPropA(control, kObjectProperty));
        // The list box's own skinner answers through its procedure, but only when the property and
        // the manager name the same object and the control is not this window.
        if (child && control != window_ && child == SkinManager::Instance().FindSkinObject(control) &&
            child->GetSkinType() == kSkinListBox)
            return SendMessageA(control, message, wParam, lParam);
        return CallPrevious(message, wParam, lParam);
    }
    case kSkinMsgChildDying:
        RemoveChild(reinterpret_cast<HWND>(wParam));
        return 0;
    case kSkinMsgMenuKey:
        return OnMenuKey(wParam, lParam);
    default:
        return CallPrevious(message, wParam, lParam);
    }
}

// The qualified call reaches the base routing even when a subclass overrides WindowProc, without
// re-entering that override.
LRESULT SkinWindowObject::DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam)
{
    return SkinWindowObject::WindowProc(message, wParam, lParam);
}

// Runs default processing under a temporary style. The old style is restored only if the window
// survived the call.
LRESULT SkinWindowObject::WithStyle(LONG style, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = window_;
    const LONG old = GetWindowLongA(window, GWL_STYLE);
    SetWindowLongA(window, GWL_STYLE, style);
    const LRESULT result = DefaultProcessing(message, wParam, lParam);
    if (IsWindow(window))
        SetWindowLongA(window, GWL_STYLE, old);
    return result;
}

// LockWindowUpdate fails when another window already holds the lock. The message then runs
// unlocked, and nothing is unlocked afterwards.
LRESULT SkinWindowObject::WithUpdateLocked(UINT message, WPARAM wParam, LPARAM lParam)
{
    const BOOL locked = LockWindowUpdate(window_);
    const LRESULT result = DefaultProcessing(message, wParam, lParam);
    if (locked)
        LockWindowUpdate(nullptr);
    return result;
}

// Compares pointers only and never dereferences the object, so it can be asked after a call that
// may have deleted it.
bool SkinWindowObject::StillSkinnedBy(HWND window, const SkinWindowObject* object)
{
    return window && IsWindow(window) && GetPropA(window, kObjectProperty) == object;
}

// Returns null when the skin has no transparent key, so the window keeps its rectangle. An iconic
// window with an active iconic image gets a plain rectangle of its size. Otherwise the nine part
// regions are OR-ed together, deleting each temporary region after the merge, and caption statics
// add their own shapes after layout. The caller owns the result.
HRGN SkinWindowObject::BuildRegion()
{
    if (!transparent_)
        return nullptr;
    SkinPartsData* parts = PartsOf(GetSkinData());
    const RECT bounds = GetWindowBounds();
    if (IsIconic(window_) && parts && !IsLayoutImageEmpty(parts->activeIconic))
        return CreateRectRgnIndirect(&bounds);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    for (int i = 0; i < 9; ++i) {
        HRGN part = RegionFromPart(i);
        CombineRgn(region, region, part, RGN_OR);
        DeleteObject(part);
    }
    for (const auto& element : elements_)
        if (element->GetSkinType() == kSkinCaptionStatic) {
            element->Layout(bounds);
            element->CombineIntoRegion(region);
        }
    return region;
}

// ---------------------------------------------------------------------------
// The procedure and the child skinners

LRESULT CALLBACK SkinWindowObject::StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without the property, the procedure may remain in the chain only as a pass-through, so the
    // message goes on to the next procedure.
    auto* object = static_cast<SkinWindowObject*>(GetPropA(window, kObjectProperty));
    if (!object)
        return ProcChain().PassOn(window, message, wParam, lParam);
    // Here, not in WindowProc: no skinner can keep it from the manager.
    if (message == kSkinMsgReskin)
        return SkinManager::Instance().OnReskinMessage(window, object, wParam);
    const LRESULT result = object->WindowProc(message, wParam, lParam);
    // Forgotten only after the object has handled WM_NCDESTROY, so the chain entry still serves
    // while that message is passed on.
    if (message == WM_NCDESTROY)
        ProcChain().Forget(window);
    return result;
}

const SkinProcChain& SkinWindowObject::ProcChain()
{
    // One chain for the whole process, built on first use, pairing the static procedure with the
    // pass-through property.
    static const SkinProcChain chain(&StaticWindowProc, kPassThroughProperty);
    return chain;
}

// Windows the skinner creates carry the object in lpCreateParams. WM_CREATE stores it under a
// separate property and registers the window. Messages before WM_CREATE find no property and go to
// the default procedure. On reskin the object binds itself again and reports done to the sender.
LRESULT CALLBACK SkinWindowObject::OwnWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* object = static_cast<SkinWindowObject*>(create ? create->lpCreateParams : nullptr);
        if (object) {
            SetPropA(window, kOwnObjectProperty, object);
            object->window_ = window;
            SkinManager::Instance().AddOwnWindow(window);
        }
    }
    auto* object = static_cast<SkinWindowObject*>(GetPropA(window, kOwnObjectProperty));
    // Removed from the manager's list before the object handles WM_NCDESTROY.
    if (message == WM_NCDESTROY)
        SkinManager::Instance().RemoveOwnWindow(window);
    if (!object)
        return DefWindowProcA(window, message, wParam, lParam);
    if (message == kSkinMsgReskin) {
        object->OnSkinReplaced();
        return kSkinReskinDone;
    }
    return object->WindowProc(message, wParam, lParam);
}

// Looks up an object with the same name and type in the current skin. A null result binds nothing
// and clears the elements.
void SkinWindowObject::OnSkinReplaced()
{
    SkinManager::Pin pin;
    BindSkinData(SkinManager::Instance().FindCurrentObject(GetSkinObjectName(), GetSkinType()));
}

// Walks direct children only; CreateChildSkinner handles each child's own children first.
void SkinWindowObject::SkinChildren(HWND window, SkinDataObject* object)
{
    if (!window)
        return;
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        CreateChildSkinner(child, object);
}

// The class name, the child's style and the parent's style decide the kind. 0 means the child is
// not skinned, which is also the result when the class name cannot be read.
uint32_t SkinWindowObject::GetSkinKind(HWND child)
{
    char name[100] = {};
    if (!GetClassNameA(child, name, sizeof name))
        return 0;
    HWND parent = GetParent(child);
    const uint32_t parentStyle = parent ? uint32_t(GetWindowLongA(parent, GWL_STYLE)) : 0;
    return SkinKindOfWindow(name, uint32_t(GetWindowLongA(child, GWL_STYLE)), parentStyle);
}

SkinWindowObject* SkinWindowObject::CreateSkinner(uint32_t type, SkinWindowObject* parent)
{
    return SkinManager::CreateSkinner(type, parent);
}

// Returns 0 for a kind that is not skinned and 1 otherwise, whether or not a skinner results. The
// data is the parent object's child of that kind and control id, else the skin's first object of
// that type; links use static data. A stale entry is dropped first. Then a new skinner is made,
// registered, bound and attached, an existing one for the same window is bound again, or a child
// without data loses its skinner.
int SkinWindowObject::CreateChildSkinner(HWND child, SkinDataObject* object)
{
    SkinChildren(child, object);
    const uint32_t kind = GetSkinKind(child);
    if (!kind)
        return 0;
    SkinManager& manager = SkinManager::Instance();
    const SkinManager::PinnedSkin skin;
    const int32_t id = int32_t(GetDlgCtrlID(child));
    SkinDataObject* childObject = nullptr;
    if (kind == kSkinLinkWnd) {
        childObject = object ? object->FindChild(kSkinStatic, id) : nullptr;
        if (!childObject)
            childObject = skin->FindObjectByType(kSkinStatic);
    } else {
        childObject = object ? object->FindChild(kind, id) : nullptr;
        if (!childObject)
            childObject = skin->FindObjectByType(kind);
    }

    auto it = children_.find(child);
    if (it != children_.end() && manager.FindSkinObject(child) != it->second) {
        // Its skinner went with a window that is gone (the handle may be in
        // use again): forget the entry without touching it.
        children_.erase(it);
        it = children_.end();
    }
    if (childObject) {
        if (it == children_.end()) {
            SkinWindowObject* skinner = CreateSkinner(kind, this);
            if (skinner) {
                // Registered before Attach so the manager holds the skinner, and a failed Attach
                // is undone through RemoveSkin. When registration fails, nobody holds the skinner,
                // so it is deleted here.
                if (manager.AddSkinner(skinner, child)) {
                    skinner->BindSkinData(childObject);
                    children_[child] = skinner;
                    if (!skinner->Attach(child)) {
                        // Refused (or failed): the control keeps its system
                        // look and no entry waits for a window it never got.
                        children_.erase(child);
                        manager.RemoveSkin(child, FALSE);
                    }
                } else {
                    delete skinner;
                }
            }
        } else if (it->second->GetWindow() == child) {
            it->second->BindSkinData(childObject);
        } else {
            // An entry whose skinner now holds another window is dropped without removing any
            // skin.
            children_.erase(it);
        }
    } else if (it != children_.end()) {
        children_.erase(it);
        manager.RemoveSkin(child, FALSE);
    }
    return 1;
}

// Depth first, so grandchildren are unskinned before their parent. Each child's entry is erased
// whether or not one existed.
void SkinWindowObject::UnskinChildren(HWND window)
{
    if (!window)
        return;
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        UnskinChildren(child);
        SkinManager::Instance().RemoveSkin(child, FALSE);
        children_.erase(child);
    }
}

// Called when a child reports that it is dying. Returns 1 if an entry was removed.
int SkinWindowObject::RemoveChild(HWND child) { return children_.erase(child) ? 1 : 0; }

// ---------------------------------------------------------------------------
// Geometry and drawing helpers

RECT SkinWindowObject::GetWindowBounds()
{
    // The window rectangle moved to the origin, which is the frame's drawing space. For example, a
    // window at (100,50)-(400,250) gives (0,0)-(300,200).
    RECT r = {};
    ::GetWindowRect(window_, &r);
    OffsetRect(&r, -r.left, -r.top);
    return r;
}

// Fits the nine skin rectangles to the given size and stores them in parts_. Without parts data,
// parts_ keeps its previous values.
void SkinWindowObject::LayoutParts(SIZE size)
{
    SkinPartsData* parts = PartsOf(GetSkinData());
    if (!parts)
        return;
    SkinRect skin[9], fitted[9];
    for (int i = 0; i < 9; ++i)
        skin[i] = parts->GetPartRect(i);
    FitFrameParts(skin, size.cx, size.cy, fitted);
    for (int i = 0; i < 9; ++i)
        parts_[i] = ToRect(fitted[i]);
}

// A modal dialog frame never counts as sizable, even with WS_THICKFRAME.
BOOL SkinWindowObject::IsSizable()
{
    const LONG style = GetWindowLongA(window_, GWL_STYLE);
    if ((style & WS_DLGFRAME) && (style & DS_MODALFRAME))
        return FALSE;
    return (style & WS_THICKFRAME) != 0;
}

// Active means the system reports an active caption for the window.
BOOL SkinWindowObject::IsActive()
{
    WINDOWINFO info = {};
    info.cbSize = sizeof info;
    if (!window_ || !GetWindowInfo(window_, &info))
        return FALSE;
    return info.dwWindowStatus == WS_ACTIVECAPTION;
}

// Resizes the window so its client area keeps its size inside the skin's frame. For example, a
// 300x200 client with 4-pixel side parts, a 30-pixel top-left part, a 4-pixel bottom-left part and
// no insets gives 308x234.
void SkinWindowObject::FitFrameToClient()
{
    SkinPartsData* parts = PartsOf(GetSkinData());
    if (!parts || !window_)
        return;
    RECT client, insets;
    GetClientRect(window_, &client);
    GetInsets(&insets);
    const int width = Width(client) + parts->GetPartRect(kPartMiddleLeft).Width() +
                      parts->GetPartRect(kPartMiddleRight).Width() + Width(insets);
    const int height = Height(client) + parts->GetPartRect(kPartTopLeft).Height() +
                       parts->GetPartRect(kPartBottomLeft).Height() + Height(insets);
    SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Each element is laid out against the current bounds before painting. Hidden elements are laid
// out but not painted.
void SkinWindowObject::DrawElements(HDC hdc)
{
    const RECT bounds = GetWindowBounds();
    for (const auto& element : elements_) {
        element->Layout(bounds);
        if (element->IsShownInState())
            element->Paint(hdc);
    }
}

// Every element gets the message, not only the one hit, and caption statics never count as a hit.
// Returns 1 when any other element is hit.
int SkinWindowObject::MouseToElements(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    // The handle and build count are copied before the loop. The property check runs first, so
    // elementsBuilt_ is read only while this object still skins the window.
    HWND window = window_;
    const unsigned built = elementsBuilt_;
    int hit = 0;
    for (size_t i = 0; i < elements_.size(); ++i) {
        SkinElement* element = elements_[i].get();
        if (element->GetSkinType() != kSkinCaptionStatic && element->HitTest(x, y))
            hit = 1;
        element->DispatchMouse(message, x, y);
        // An element's action may run a message loop of its own (the system
        // menu) in which the window is destroyed, unskinned or given a new
        // skin: the elements, or this object, are gone then.
        if (!StillSkinnedBy(window, this) || elementsBuilt_ != built)
            return 1;
    }
    return hit;
}

// The part's precut region is copied, so the stored region stays unchanged, and the copy is placed
// by draw mode. Mode 0 offsets it to the part's corner, mode 1 tiles it over the rectangle, and
// other modes scale it; a 10x20 region in a 30x20 rectangle scales by 3 and 1. With no region, or
// a null placement, the plain rectangle is used. The caller owns the result.
HRGN SkinWindowObject::RegionFromPart(int i)
{
    const RECT& rect = parts_[i];
    SkinPartsData* parts = PartsOf(GetSkinData());
    HRGN placed = nullptr;
    if (parts && parts->GetResolvedPart(i).region) {
        const SkinResolvedPart& part = parts->GetResolvedPart(i);
        HRGN copy = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(copy, static_cast<HRGN>(part.region), nullptr, RGN_COPY);
        switch (parts->GetPartImage(i).drawMode) {
        case 0:
            OffsetRgn(copy, rect.left, rect.top);
            placed = copy;
            copy = nullptr;
            break;
        case 1:
            placed = SkinGdiUtil::TileRegion(copy, part.width, part.height, rect);
            break;
        default:
            if (part.width > 0 && part.height > 0)
                placed = SkinGdiUtil::TransformRegion(copy, float(Width(rect)) / float(part.width),
                                                      float(Height(rect)) / float(part.height), rect.left,
                                                      rect.top);
            break;
        }
        if (copy)
            DeleteObject(copy);
    }
    return placed ? placed : CreateRectRgnIndirect(&rect);
}

BOOL SkinWindowObject::SizeChanged()
{
    // Compares size only, so a window moved without resizing counts as unchanged.
    const RECT r = GetWindowBounds();
    return Width(r) != Width(lastSize_) || Height(r) != Height(lastSize_);
}

SIZE SkinWindowObject::GetMinimumSize()
{
    SkinPartsData* parts = PartsOf(GetSkinData());
    // Without parts data the minimum is 10 by 10.
    if (!parts)
        return SIZE{10, 10};
    SkinRect skin[9];
    for (int i = 0; i < 9; ++i)
        skin[i] = parts->GetPartRect(i);
    int32_t w, h;
    MinimumFrameSize(skin, &w, &h);
    return SIZE{w, h};
}

HWND SkinWindowObject::GetTopLevelWindow()
{
    // Climbs GetParent to the last ancestor. A null window gives null.
    HWND w = window_;
    for (HWND parent = w ? GetParent(w) : nullptr; parent; parent = GetParent(parent))
        w = parent;
    return w;
}

void SkinWindowObject::RedrawNcRect(const RECT& rect)
{
    // WM_NCPAINT takes its region in screen coordinates.
    RECT window;
    ::GetWindowRect(window_, &window);
    // The rectangle is given in window coordinates and is shifted to the screen. The region is
    // deleted after the synchronous send returns.
    RECT onScreen = rect;
    OffsetRect(&onScreen, window.left, window.top);
    HRGN region = CreateRectRgnIndirect(&onScreen);
    SendMessageA(window_, WM_NCPAINT, reinterpret_cast<WPARAM>(region), 0);
    DeleteObject(region);
}

RECT SkinWindowObject::GetCaptionRect()
{
    // The caption rectangle is derived from the laid-out parts, not the skin's own rectangles,
    // together with the insets' height.
    SkinRect laid[9];
    for (int i = 0; i < 9; ++i)
        laid[i] = MakeSkinRect(parts_[i].left, parts_[i].top, parts_[i].right, parts_[i].bottom);
    RECT insets;
    GetInsets(&insets);
    return ToRect(FrameCaptionRect(laid, Height(insets)));
}

void SkinWindowObject::PaintChildBackground(HDC hdc, HWND child, HDC memoryDC)
{
    // Copies the part of the parent's memory image that lies under the child into the child's DC
    // at 0,0, so the child shows the parent's background.
    RECT r;
    ::GetWindowRect(child, &r);
    SkinGdiUtil::ScreenToClientRect(window_, &r);
    BitBlt(hdc, 0, 0, Width(r), Height(r), memoryDC, r.left, r.top, SRCCOPY);
}

LRESULT SkinWindowObject::OnCtlColorStatic(HDC hdc, HWND control)
{
    // Skinned statics get a hollow brush so the parent's background shows through. Skinned edits
    // answer for themselves, and all other controls go to the saved procedure.
    SkinWindowObject* child = SkinManager::Instance().FindSkinObject(control);
    if (child && child->GetSkinType() == kSkinStatic)
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    if (child && child->GetSkinType() == kSkinEdit)
        return child->OnCtlColorStatic(hdc);
    return CallPrevious(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(control));
}

void SkinWindowObject::SetPopupPlacement(const int32_t record[5])
{
    std::memcpy(popupPlacement_, record, sizeof popupPlacement_);
}

int SkinWindowObject::NcHitTestElements(POINT point)
{
    // The first hit in element order wins. A caption static gives its own hit-test code, a caption
    // button reports the caption area, and other hit elements are passed over. Returns 0 when no
    // element is hit.
    for (const auto& element : elements_) {
        if (!element->HitTest(point.x, point.y))
            continue;
        if (element->GetSkinType() == kSkinCaptionStatic)
            return element->GetHitTestCode();
        if (element->GetSkinType() == kSkinCaptionButton)
            return HTCAPTION;
    }
    return 0;
}

namespace {

template <typename Record, typename IsEmpty>
const Record& Choose(const Record& first, const Record& second, const Record* third, IsEmpty empty)
{
    // Returns the first non-empty record of the three. When all are empty, the second is returned,
    // not the first.
    if (!empty(first))
        return first;
    if (!empty(second))
        return second;
    if (third && !empty(*third))
        return *third;
    return second;
}

}  // namespace

const SkinImageRef& SkinWindowObject::ChooseImage(const SkinImageRef& first, const SkinImageRef& second,
                                                  const SkinImageRef* third)
{
    return Choose(first, second, third, [](const SkinImageRef& r) { return ::IsImageRefEmpty(r); });
}

const SkinLayoutImage& SkinWindowObject::ChooseImage(const SkinLayoutImage& first,
                                                     const SkinLayoutImage& second,
                                                     const SkinLayoutImage* third)
{
    return Choose(first, second, third, [](const SkinLayoutImage& r) { return IsLayoutImageEmpty(r); });
}

HWND SkinWindowObject::GetBackgroundOwner()
{
    // A tab control sibling whose rectangle fully contains this window owns the background;
    // otherwise the parent does. Returns null for a window with no parent.
    HWND parent = GetParent(window_);
    if (!parent)
        return nullptr;
    RECT mine;
    ::GetWindowRect(window_, &mine);
    for (HWND sibling = ::GetWindow(parent, GW_CHILD); sibling; sibling = ::GetWindow(sibling, GW_HWNDNEXT)) {
        if (sibling == window_)
            continue;
        char name[100] = {};
        if (!GetClassNameA(sibling, name, sizeof name) || lstrcmpiA(name, "SysTabControl32") != 0)
            continue;
        RECT tab, both;
        ::GetWindowRect(sibling, &tab);
        if (IntersectRect(&both, &tab, &mine) && EqualRect(&both, &mine))
            return sibling;
    }
    return parent;
}

BOOL SkinWindowObject::GetElementState(const char* name, int* out)
{
    if (!name)
        return FALSE;
    // Only caption buttons are matched, by object name and ignoring case. out may be null to test
    // for presence alone.
    for (const auto& element : elements_) {
        if (element->GetSkinType() != kSkinCaptionButton)
            continue;
        const char* objectName = element->GetSkinObjectName();
        if (objectName && lstrcmpiA(objectName, name) == 0) {
            if (out)
                *out = element->GetState();
            return TRUE;
        }
    }
    return FALSE;
}

BOOL SkinWindowObject::DrawIconic(const SkinLayoutImage& active, const SkinLayoutImage& inactive)
{
    // Draws only while iconic and only when the active iconic image is not empty. The inactive
    // image is used when the window is inactive and that image is not empty.
    if (!IsIconic(window_) || IsLayoutImageEmpty(active))
        return FALSE;
    const RECT bounds = GetWindowBounds();
    HDC windowDC = GetWindowDC(window_);
    if (!windowDC)
        return FALSE;
    {
        // Image, caption and elements are composed off screen and copied in one blit. The memory
        // DC lives only in this scope, so it is gone before ReleaseDC.
        SkinMemDC memory(windowDC, Width(bounds), Height(bounds));
        const BOOL isActive = IsActive();
        const SkinLayoutImage& chosen = isActive || IsLayoutImageEmpty(inactive) ? active : inactive;
        SkinGdiUtil::DrawLayoutImage(memory, bounds, chosen, GetSysColor(COLOR_BTNFACE), TRUE);
        DrawCaption(memory, isActive);
        DrawElements(memory);
        BitBlt(windowDC, 0, 0, Width(bounds), Height(bounds), memory, 0, 0, SRCCOPY);
    }
    ReleaseDC(window_, windowDC);
    return TRUE;
}

BOOL SkinWindowObject::IsRtlReading() { return (GetWindowLongA(window_, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0; }

POINT SkinWindowObject::ScreenToWindow(POINT point)
{
    RECT r;
    ::GetWindowRect(window_, &r);
    // Window-relative coordinates are screen coordinates less the window's top-left corner;
    // WindowToScreen adds it back.
    return POINT{point.x - r.left, point.y - r.top};
}

POINT SkinWindowObject::WindowToScreen(POINT point)
{
    RECT r;
    ::GetWindowRect(window_, &r);
    return POINT{point.x + r.left, point.y + r.top};
}

void SkinWindowObject::ApplyWindowRegion(HRGN region, BOOL redraw)
{
    if (!window_)
        return;
    // hasRegion_ records whether a region is set, so Detach knows to remove it from a live window.
    SetWindowRgn(window_, region, redraw);
    hasRegion_ = region != nullptr;
}
