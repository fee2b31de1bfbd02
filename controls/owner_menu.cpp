// COwnerMenu: item records, images, measuring, loading from a menu
// resource, resynchronisation, mnemonics and destruction. Drawing is in
// owner_menu_draw.cpp.
#include "controls/owner_menu.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <mutex>

#include "controls/color_math.h"
#include "controls/owner_menu_layout.h"

using namespace quorbel_controls;
using namespace owner_menu_detail;

IMPLEMENT_DYNCREATE(COwnerMenu, CMenu)

namespace {

// What all owner-drawn menus of the process share.
struct MenuProcessState {
  std::mutex lock;                  // guards ownMenus
  std::vector<HMENU> ownMenus;      // menus made by (or appended to) COwnerMenu objects
  // globalImages and globalIds run in parallel: globalIds[i] is the command of image i. With
  // raised icons, a command takes three consecutive slots: the image, its faded copy and its
  // shadow copy.
  CImageList globalImages;          // images by command id
  std::vector<UINT_PTR> globalIds;  // the command id of each global image
  OwnerMenuSettings settings;
  int versionClass = -1;            // detected once; -1 not yet
  int classicTheme = -1;            // detected once; -1 not yet
  int versionOverride = -1;         // test seam; -1 none
  int classicOverride = -1;         // test seam; -1 none
};

// A function-local static, built on first use and shared by every COwnerMenu in the process.
MenuProcessState& State() {
  static MenuProcessState state;
  return state;
}

void RegisterOwnMenu(HMENU hMenu) {
  if (hMenu == NULL) return;
  MenuProcessState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // A menu is listed once however often it is registered, so a single UnregisterOwnMenu removes
  // it.
  if (std::find(s.ownMenus.begin(), s.ownMenus.end(), hMenu) == s.ownMenus.end()) s.ownMenus.push_back(hMenu);
}

void UnregisterOwnMenu(HMENU hMenu) {
  MenuProcessState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // Removes every occurrence. A handle that was never registered leaves the list unchanged.
  s.ownMenus.erase(std::remove(s.ownMenus.begin(), s.ownMenus.end(), hMenu), s.ownMenus.end());
}

int DetectVersionClass() {
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = sizeof(info);
  // When the version cannot be read, the class is kMenuOtherNt.
  if (!::GetVersionExA(&info)) return kMenuOtherNt;
  return ComputeMenuVersionClass(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
}

// A copy of an icon-size bitmap in which every pixel that differs from the
// background pixel at (1, 1) is lightened (faded) or painted in a light
// shadow colour (shadow).
HBITMAP DeriveImage(HBITMAP hSource, int cx, int cy, bool shadow) {
  HDC hdcScreen = ::GetDC(NULL);
  HDC hdcSrc = ::CreateCompatibleDC(hdcScreen);
  HDC hdcDst = ::CreateCompatibleDC(hdcScreen);
  HBITMAP hResult = ::CreateCompatibleBitmap(hdcScreen, cx, cy);
  HGDIOBJ oldSrc = ::SelectObject(hdcSrc, hSource);
  HGDIOBJ oldDst = ::SelectObject(hdcDst, hResult);
  ::BitBlt(hdcDst, 0, 0, cx, cy, hdcSrc, 0, 0, SRCCOPY);
  // The background is sampled at (1, 1). Pixels of exactly that colour keep the copied value, and
  // every other pixel is recoloured.
  COLORREF background = ::GetPixel(hdcSrc, 1, 1);
  // A shadow copy paints every non-background pixel with one colour. A faded copy lightens each
  // pixel's own colour by 0.3.
  COLORREF shade = LightenColor(::GetSysColor(COLOR_BTNSHADOW), 0.49);
  for (int y = 0; y < cy; ++y) {
    for (int x = 0; x < cx; ++x) {
      COLORREF pixel = ::GetPixel(hdcSrc, x, y);
      if (pixel != background) ::SetPixel(hdcDst, x, y, shadow ? shade : LightenColor(pixel, 0.3));
    }
  }
  ::SelectObject(hdcSrc, oldSrc);
  ::SelectObject(hdcDst, oldDst);
  ::DeleteDC(hdcSrc);
  ::DeleteDC(hdcDst);
  ::ReleaseDC(NULL, hdcScreen);
  // The caller owns the returned bitmap and must delete it, as PutDerivedCopies does.
  return hResult;
}

// Puts a bitmap into a list at index (or appends it with index -1), the
// face colour being transparent. The index it landed at, or -1.
int PutMasked(HIMAGELIST hList, int index, HBITMAP hBitmap, int cx, int cy) {
  COLORREF mask = ::GetSysColor(COLOR_BTNFACE);
  if (index < 0) return ImageList_AddMasked(hList, hBitmap, mask);
  // Only an icon can be put at a given index. The bitmap therefore goes through a one-image
  // temporary list, whose mask colour becomes the icon's transparency.
  HIMAGELIST hTemp = ImageList_Create(cx, cy, ILC_MASK | ILC_COLORDDB, 1, 1);
  int result = -1;
  if (hTemp != NULL && ImageList_AddMasked(hTemp, hBitmap, mask) >= 0) {
    HICON hIcon = ImageList_GetIcon(hTemp, 0, ILD_NORMAL);
    if (hIcon != NULL) {
      result = ImageList_ReplaceIcon(hList, index, hIcon);
      ::DestroyIcon(hIcon);
    }
  }
  // The temporary list is destroyed on every path, and the icon right after it has been copied.
  if (hTemp != NULL) ImageList_Destroy(hTemp);
  return result;
}

// Appends the faded and the shadow copy of image nImage to hList (or, with
// replaceAt >= 0, puts them at replaceAt and replaceAt + 1). The indexes
// used, -1 for a copy that could not be made.
void PutDerivedCopies(HIMAGELIST hList, int nImage, int cx, int cy, int replaceAt, int& faded, int& shadow) {
  // Both outputs start at -1, so an early return reports both copies as missing.
  faded = shadow = -1;
  HBITMAP hRendered = RenderImage(hList, nImage, cx, cy);
  if (hRendered == NULL) return;
  HBITMAP hFaded = DeriveImage(hRendered, cx, cy, false);
  HBITMAP hShadow = DeriveImage(hRendered, cx, cy, true);
  faded = PutMasked(hList, replaceAt, hFaded, cx, cy);
  // The shadow always lands right after the faded copy: it is appended after it, or put at
  // replaceAt + 1.
  shadow = PutMasked(hList, replaceAt < 0 ? -1 : replaceAt + 1, hShadow, cx, cy);
  ::DeleteObject(hFaded);
  ::DeleteObject(hShadow);
  ::DeleteObject(hRendered);
}

// Records the command of a newly appended global image.
void RecordGlobalId(int index, UINT_PTR nID) {
  std::vector<UINT_PTR>& ids = State().globalIds;
  // A failed append gives -1, and nothing is recorded for it.
  if (index < 0) return;
  // Gaps are filled with all-ones ids. Example: index 5 on a 3-entry vector grows it to 6 entries,
  // and entries 3 and 4 get the filler.
  if (ids.size() <= static_cast<size_t>(index)) ids.resize(static_cast<size_t>(index) + 1, ~static_cast<UINT_PTR>(0));
  ids[static_cast<size_t>(index)] = nID;
}

// Little-endian reads of a menu template, each bounded by its end.
bool ReadWord(const BYTE*& p, const BYTE* end, WORD& value) {
  // Covers both p sitting at end and a single odd byte left over, so a read never passes end.
  if (end - p < 2) return false;
  // Low byte first: the bytes 0x34 0x12 give 0x1234.
  value = static_cast<WORD>(p[0] | (p[1] << 8));
  p += 2;
  return true;
}

bool ReadText(const BYTE*& p, const BYTE* end, std::wstring& text) {
  text.clear();
  // Reads 16-bit units up to a zero unit. It returns false if end comes first, so text without a
  // terminator fails instead of running past the data.
  for (;;) {
    WORD ch;
    if (!ReadWord(p, end, ch)) return false;
    if (ch == 0) return true;
    text.push_back(static_cast<wchar_t>(ch));
  }
}

// Deepest nesting of popups a menu resource may have.
const int kMaxMenuDepth = 16;

// Makes the item at a position a plain text item; a popup keeps its submenu.
void SetPlainItem(HMENU hMenu, int pos, const CString& text) {
  // Rewriting the item with text drops MF_OWNERDRAW. A popup is rewritten with MF_POPUP and its
  // own handle so the submenu stays attached; any other item keeps its command id.
  HMENU hSub = ::GetSubMenu(hMenu, pos);
  if (hSub != NULL)
    ::ModifyMenuA(hMenu, static_cast<UINT>(pos), MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(hSub), text);
  else
    ::ModifyMenuA(hMenu, static_cast<UINT>(pos), MF_BYPOSITION, ::GetMenuItemID(hMenu, pos), text);
}

}  // namespace

// ---- Helpers shared with the drawing -------------------------------------------------------

namespace owner_menu_detail {

HFONT CreateMenuFont() {
  NONCLIENTMETRICSA metrics = {};
  metrics.cbSize = sizeof(metrics);
  BOOL ok = ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
  // A failure with the full record size is retried once with the size that stops before
  // iPaddedBorderWidth.
  if (!ok) {
    // Systems before Vista know the record without its last field.
    metrics.cbSize = static_cast<UINT>(offsetof(NONCLIENTMETRICSA, iPaddedBorderWidth));
    ok = ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
  }
  HFONT hFont = ok ? ::CreateFontIndirectA(&metrics.lfMenuFont) : NULL;
  // Falls back to the stock GUI font. Callers delete the result either way, and deleting a stock
  // object has no effect.
  return hFont != NULL ? hFont : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

HWND MeasuringWindow() {
  // GetSafeHwnd gives NULL for a null CWnd pointer, so with no main window the desktop window is
  // used.
  HWND hWnd = AfxGetMainWnd()->GetSafeHwnd();
  return hWnd != NULL ? hWnd : ::GetDesktopWindow();
}

HBITMAP RenderImage(HIMAGELIST hList, int nImage, int cx, int cy) {
  // The icon is drawn over the button face brush, so its transparent areas take the face colour,
  // which PutMasked then treats as the mask.
  HICON hIcon = hList != NULL ? ImageList_GetIcon(hList, nImage, ILD_NORMAL) : NULL;
  if (hIcon == NULL) return NULL;
  HDC hdcScreen = ::GetDC(NULL);
  HDC hdcMem = ::CreateCompatibleDC(hdcScreen);
  HBITMAP hBitmap = ::CreateCompatibleBitmap(hdcScreen, cx, cy);
  HGDIOBJ old = ::SelectObject(hdcMem, hBitmap);
  ::DrawIconEx(hdcMem, 0, 0, hIcon, cx, cy, 0, ::GetSysColorBrush(COLOR_BTNFACE), DI_NORMAL);
  ::SelectObject(hdcMem, old);
  ::DeleteDC(hdcMem);
  ::ReleaseDC(NULL, hdcScreen);
  ::DestroyIcon(hIcon);
  // The caller owns the returned bitmap.
  return hBitmap;
}

std::wstring Widen(LPCSTR lpsz) {
  if (lpsz == NULL || *lpsz == '\0') return std::wstring();
  int length = ::MultiByteToWideChar(CP_ACP, 0, lpsz, -1, NULL, 0);
  // length counts the terminator, so a value of 1 or less means nothing was converted.
  if (length <= 1) return std::wstring();
  std::wstring text(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, lpsz, -1, &text[0], length);
  // Drops the terminator that the -1 source length made the call include.
  text.resize(static_cast<size_t>(length) - 1);
  return text;
}

CString Narrow(const std::wstring& text) {
  if (text.empty()) return CString();
  // An explicit source length, rather than -1, converts no terminator, so length is exactly the
  // byte count of the result.
  int wide = static_cast<int>(text.size());
  int length = ::WideCharToMultiByte(CP_ACP, 0, text.data(), wide, NULL, 0, NULL, NULL);
  if (length <= 0) return CString();
  CString result;
  char* buffer = result.GetBuffer(length);
  ::WideCharToMultiByte(CP_ACP, 0, text.data(), wide, buffer, length, NULL, NULL);
  result.ReleaseBuffer(length);
  return result;
}

}  // namespace owner_menu_detail

// ---- Item records ------------------------------------------------------------------------------

CString OwnerMenuItem::GetText() const { return Narrow(text); }
void OwnerMenuItem::SetText(LPCSTR lpszText) { text = Widen(lpszText); }

// ---- Process-wide state ------------------------------------------------------------------------

OwnerMenuSettings& COwnerMenu::Settings() { return State().settings; }

int COwnerMenu::VersionClass() {
  MenuProcessState& s = State();
  // A test override wins. Otherwise detection runs once, and its answer is cached in the process
  // state.
  if (s.versionOverride >= 0) return s.versionOverride;
  if (s.versionClass < 0) s.versionClass = DetectVersionClass();
  return s.versionClass;
}

BOOL COwnerMenu::DetectClassicTheme() {
  HKEY hKey = NULL;
  // A missing key, a failed read and a value that is not a string all count as not classic.
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Plus!\\Themes\\Current", 0, KEY_READ, &hKey) !=
      ERROR_SUCCESS)
    return FALSE;
  char value[261] = "";
  // size is one less than the buffer, so value[260] is always free for a terminator; the registry
  // does not promise to write one.
  DWORD size = 260;
  DWORD type = 0;
  LONG result = ::RegQueryValueExA(hKey, NULL, NULL, &type, reinterpret_cast<BYTE*>(value), &size);
  ::RegCloseKey(hKey);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return FALSE;
  // size is the number of bytes written, usually including the string's own zero. Capping it at
  // 260 keeps the index inside the buffer.
  value[size < 260 ? size : 260] = '\0';
  return IsClassicThemeFile(value);
}

BOOL COwnerMenu::ClassicTheme() {
  MenuProcessState& s = State();
  if (s.classicOverride >= 0) return s.classicOverride;
  // Stored as 1 or 0, so that -1 keeps meaning "not yet detected".
  if (s.classicTheme < 0) s.classicTheme = DetectClassicTheme() ? 1 : 0;
  return s.classicTheme;
}

BOOL COwnerMenu::XpWithTheme() { return VersionClass() == kMenuWinXp && !ClassicTheme(); }

BOOL COwnerMenu::XpLook() {
  const OwnerMenuSettings& settings = Settings();
  // The settings hold one choice for a themed XP and another for every other case, and only the
  // value 1 turns the look on.
  return (XpWithTheme() ? settings.xpLookWithTheme : settings.xpLookOtherwise) == 1;
}

void COwnerMenu::OverrideEnvironment(int nVersionClass, int nClassicTheme) {
  // An argument of -1 clears that override. ResetEnvironment also forgets the cached detections,
  // so the next query detects again.
  State().versionOverride = nVersionClass;
  State().classicOverride = nClassicTheme;
}

void COwnerMenu::ResetEnvironment() {
  MenuProcessState& s = State();
  s.versionOverride = s.classicOverride = -1;
  s.versionClass = s.classicTheme = -1;
}

BOOL COwnerMenu::IsOwnMenu(HMENU hMenu) {
  MenuProcessState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // NULL is never reported as one of these menus.
  return hMenu != NULL && std::find(s.ownMenus.begin(), s.ownMenus.end(), hMenu) != s.ownMenus.end();
}

// ---- Global images -----------------------------------------------------------------------------

CImageList* COwnerMenu::GetGlobalImages() {
  CImageList& images = State().globalImages;
  // NULL until AddGlobalImage has created the list.
  return images.GetSafeHandle() != NULL ? &images : NULL;
}

int COwnerMenu::FindGlobalImage(UINT_PTR nID) {
  const std::vector<UINT_PTR>& ids = State().globalIds;
  auto it = std::find(ids.begin(), ids.end(), nID);
  return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

BOOL COwnerMenu::HasThreeGlobalEntries(int nIndex) {
  const std::vector<UINT_PTR>& ids = State().globalIds;
  // True when the entry at nIndex and the next two belong to one command, the layout that an image
  // with its two derived copies leaves. Example: for ids {7,7,7,9}, index 0 gives true; index 1
  // gives false because ids[3] is 9.
  if (nIndex < 0 || static_cast<size_t>(nIndex) + 2 >= ids.size()) return FALSE;
  return ids[nIndex + 1] == ids[nIndex] && ids[nIndex + 2] == ids[nIndex];
}

void COwnerMenu::ResetGlobalImages() {
  State().globalImages.DeleteImageList();
  State().globalIds.clear();
}

int COwnerMenu::AddGlobalImage(CImageList* pList, int nImage, UINT_PTR nID) {
  MenuProcessState& s = State();
  // The global list is created lazily at the icon size of the first menu that adds an image.
  if (s.globalImages.GetSafeHandle() == NULL &&
      !s.globalImages.Create(m_nIconWidth, m_nIconHeight, ILC_MASK | ILC_COLORDDB, 1, 1))
    return -1;
  HIMAGELIST hGlobal = s.globalImages.GetSafeHandle();
  HICON hIcon = pList != NULL ? ImageList_GetIcon(pList->GetSafeHandle(), nImage, ILD_NORMAL) : NULL;
  if (hIcon == NULL) return -1;
  int cx = 0, cy = 0;
  ImageList_GetIconSize(hGlobal, &cx, &cy);
  // A command already present has its icon replaced in place, so each command keeps its first
  // slot. A new command is appended and its id recorded.
  int first = FindGlobalImage(nID);
  int index = first;
  if (first >= 0) {
    ImageList_ReplaceIcon(hGlobal, first, hIcon);
  } else {
    index = ImageList_ReplaceIcon(hGlobal, -1, hIcon);
    RecordGlobalId(index, nID);
  }
  ::DestroyIcon(hIcon);
  // index is negative only when appending the icon failed.
  if (index < 0) return -1;
  if (XpLook() && Settings().raisedIcons) {
    int faded, shadow;
    // A new image gets its faded and shadow copies appended and recorded under the same id, which
    // makes three consecutive entries. An existing image has its copies rewritten in place only if
    // it already has them.
    if (first < 0) {
      PutDerivedCopies(hGlobal, index, cx, cy, -1, faded, shadow);
      RecordGlobalId(faded, nID);
      RecordGlobalId(shadow, nID);
    } else if (HasThreeGlobalEntries(first)) {
      PutDerivedCopies(hGlobal, index, cx, cy, first + 1, faded, shadow);
    }
  }
  return index;
}

// ---- Construction and destruction -------------------------------------------------------------

COwnerMenu::COwnerMenu() = default;

// Goes through DestroyMenu, so the handle, the records, the nested menu objects and any owned
// check images are all released together.
COwnerMenu::~COwnerMenu() { DestroyMenu(); }

BOOL COwnerMenu::CreateMenu() {
  // Refuses when a handle is already attached. On success, the new menu is listed as one of these
  // menus.
  if (m_hMenu != NULL || !CMenu::CreateMenu()) return FALSE;
  RegisterOwnMenu(m_hMenu);
  return TRUE;
}

BOOL COwnerMenu::CreatePopupMenu() {
  if (m_hMenu != NULL || !CMenu::CreatePopupMenu()) return FALSE;
  RegisterOwnMenu(m_hMenu);
  return TRUE;
}

void COwnerMenu::ReleaseContents() {
  UnregisterOwnMenu(m_hMenu);
  // Popup handles that were appended as items are only taken off the process list here; they are
  // not destroyed.
  for (HMENU hSub : m_subMenus) UnregisterOwnMenu(hSub);
  m_subMenus.clear();
  // The nested menus' handles go with this menu's handle.
  for (COwnerMenu* pSub : m_subMenuObjects) {
    pSub->ReleaseContents();
    // Detaches first, so the nested object's destructor has no handle left to destroy.
    pSub->Detach();
    delete pSub;
  }
  m_subMenuObjects.clear();
  // Each caller destroys or replaces the handle right after this, so no system item is left
  // carrying a freed record as its data.
  for (OwnerMenuItem* pItem : m_items) delete pItem;
  m_items.clear();
}

BOOL COwnerMenu::DestroyMenu() {
  ReleaseContents();
  // Check images are freed only when this object owns them; a shared list stays with whoever set
  // it.
  if (!m_bSharedCheckImages) delete m_pCheckImages;
  m_pCheckImages = NULL;
  m_bSharedCheckImages = FALSE;
  // Cleared so that a later menu created on this object is not forced to plain text.
  m_bTopLevelPlain = FALSE;
  return CMenu::DestroyMenu();
}

void COwnerMenu::SetCheckImages(CImageList* pImages, int nCheckedIndex, int nUncheckedIndex, BOOL bShared) {
  // The submenus that share the old list take the new one (shared), before
  // the old one may be freed; one given a list of its own keeps it.
  CImageList* pOld = m_pCheckImages;
  // Recursive, so deeper submenus that share the same old list follow it as well.
  for (COwnerMenu* pSub : m_subMenuObjects) {
    if (pSub->m_pCheckImages == pOld) pSub->SetCheckImages(pImages, nCheckedIndex, nUncheckedIndex, TRUE);
  }
  // The old list is not deleted when it is the new one, and not deleted when it was shared.
  if (!m_bSharedCheckImages && pOld != pImages) delete pOld;
  m_pCheckImages = pImages;
  m_bSharedCheckImages = bShared;
  m_nCheckedImage = nCheckedIndex;
  m_nUncheckedImage = nUncheckedIndex;
}

OwnerMenuItem* COwnerMenu::GetItem(int nIndex) const {
  // An out-of-range index gives NULL instead of reading past the vector.
  return nIndex >= 0 && nIndex < GetItemCount() ? m_items[static_cast<size_t>(nIndex)] : NULL;
}

COwnerMenu* COwnerMenu::GetSubMenuObject(int nIndex) const {
  return nIndex >= 0 && nIndex < GetSubMenuObjectCount() ? m_subMenuObjects[static_cast<size_t>(nIndex)] : NULL;
}

OwnerMenuItem* COwnerMenu::FindRecord(ULONG_PTR itemData) const {
  // An owner-drawn item's data is its record pointer (see AppendItemW), so a record is found by
  // address. Data that is not one of this menu's records gives NULL.
  for (OwnerMenuItem* pItem : m_items) {
    if (reinterpret_cast<ULONG_PTR>(pItem) == itemData) return pItem;
  }
  return NULL;
}

// ---- Measuring ----------------------------------------------------------------------------------

void COwnerMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  // Answers only menu requests whose item data is one of this menu's records; any other request
  // leaves the struct untouched.
  if (lpMeasureItemStruct == NULL || lpMeasureItemStruct->CtlType != ODT_MENU) return;
  OwnerMenuItem* pItem = FindRecord(lpMeasureItemStruct->itemData);
  if (pItem == NULL) return;
  bool xp = XpLook() != FALSE;
  int gap = MenuIconGap(xp, Settings().raisedIcons != 0);
  int menuHeight = ::GetSystemMetrics(SM_CYMENU);
  // Separators take no width, and their height comes from the icon height, the gap and the system
  // menu bar height.
  if (pItem->flags & MF_SEPARATOR) {
    lpMeasureItemStruct->itemWidth = 0;
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(MenuSeparatorHeight(m_nIconHeight, gap, menuHeight));
    return;
  }
  HWND hWnd = MeasuringWindow();
  HDC hdc = ::GetDC(hWnd);
  HFONT hFont = CreateMenuFont();
  int versionClass = VersionClass();
  // The menu font is selected only for version classes above kMenuOtherNt. Otherwise the DC keeps
  // its current font, old stays NULL, and nothing is restored.
  HGDIOBJ old = versionClass > kMenuOtherNt ? ::SelectObject(hdc, hFont) : NULL;
  int textWidth = 0;
  // kMenuWin3x measures the code-page text with DrawText, while every other class measures the
  // record's wide text directly.
  if (versionClass == kMenuWin3x) {
    CString text = pItem->GetText();
    RECT rect = {0, 0, 0, 0};
    ::DrawTextA(hdc, text, text.GetLength(), &rect, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    textWidth = rect.right - rect.left;
  } else {
    SIZE size = {0, 0};
    ::GetTextExtentPoint32W(hdc, pItem->text.c_str(), static_cast<int>(pItem->text.size()), &size);
    textWidth = size.cx;
  }
  if (old != NULL) ::SelectObject(hdc, old);
  ::DeleteObject(hFont);
  ::ReleaseDC(hWnd, hdc);
  // MenuItemWidth combines the pixel width with the character count, the icon width, the gap and
  // the XP look.
  lpMeasureItemStruct->itemWidth =
      static_cast<UINT>(MenuItemWidth(textWidth, static_cast<int>(pItem->text.size()), m_nIconWidth, gap, xp));
  lpMeasureItemStruct->itemHeight = static_cast<UINT>(MenuItemHeight(m_nIconHeight, gap, menuHeight));
}

// ---- Appending ----------------------------------------------------------------------------------

BOOL COwnerMenu::AppendItem(LPCSTR lpszText, UINT nFlags, UINT_PTR nID, INT_PTR imageResource) {
  return AppendItemW(Widen(lpszText), nFlags, nID, imageResource);
}

BOOL COwnerMenu::AppendItemW(const std::wstring& text, UINT nFlags, UINT_PTR nID, INT_PTR imageResource) {
  // Without a handle, nothing is appended and no record is made.
  if (m_hMenu == NULL) return FALSE;
  UINT flags = nFlags;
  // A zero id turns the item into a separator whatever else nFlags says, keeping only
  // MF_BYPOSITION.
  if (nID != 0) {
    flags |= MF_OWNERDRAW;
  } else {
    flags = MF_SEPARATOR | MF_OWNERDRAW | (nFlags & MF_BYPOSITION);
  }
  // With MF_POPUP, the id is the submenu handle. The handle is listed as one of these menus and
  // remembered so ReleaseContents can take it off the list.
  if (flags & MF_POPUP) {
    HMENU hSub = reinterpret_cast<HMENU>(nID);
    RegisterOwnMenu(hSub);
    m_subMenus.push_back(hSub);
  }
  OwnerMenuItem* pItem = new OwnerMenuItem;
  pItem->text = text;
  // -1 means the item has no image of its own. It then uses the global image its command already
  // has, if any, or -1.
  if (imageResource == -1) {
    pItem->globalImageIndex = FindGlobalImage(nID);
  } else {
    int toolbarImage = 0;
    // An icon handle names no toolbar.
    if (!m_bImagesAreIcons) FindToolbarImage(static_cast<UINT>(imageResource), nID, toolbarImage);
    delete pItem->ownImages;
    pItem->ownImages = NULL;
    CImageList loaded;
    // The image is loaded into a temporary list and then copied into the global list under the
    // item's command. The item keeps only the global index, which is -1 if any step failed.
    if (loaded.Create(m_nIconWidth, m_nIconHeight, ILC_MASK | ILC_COLORDDB, 1, 1) &&
        LoadImageResource(&loaded, imageResource))
      pItem->globalImageIndex = AddGlobalImage(&loaded, toolbarImage, nID);
  }
  pItem->flags = flags;
  pItem->id = nID;
  m_items.push_back(pItem);
  // The record pointer is the owner-drawn item's data, and measuring and drawing get it back as
  // itemData.
  BOOL ok = ::AppendMenuA(m_hMenu, flags, nID, reinterpret_cast<LPCSTR>(pItem));
  if (!ok) {
    // No item, no record: records stay in step with positions.
    m_items.pop_back();
    delete pItem;
    return FALSE;
  }
  // After LoadMenu, a newly appended popup is turned back to plain text too.
  if (m_bTopLevelPlain) KeepTopLevelPlain();
  return ok;
}

BOOL COwnerMenu::FindToolbarImage(UINT nResourceID, UINT_PTR nID, int& nImage) {
  nImage = 0;
  // Only an integer resource id can name a toolbar.
  if (!IS_INTRESOURCE(static_cast<ULONG_PTR>(nResourceID))) return FALSE;
  CToolBar bar;
  // A hidden toolbar window exists only to load the resource and report which image the command
  // uses. It is destroyed before returning.
  if (!bar.Create(CWnd::FromHandle(MeasuringWindow()), WS_CHILD | CBRS_TOP, AFX_IDW_TOOLBAR)) return FALSE;
  BOOL found = FALSE;
  if (bar.LoadToolBar(nResourceID)) {
    int index = bar.CommandToIndex(static_cast<UINT>(nID));
    if (index >= 0) {
      UINT id = 0, style = 0;
      int image = 0;
      bar.GetButtonInfo(index, id, style, image);
      // Image 0 leaves nImage at 0 but still counts as found.
      if (image > 0) nImage = image;
      found = TRUE;
    }
  }
  bar.DestroyWindow();
  return found;
}

BOOL COwnerMenu::LoadImageResource(CImageList* pList, INT_PTR imageResource) {
  HIMAGELIST hList = pList->GetSafeHandle();
  if (m_bImagesAreIcons) {
    // Here imageResource is an icon handle, not a resource id.
    HICON hIcon = reinterpret_cast<HICON>(imageResource);
    if (hIcon == NULL || ImageList_ReplaceIcon(hList, -1, hIcon) < 0) return FALSE;
  } else {
    if (imageResource < 0 || !IS_INTRESOURCE(static_cast<ULONG_PTR>(imageResource))) return FALSE;
    LPCSTR name = MAKEINTRESOURCEA(imageResource);
    HINSTANCE hInst = AfxFindResourceHandle(name, RT_BITMAP);
    HRSRC hRes = hInst != NULL ? ::FindResourceA(hInst, name, RT_BITMAP) : NULL;
    HGLOBAL hGlobal = hRes != NULL ? ::LoadResource(hInst, hRes) : NULL;
    const BITMAPINFOHEADER* header =
        hGlobal != NULL ? static_cast<const BITMAPINFOHEADER*>(::LockResource(hGlobal)) : NULL;
    if (header == NULL || ::SizeofResource(hInst, hRes) < sizeof(BITMAPINFOHEADER)) return FALSE;
    // A biClrUsed of 0 means the full palette for the bit count. Depths above 8 count as 0 colours
    // here, so they never take the 16-colour path. Example: 4 bits with biClrUsed 0 gives 16
    // colours.
    DWORD colours = header->biClrUsed;
    if (colours == 0) {
      switch (header->biBitCount) {
        case 1: colours = 2; break;
        case 4: colours = 16; break;
        case 8: colours = 256; break;
        default: colours = 0; break;
      }
    }
    // 16-colour artwork follows the current button colours.
    HBITMAP hBitmap = colours == 16 ? AfxLoadSysColorBitmap(hInst, hRes) : ::LoadBitmapA(hInst, name);
    if (hBitmap == NULL) return FALSE;
    // The transparent colour is either the menu's chosen bitmap background or the current button
    // face.
    COLORREF mask = m_bMaskWithBitmapBackground ? m_crBitmapBackground : ::GetSysColor(COLOR_BTNFACE);
    int added = ImageList_AddMasked(hList, hBitmap, mask);
    ::DeleteObject(hBitmap);
    if (added < 0) return FALSE;
  }
  // The derived copies are made from image 0, which in the fresh list built by AppendItemW is the
  // image just added.
  if (XpLook() && Settings().raisedIcons) {
    int faded, shadow;
    PutDerivedCopies(hList, 0, m_nIconWidth, m_nIconHeight, -1, faded, shadow);
  }
  return TRUE;
}

// ---- Loading from a menu resource ----------------------------------------------------------------

BOOL COwnerMenu::LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCEA(nIDResource & 0xFFFF)); }

namespace {

// One level of a standard menu template into pMenu; nested popups become
// nested COwnerMenu objects that share the parent's check images.
struct MenuTemplateWalker {
  // The end of the template; every read is bounded by it.
  const BYTE* end;

  // Reads items until one carries MF_END. A popup has no id word and is followed by its own item
  // list, which is walked at depth + 1. Returns false on truncated data, on nesting deeper than
  // kMaxMenuDepth, or when a submenu cannot be made.
  bool Walk(const BYTE*& p, COwnerMenu* pMenu, int depth,
            const std::function<COwnerMenu*(COwnerMenu*)>& makeSubMenu,
            const std::function<BOOL(COwnerMenu*, const std::wstring&, UINT, UINT_PTR)>& append,
            const std::function<void(COwnerMenu*)>& finishSubMenu) {
    for (;;) {
      WORD flags = 0, id = 0;
      if (!ReadWord(p, end, flags)) return false;
      if (!(flags & MF_POPUP) && !ReadWord(p, end, id)) return false;
      std::wstring text;
      if (!ReadText(p, end, text)) return false;
      bool last = (flags & MF_END) != 0;
      // MF_END only marks the last item of a level, so it is removed before the flags reach
      // AppendMenu.
      UINT itemFlags = flags & ~static_cast<UINT>(MF_END);
      if (itemFlags & MF_POPUP) {
        if (depth >= kMaxMenuDepth) return false;
        COwnerMenu* pSub = makeSubMenu(pMenu);
        if (pSub == NULL) return false;
        // The popup item is appended before its children are read, with the submenu handle as its
        // id, as AppendItemW expects for MF_POPUP.
        append(pMenu, text, itemFlags, reinterpret_cast<UINT_PTR>(pSub->GetSafeHmenu()));
        if (!Walk(p, pSub, depth + 1, makeSubMenu, append, finishSubMenu)) return false;
        // Shortcuts are aligned only once the submenu holds all of its items.
        finishSubMenu(pSub);
      } else {
        append(pMenu, text, itemFlags, id);
      }
      if (last) return true;
    }
  }
};

}  // namespace

BOOL COwnerMenu::LoadMenu(LPCTSTR lpszResourceName) {
  HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_MENU);
  HRSRC hRes = hInst != NULL ? ::FindResourceA(hInst, lpszResourceName, RT_MENU) : NULL;
  HGLOBAL hGlobal = hRes != NULL ? ::LoadResource(hInst, hRes) : NULL;
  const BYTE* data = hGlobal != NULL ? static_cast<const BYTE*>(::LockResource(hGlobal)) : NULL;
  // Any failed lookup step leaves data NULL, and the call returns before anything is built.
  if (data == NULL) return FALSE;
  const BYTE* end = data + ::SizeofResource(hInst, hRes);

  // Built aside, sharing this menu's look and check images: a template
  // that turns out broken leaves this menu as it was.
  COwnerMenu loaded;
  loaded.m_nIconWidth = m_nIconWidth;
  loaded.m_nIconHeight = m_nIconHeight;
  loaded.m_crBitmapBackground = m_crBitmapBackground;
  loaded.m_bMaskWithBitmapBackground = m_bMaskWithBitmapBackground;
  loaded.m_nDisabledImageStyle = m_nDisabledImageStyle;
  loaded.m_pCheckImages = m_pCheckImages;
  loaded.m_bSharedCheckImages = TRUE;
  loaded.m_nCheckedImage = m_nCheckedImage;
  loaded.m_nUncheckedImage = m_nUncheckedImage;
  loaded.m_bImagesAreIcons = m_bImagesAreIcons;
  if (!loaded.CreateMenu()) return FALSE;

  const BYTE* p = data;
  WORD version = 0, offset = 0;
  // The header is a version word that must be 0, then the number of bytes from the header's end to
  // the first item. That offset must lie within the data.
  bool ok = ReadWord(p, end, version) && ReadWord(p, end, offset) && version == 0 && offset <= end - p;
  if (ok) {
    p += offset;
    MenuTemplateWalker walker = {end};
    ok = walker.Walk(
        p, &loaded, 0,
        [](COwnerMenu* pParent) -> COwnerMenu* {
          // Each nested object is owned by its parent through m_subMenuObjects, so on failure it
          // is freed along with loaded.
          COwnerMenu* pSub = new COwnerMenu;
          if (!pSub->CreatePopupMenu()) {
            delete pSub;
            return NULL;
          }
          pSub->m_nIconWidth = pParent->m_nIconWidth;
          pSub->m_nIconHeight = pParent->m_nIconHeight;
          pSub->m_pCheckImages = pParent->m_pCheckImages;
          pSub->m_bSharedCheckImages = TRUE;
          pSub->m_nCheckedImage = pParent->m_nCheckedImage;
          pSub->m_nUncheckedImage = pParent->m_nUncheckedImage;
          pParent->m_subMenuObjects.push_back(pSub);
          return pSub;
        },
        [](COwnerMenu* pMenu, const std::wstring& text, UINT flags, UINT_PTR id) {
          return pMenu->AppendItemW(text, flags, id, -1);
        },
        [](COwnerMenu* pSub) { pSub->AlignShortcuts(); });
  }
  if (!ok) return FALSE;  // the half-built menu goes with `loaded`

  // The old menu goes, its check images stay: they belong to this object.
  ReleaseContents();
  CMenu::DestroyMenu();
  // The handle and all records move here and loaded is left empty. Its destructor therefore
  // destroys nothing, and its check images, marked shared, are not freed.
  Attach(loaded.Detach());
  m_items.swap(loaded.m_items);
  m_subMenus.swap(loaded.m_subMenus);
  m_subMenuObjects.swap(loaded.m_subMenuObjects);
  // The top level (a menu bar) stays plain text.
  int count = ::GetMenuItemCount(m_hMenu);
  // Stops at the shorter of the system items and the records. The records keep their flags; only
  // the system items are rewritten.
  for (int pos = 0; pos < count && pos < GetItemCount(); ++pos) {
    SetPlainItem(m_hMenu, pos, m_items[static_cast<size_t>(pos)]->GetText());
  }
  // Remembered so that later appends rerun KeepTopLevelPlain.
  m_bTopLevelPlain = TRUE;
  return TRUE;
}

void COwnerMenu::AlignShortcuts() {
  // Pads each label with spaces so that the text after its tab can line up, measured in the menu
  // font on the measuring window's DC.
  HWND hWnd = MeasuringWindow();
  HDC hdc = ::GetDC(hWnd);
  HFONT hFont = CreateMenuFont();
  HGDIOBJ old = ::SelectObject(hdc, hFont);
  auto widthOf = [hdc](const CString& text) {
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(hdc, text, text.GetLength(), &size);
    return static_cast<int>(size.cx);
  };
  auto labelOf = [](const CString& text) {
    int tab = text.Find('\t');
    return tab >= 0 ? text.Left(tab) : text;
  };
  int widest = 0;
  // widest is the widest label plus one space, taken over every item, including items without a
  // tab.
  for (OwnerMenuItem* pItem : m_items) widest = std::max(widest, widthOf(labelOf(pItem->GetText()) + " "));
  for (OwnerMenuItem* pItem : m_items) {
    CString text = pItem->GetText();
    int tab = text.Find('\t');
    if (tab < 0) continue;
    CString label = text.Left(tab);
    // MenuPaddingSpaces gets the target width and a measure of the label followed by n spaces. The
    // count it returns goes between the label and the tab, which is kept.
    int spaces = MenuPaddingSpaces(widest, [&](int n) { return widthOf(label + CString(' ', n)); });
    pItem->text = Widen(label + CString(' ', spaces) + text.Mid(tab));
  }
  ::SelectObject(hdc, old);
  ::DeleteObject(hFont);
  ::ReleaseDC(hWnd, hdc);
}

void COwnerMenu::KeepTopLevelPlain() {
  // Does nothing unless LoadMenu has made the top level plain.
  if (!m_bTopLevelPlain || m_hMenu == NULL) return;
  int count = ::GetMenuItemCount(m_hMenu);
  // Where the records start in the menu: at the first position whose text
  // equals a record's text.
  int start = 0;
  bool found = false;
  // Records need not start at position 0 when items were appended to a menu that already held
  // others, and the first text match fixes the offset. Example: texts "A", "B", "File" with record
  // 0 "File" give start 2. A match at a record index beyond its position gives 0.
  for (int pos = 0; pos < count && !found; ++pos) {
    CString text;
    GetMenuString(static_cast<UINT>(pos), text, MF_BYPOSITION);
    if (text.IsEmpty()) continue;
    for (int i = 0; i < GetItemCount(); ++i) {
      if (m_items[static_cast<size_t>(i)]->GetText() == text) {
        start = i > pos ? 0 : pos - i;
        found = true;
        break;
      }
    }
  }
  for (int i = 0; i < GetItemCount() && start + i < count; ++i) {
    int pos = start + i;
    HMENU hSub = ::GetSubMenu(m_hMenu, pos);
    // Only popups are rewritten, and their records become by-position popups without MF_OWNERDRAW.
    if (hSub == NULL) continue;
    OwnerMenuItem* pItem = m_items[static_cast<size_t>(i)];
    pItem->flags = MF_BYPOSITION | MF_POPUP;
    SetPlainItem(m_hMenu, pos, pItem->GetText());
  }
}

// ---- Resynchronising -------------------------------------------------------------------------------

void COwnerMenu::SynchronizeItems() {
  // Rebuilds m_items to follow the system menu position by position. It reuses records by id or
  // submenu handle and makes records for items added outside this class.
  if (m_hMenu == NULL) return;
  // syncMark 1 means a record was matched in this pass. Each record can then match only one
  // position, so records with equal ids pair with items in order.
  for (OwnerMenuItem* pItem : m_items) pItem->syncMark = 0;
  auto takeUnmarked = [this](UINT_PTR id) -> OwnerMenuItem* {
    for (OwnerMenuItem* pItem : m_items) {
      if (pItem->syncMark == 0 && pItem->id == id) {
        pItem->syncMark = 1;
        return pItem;
      }
    }
    return NULL;
  };
  auto textAt = [this](int pos) {
    CString text;
    // A first call without a buffer reports the length. The buffer then gets twice that plus two,
    // as room to spare.
    int length = ::GetMenuStringA(m_hMenu, static_cast<UINT>(pos), NULL, 0, MF_BYPOSITION);
    if (length > 0) {
      int size = 2 * length + 2;
      char* buffer = text.GetBuffer(size);
      int got = ::GetMenuStringA(m_hMenu, static_cast<UINT>(pos), buffer, size, MF_BYPOSITION);
      // A result of 0 or less leaves the text empty.
      text.ReleaseBuffer(got > 0 ? got : 0);
    }
    return text;
  };

  std::vector<OwnerMenuItem*> ordered;
  int count = ::GetMenuItemCount(m_hMenu);
  for (int pos = 0; pos < count; ++pos) {
    UINT state = ::GetMenuState(m_hMenu, static_cast<UINT>(pos), MF_BYPOSITION);
    HMENU hSub = ::GetSubMenu(m_hMenu, pos);
    OwnerMenuItem* pItem = NULL;
    bool made = false;
    if (hSub != NULL) {
      // A popup is keyed by its submenu handle, the id that AppendItemW recorded for it.
      UINT_PTR key = reinterpret_cast<UINT_PTR>(hSub);
      CString text = textAt(pos);
      pItem = takeUnmarked(key);
      if (pItem != NULL) {
        // A matched popup keeps its system item unchanged; only the record's text is refreshed,
        // and only when the menu gives one.
        if (!text.IsEmpty()) pItem->SetText(text);
      } else {
        pItem = new OwnerMenuItem;
        pItem->flags = (LOBYTE(state) & ~static_cast<UINT>(MF_POPUP)) | MF_BYPOSITION | MF_OWNERDRAW | MF_POPUP;
        pItem->id = key;
        pItem->SetText(text);
        made = true;
      }
    } else if (state & MF_SEPARATOR) {
      // Separators all have id 0, so they pair in order with separator records that are still
      // unmatched.
      pItem = takeUnmarked(0);
      if (pItem != NULL) {
        ::ModifyMenuA(m_hMenu, static_cast<UINT>(pos), MF_BYPOSITION | MF_OWNERDRAW | MF_SEPARATOR, 0,
                      reinterpret_cast<LPCSTR>(pItem));
      } else {
        pItem = new OwnerMenuItem;
        pItem->flags = state | MF_BYPOSITION | MF_OWNERDRAW | MF_SEPARATOR;
        made = true;
      }
    } else {
      UINT id = ::GetMenuItemID(m_hMenu, pos);
      CString text = textAt(pos);
      UINT flags = state | MF_BYPOSITION | MF_OWNERDRAW;
      pItem = takeUnmarked(id);
      if (pItem != NULL) {
        pItem->flags = flags;
        if (!text.IsEmpty()) pItem->SetText(text);
        ::ModifyMenuA(m_hMenu, static_cast<UINT>(pos), flags, id, reinterpret_cast<LPCSTR>(pItem));
      } else {
        pItem = new OwnerMenuItem;
        pItem->flags = flags;
        pItem->id = id;
        pItem->SetText(text);
        made = true;
      }
    }
    // A new record is attached as item data here; matched non-popup items were already rewritten
    // above.
    if (made && (pItem->flags & MF_OWNERDRAW))
      ::ModifyMenuA(m_hMenu, static_cast<UINT>(pos), pItem->flags, pItem->id, reinterpret_cast<LPCSTR>(pItem));
    ordered.push_back(pItem);
  }
  // Records of items that are gone: new records are not in m_items, so
  // every unmarked one is stale.
  for (OwnerMenuItem* pItem : m_items) {
    if (pItem->syncMark == 0) delete pItem;
  }
  // m_items now follows the menu positions, which reads by position rely on.
  m_items.swap(ordered);
}

// ---- Texts and mnemonics -------------------------------------------------------------------------------

COwnerMenu* COwnerMenu::FindCommand(UINT_PTR nID, int& nPosition) {
  struct Finder {
    // Searches depth first. A submenu is entered only when its handle belongs to a COwnerMenu
    // object, the first match in menu order wins, and position is its place in the returned menu.
    static COwnerMenu* Find(COwnerMenu* pMenu, UINT_PTR id, int& position, int depth) {
      // Stops the recursion beyond kMaxMenuDepth levels.
      if (pMenu->m_hMenu == NULL || depth > kMaxMenuDepth) return NULL;
      int count = ::GetMenuItemCount(pMenu->m_hMenu);
      for (int pos = 0; pos < count; ++pos) {
        HMENU hSub = ::GetSubMenu(pMenu->m_hMenu, pos);
        if (hSub != NULL) {
          COwnerMenu* pNested = dynamic_cast<COwnerMenu*>(CMenu::FromHandlePermanent(hSub));
          COwnerMenu* found = pNested != NULL ? Find(pNested, id, position, depth + 1) : NULL;
          if (found != NULL) return found;
        } else if (::GetMenuItemID(pMenu->m_hMenu, pos) == id) {
          position = pos;
          return pMenu;
        }
      }
      return NULL;
    }
  };
  return Finder::Find(this, nID, nPosition, 0);
}

BOOL COwnerMenu::GetItemText(UINT nItem, CString& text, UINT nFlags) {
  if (nFlags & MF_BYPOSITION) {
    // Reads the record at that index, not the system item.
    if (nItem >= static_cast<UINT>(GetItemCount())) return FALSE;
    text = m_items[nItem]->GetText();
    return TRUE;
  }
  int position = -1;
  // By command, it finds the menu that holds the command, then reads by position there.
  COwnerMenu* pHolder = FindCommand(nItem, position);
  return pHolder != NULL && pHolder->GetItemText(static_cast<UINT>(position), text, MF_BYPOSITION);
}

LRESULT COwnerMenu::FindMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu) {
  // Only popups that belong to a COwnerMenu are handled; in every other case the result is 0,
  // meaning no item was chosen.
  if (pMenu == NULL || pMenu->GetSafeHmenu() == NULL || !(nFlags & MF_POPUP)) return 0;
  COwnerMenu* pOwn = dynamic_cast<COwnerMenu*>(CMenu::FromHandlePermanent(pMenu->GetSafeHmenu()));
  if (pOwn == NULL) return 0;
  // The key is "&" followed by the character, lowercased like the text, so 'F' matches "&File".
  char key[3] = {'&', static_cast<char>(nChar), '\0'};
  ::CharLowerA(key);
  int count = ::GetMenuItemCount(pOwn->m_hMenu);
  // Records are resynchronised when their count differs from the menu's, so that a record's index
  // is its menu position.
  if (count != pOwn->GetItemCount()) pOwn->SynchronizeItems();
  for (int pos = 0; pos < count; ++pos) {
    CString text;
    if (!pOwn->GetItemText(static_cast<UINT>(pos), text, MF_BYPOSITION)) continue;
    int length = text.GetLength();
    ::CharLowerBuffA(text.GetBuffer(length), static_cast<DWORD>(length));
    text.ReleaseBuffer(length);
    // MNC_EXECUTE in the high word chooses and runs the item at pos, given in the low word; the
    // first match wins.
    if (text.Find(key) >= 0) return MAKELRESULT(pos, MNC_EXECUTE);
  }
  return 0;
}
