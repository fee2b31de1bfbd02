/*
 * Maps skin type ids to names and to top-level and child flags, and gives the skin data objects a
 * field-driven way to persist themselves. Each object's constructor registers fields in a list: a
 * name, a kind, a pointer to the member, a byte width and a minor-version range. Load and Save
 * walk that list in order against a SkinMemoryStream, so the registration order is the byte layout
 * of the stream. Child objects are kept by name and loaded recursively through
 * CreateSkinDataObject. Resolve turns image references into cut bitmaps taken from a SkinPackage,
 * and ReleaseGdi drops them again.
 */
#include "skin/core/skin_data.h"

#include <cstring>

#include "skin/core/skin_data_classes.h"
#include "skin/core/skin_image.h"
#include "skin/core/skin_package.h"

// ---------------------------------------------------------------------------
// Records and names

namespace {

// One row of kTypes: topLevel feeds IsSkinTopLevelType and child feeds IsSkinChildType.
struct TypeInfo {
    const char* name;
    bool topLevel;
    bool child;
};

// Ids 0 to 44 (id 0 has a name but GetSkinTypeName never returns it).
const TypeInfo kTypes[45] = {
    {"NONE", false, false},         {"FrameWnd", true, false},
    {"ShapeWnd", true, false},      {"CaptionButton", false, true},
    {"Button", true, true},         {"CheckBox", true, true},
    {"ComboBox", true, true},       {"Edit", true, true},
    {"GroupBox", true, true},       {"ListBox", true, true},
    {"ProgressBar", true, true},    {"Radio", true, true},
    {"ScrollBar", true, true},      {"Slider", true, true},
    {"Static", true, true},         {"StatusBar", true, true},
    {"Tab", true, true},            {"PopupMenu", true, true},
    {"Image", false, false},        {"Voice", false, false},
    {"MenuBar", false, false},      {"MenuItem", false, false},
    {"Area", false, false},         {"ToolBar", true, true},
    {"ControlBar", true, true},     {"Application", true, true},
    {"ScrollControl", true, true},  {"Spin", true, true},
    {"ListView", true, true},       {"TreeView", true, true},
    {"RichEdit", true, true},       {"DateTime", true, true},
    {"IPAddress", false, false},    {"ComboBoxEx", true, true},
    {"HotKey", false, false},       {"MonthCalendar", true, true},
    {"Rebar", true, true},          {"Header", true, true},
    {"CaptionStatic", true, true},  {"ImageList", true, false},
    {"Animate", true, true},        {"LinkWnd", false, false},
    {"Tooltip", true, true},        {"TooltipAnchor", false, false},
    {"SysColorTable", true, true},
};

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Compares only ASCII letters without regard to case, and both strings must end at the same point,
// so "rect" matches "RECT" but "RECT" does not match "RECT.CLIENT".
bool SameTextNoCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
            return false;
    return i == a.size() && b[i] == '\0';
}

// Gives the bytes one field occupies in the stream. Fixed kinds ignore the width argument, while
// String and Words use the caller's width. Children and Custom return 0 because LoadFields and
// SaveFields hand them to their own handlers.
uint32_t WidthOfKind(SkinFieldKind kind, uint32_t width)
{
    switch (kind) {
    case SkinFieldKind::Font: return kSkinFontWidth;
    case SkinFieldKind::Color:
    case SkinFieldKind::Bool:
    case SkinFieldKind::Int:
    case SkinFieldKind::UInt: return 4;
    case SkinFieldKind::ImageRef: return kSkinImageRefWidth;
    case SkinFieldKind::LayoutImage: return kSkinLayoutImageWidth;
    case SkinFieldKind::TextEffect: return kSkinTextEffectWidth;
    case SkinFieldKind::Rect: return sizeof(SkinRect);
    case SkinFieldKind::Byte: return 1;
    case SkinFieldKind::String:
    case SkinFieldKind::Words: return width;
    case SkinFieldKind::Children:
    case SkinFieldKind::Custom: return 0;
    }
    return 0;
}

// Every kind without its own value type, such as UInt, Int, Rect, Byte or Words, is reported as an
// integer property.
uint32_t ValueTypeOfKind(SkinFieldKind kind)
{
    switch (kind) {
    case SkinFieldKind::Font: return kSkinValueFont;
    case SkinFieldKind::String: return kSkinValueString;
    case SkinFieldKind::Color: return kSkinValueColor;
    case SkinFieldKind::ImageRef: return kSkinValueImageRef;
    case SkinFieldKind::LayoutImage: return kSkinValueLayoutImage;
    case SkinFieldKind::Bool: return kSkinValueBool;
    case SkinFieldKind::TextEffect: return kSkinValueTextEffect;
    default: return kSkinValueInt;
    }
}

// Fixed-width texts inside records are terminated after every read.
void TerminateTexts(const SkinField& f)
{
    // Forces the last byte of each fixed text buffer to zero after a raw read, so a stream that
    // fills the buffer completely still leaves a terminated string.
    switch (f.kind) {
    case SkinFieldKind::String:
        static_cast<char*>(f.storage)[f.width - 1] = '\0';
        break;
    case SkinFieldKind::Font: {
        SkinFont* font = static_cast<SkinFont*>(f.storage);
        font->logFont.faceName[sizeof font->logFont.faceName - 1] = '\0';
        break;
    }
    case SkinFieldKind::ImageRef: {
        SkinImageRef* ref = static_cast<SkinImageRef*>(f.storage);
        ref->name[sizeof ref->name - 1] = '\0';
        break;
    }
    case SkinFieldKind::LayoutImage: {
        SkinLayoutImage* img = static_cast<SkinLayoutImage*>(f.storage);
        img->name[sizeof img->name - 1] = '\0';
        break;
    }
    default:
        break;
    }
}

}  // namespace

// Id 0 and any id above 44 give null, so callers must check the result before using it.
const char* GetSkinTypeName(uint32_t id)
{
    return (id >= 1 && id <= 44) ? kTypes[id].name : nullptr;
}

// The match is case-sensitive ("button" gives 0). It returns 0 both for null and for unknown
// names, because id 0 is never a valid answer.
uint32_t FindSkinTypeByName(const char* name)
{
    if (!name)
        return 0;
    for (uint32_t id = 1; id <= 44; ++id)
        if (std::strcmp(kTypes[id].name, name) == 0)
            return id;
    return 0;
}

// kSkinGeneric passes even though it is outside the table, and id 0 fails because its row has both
// flags false.
bool IsSkinTopLevelType(uint32_t id)
{
    return id == kSkinGeneric || (id <= 44 && kTypes[id].topLevel);
}

bool IsSkinChildType(uint32_t id)
{
    return id == kSkinGeneric || (id <= 44 && kTypes[id].child);
}

SkinImageRef MakeEmptyImageRef()
{
    SkinImageRef ref{};
    return ref;
}

SkinLayoutImage MakeEmptyLayoutImage()
{
    SkinLayoutImage img{};
    return img;
}

// Starts from a zeroed font, so every member not set here stays 0; a negative height such as -12
// is stored unchanged.
SkinFont MakeSkinFont(const char* face, int32_t height, int32_t weight)
{
    SkinFont font{};
    font.logFont.height = height;
    font.logFont.weight = weight;
    font.logFont.outPrecision = 3;   // OUT_STROKE_PRECIS
    font.logFont.clipPrecision = 2;  // CLIP_STROKE_PRECIS
    font.logFont.quality = 1;        // DRAFT_QUALITY
    CopySkinText(font.logFont.faceName, sizeof font.logFont.faceName, face);
    return font;
}

// The text colour and the shadow colour come from the current system colours at call time, so
// defaults made at different times can differ.
SkinTextEffect MakeDefaultTextEffect()
{
    SkinTextEffect effect{};
    PackSkinColor24(effect.textColor, SkinSysColor(kSkinColorBtnText));
    effect.alpha = 255;
    PackSkinColor24(effect.shadowColor, SkinSysColor(kSkinColorBtnShadow));
    effect.flags = 0x8004;
    return effect;
}

// Stores the low three bytes of the colour, lowest first; UnpackSkinColor24 passes them back to
// SkinRgb in the same order.
void PackSkinColor24(uint8_t dest[3], SkinColor c)
{
    dest[0] = uint8_t(c);
    dest[1] = uint8_t(c >> 8);
    dest[2] = uint8_t(c >> 16);
}

SkinColor UnpackSkinColor24(const uint8_t src[3]) { return SkinRgb(src[0], src[1], src[2]); }

// A reference counts as empty when either its source rectangle is empty or its name is blank; both
// must be set for it to be used.
bool IsImageRefEmpty(const SkinImageRef& ref) { return ref.source.IsEmpty() || ref.name[0] == '\0'; }

bool IsLayoutImageEmpty(const SkinLayoutImage& img)
{
    return img.source.IsEmpty() || img.name[0] == '\0';
}

// Copies at most width-1 characters and zero-fills the rest of the buffer. For example, width 4
// with "Arial" gives "Ari" followed by one zero. A null source gives an all-zero buffer, and width
// 0 writes nothing.
void CopySkinText(char* dest, size_t width, const char* src)
{
    if (!width)
        return;
    size_t n = 0;
    if (src)
        for (; n + 1 < width && src[n]; ++n)
            dest[n] = src[n];
    std::memset(dest + n, 0, width - n);
}

// Indexed by the kPart constants, in the same order as kPartFieldNames; these strings are used
// exactly as written here.
const char* const kSkinPartPropertyNames[kPartCount] = {
    "TOPLEFT", "MIDDLETOP", "TOPRIGHT", "MIDDLELEFT", "ClIENT",
    "MIDDLERIGHT", "BOTTOMLEFt", "BOTTOMMIDDLE", "BOTtoMRIGHT",
};

// Upper-case spellings for field names.
static const char* const kPartFieldNames[kPartCount] = {
    "TOPLEFT", "MIDDLETOP", "TOPRIGHT", "MIDDLELEFT", "CLIENT",
    "MIDDLERIGHT", "BOTTOMLEFT", "BOTTOMMIDDLE", "BOTTOMRIGHT",
};

// ---------------------------------------------------------------------------
// SkinResolvedPart

SkinResolvedPart::SkinResolvedPart() = default;
SkinResolvedPart::~SkinResolvedPart() = default;

// ---------------------------------------------------------------------------
// SkinDataObject

SkinDataObject::SkinDataObject(uint32_t type)
    : backColor(SkinSysColor(kSkinColorBtnFace)),
      textColor(SkinSysColor(kSkinColorWindowText)),
      keyColor(0x0000FF),
      rect(MakeSkinRect(0, 0, 60, 30)),
      autoPlace(0),
      value(0),
      type_(type)
{
    // Zeroes the text buffers before they are registered, so fields that a stream does not carry
    // for its version read as empty strings.
    std::memset(text, 0, sizeof text);
    std::memset(name, 0, sizeof name);
    // The order of the AddField calls below is the on-stream order of the base fields; inserting
    // or reordering one shifts every later byte of every stored object.
    AddPropertyField("NAME", SkinFieldKind::String, name, sizeof name);
    AddField("BACKCOLOR", SkinFieldKind::Color, &backColor);
    AddField("TEXTCOLOR", SkinFieldKind::Color, &textColor);
    AddField("KEYCOLOR", SkinFieldKind::Color, &keyColor);
    AddField("TEXT", SkinFieldKind::String, text, sizeof text);
    AddField("VALUE", SkinFieldKind::UInt, &value);
    AddField("RECT", SkinFieldKind::Rect, &rect, 0, 8);
    AddPropertyField("AUTOPLACE", SkinFieldKind::Bool, &autoPlace, 0, 8);
    AddField("CHILDREN", SkinFieldKind::Children, nullptr);
    // Records where the fields added by derived constructors begin, so a range load or save can
    // cover only the base fields or only the derived ones.
    baseFieldCount_ = fields_.size();
}

SkinDataObject::~SkinDataObject() = default;

// The property points at the caller's storage and does not own it. It is keyed by the name exactly
// as given (null becomes ""), and a second call with the same name replaces the first entry.
void SkinDataObject::AddProperty(uint32_t valueType, const char* propName, const char* defaultText,
                                 void* storage, uint32_t width)
{
    SkinProperty prop;
    prop.valueType = valueType;
    prop.width = width;
    prop.storage = storage;
    CopySkinText(prop.name, sizeof prop.name, propName);
    CopySkinText(prop.defaultText, sizeof prop.defaultText, defaultText);
    prop.ownsStorage = false;
    properties_[propName ? propName : ""] = std::move(prop);
}

// Upper-cases the name before the lookup, so "controlId" finds a property registered as
// "CONTROLID". Names longer than 99 characters are cut to 99 before searching.
SkinProperty* SkinDataObject::FindProperty(const char* propName)
{
    if (!propName)
        return nullptr;
    char upper[100];
    size_t n = 0;
    for (; n < 99 && propName[n]; ++n)
        upper[n] = AsciiUpper(propName[n]);
    upper[n] = '\0';
    auto it = properties_.find(upper);
    return it == properties_.end() ? nullptr : &it->second;
}

// The stored width comes from WidthOfKind, so a width passed for a fixed kind is ignored. Callers
// use the returned reference at once, as in the `.written = false` settings.
SkinField& SkinDataObject::AddField(const std::string& fieldName, SkinFieldKind kind, void* storage,
                                    uint32_t width, uint8_t minMinor, uint8_t maxMinor)
{
    SkinField f;
    f.name = fieldName;
    f.kind = kind;
    f.storage = storage;
    f.width = WidthOfKind(kind, width);
    f.minMinor = minMinor;
    f.maxMinor = maxMinor;
    fields_.push_back(f);
    return fields_.back();
}

SkinField& SkinDataObject::AddPropertyField(const std::string& fieldName, SkinFieldKind kind,
                                            void* storage, uint32_t width, uint8_t minMinor,
                                            uint8_t maxMinor)
{
    SkinField& f = AddField(fieldName, kind, storage, width, minMinor, maxMinor);
    // The property takes the field's resolved width, so a Font property reports kSkinFontWidth and
    // not the 0 that was passed in.
    AddProperty(ValueTypeOfKind(kind), fieldName.c_str(), "", storage, f.width);
    return f;
}

// Returns the first field in registration order whose name matches without regard to case; null
// for a null name or no match.
const SkinField* SkinDataObject::FindField(const char* fieldName) const
{
    if (!fieldName)
        return nullptr;
    for (const SkinField& f : fields_)
        if (SameTextNoCase(f.name, fieldName))
            return &f;
    return nullptr;
}

// Loads the half-open range [first, last) of the field list, clipped to the number of fields. A
// field whose version range ReadsAt rejects for the stream's minor version is skipped without
// consuming any bytes.
void SkinDataObject::LoadFields(SkinMemoryStream& stream, size_t first, size_t last)
{
    const uint8_t minor = stream.Minor();
    for (size_t i = first; i < last && i < fields_.size(); ++i) {
        const SkinField& f = fields_[i];
        if (!f.ReadsAt(minor))
            continue;
        switch (f.kind) {
        case SkinFieldKind::Children:
            LoadChildren(stream);
            break;
        case SkinFieldKind::Custom:
            LoadCustom(stream, f);
            break;
        default:
            // Reads exactly f.width raw bytes into the member, then terminates any text it
            // contains.
            stream.Read(f.storage, f.width);
            TerminateTexts(f);
            break;
        }
    }
}

// Mirrors LoadFields over the same range, and also skips fields marked as not written, so such
// fields are read from old streams but never stored again.
void SkinDataObject::SaveFields(SkinMemoryStream& stream, size_t first, size_t last) const
{
    const uint8_t minor = stream.Minor();
    for (size_t i = first; i < last && i < fields_.size(); ++i) {
        const SkinField& f = fields_[i];
        if (!f.written || !f.ReadsAt(minor))
            continue;
        switch (f.kind) {
        case SkinFieldKind::Children:
            SaveChildren(stream);
            break;
        case SkinFieldKind::Custom:
            SaveCustom(stream, f);
            break;
        default:
            stream.Write(f.storage, f.width);
            break;
        }
    }
}

// AfterLoad runs only after every field has been read, so derived classes can correct values based
// on the stream's minor version.
void SkinDataObject::Load(SkinMemoryStream& stream)
{
    LoadFields(stream, 0, fields_.size());
    AfterLoad(stream.Minor());
}

void SkinDataObject::Save(SkinMemoryStream& stream) const
{
    // Writes the type id ahead of the fields. Load does not read it back: LoadChildren consumes it
    // to choose the class before calling Load.
    stream.WriteU32(type_);
    SaveFields(stream, 0, fields_.size());
}

// The stored count is read as signed, so zero or a value with the top bit set, such as 0xFFFFFFFF
// (-1), means no children and nothing beyond the count is read.
void SkinDataObject::LoadChildren(SkinMemoryStream& stream)
{
    uint32_t stored = 0;
    stream.ReadU32(stored);
    const int32_t count = int32_t(stored);
    if (count <= 0)
        return;
    if (!stream.EnterChildren())
        return;
    for (int32_t i = 0; i < count && !stream.AtEnd(); ++i) {
        uint32_t type = 0;
        stream.ReadU32(type);
        if (!IsSkinChildType(type))
            continue;  // counts as one child and reads nothing more
        // Stops the whole loop when the stream refuses one more object, and the children already
        // added are kept.
        if (!stream.CountObject())
            break;
        std::unique_ptr<SkinDataObject> child = CreateSkinDataObject(type);
        child->Load(stream);
        // A child whose name is already taken has still consumed its bytes, but AddChild rejects
        // it and the object is destroyed here.
        AddChild(std::move(child));
    }
    stream.LeaveChildren();
}

// Each child's Save writes its own type id and then its fields, which is the layout LoadChildren
// expects. Children are written in the container's iteration order.
void SkinDataObject::SaveChildren(SkinMemoryStream& stream) const
{
    stream.WriteU32(uint32_t(children_.size()));
    for (const auto& entry : children_)
        entry.second->Save(stream);
}

// Children are keyed by their NAME text, so two children with the same name cannot coexist. A null
// child or a duplicate name returns false, and that object is freed.
bool SkinDataObject::AddChild(std::unique_ptr<SkinDataObject> child)
{
    if (!child)
        return false;
    std::string key(child->name);
    if (children_.count(key))
        return false;
    children_.emplace(key, std::move(child));
    return true;
}

// Searches only direct children. A child without a CONTROLID property counts as id 0, so
// FindChild(type, 0) can match such children; the first match in iteration order wins.
SkinDataObject* SkinDataObject::FindChild(uint32_t type, int32_t controlId) const
{
    for (const auto& entry : children_) {
        SkinDataObject* child = entry.second.get();
        if (child->GetType() != type)
            continue;
        SkinProperty* id = child->FindProperty("CONTROLID");
        int32_t childId = 0;
        if (id && id->storage)
            std::memcpy(&childId, id->storage, 4);
        if (childId == controlId)
            return child;
    }
    return nullptr;
}

// Looks at direct children first and then searches each child's subtree depth-first, returning the
// first match at any depth.
SkinDataObject* SkinDataObject::FindChildByName(const char* childName) const
{
    if (!childName)
        return nullptr;
    auto it = children_.find(childName);
    if (it != children_.end())
        return it->second.get();
    for (const auto& entry : children_)
        if (SkinDataObject* found = entry.second->FindChildByName(childName))
            return found;
    return nullptr;
}

void SkinDataObject::ReleaseGdi()
{
    for (auto& entry : children_)
        entry.second->ReleaseGdi();
}

void SkinDataObject::Resolve(SkinPackage& package)
{
    for (auto& entry : children_)
        entry.second->Resolve(package);
}

// Releases the part first, so every early return leaves it empty. The key colour is 0xFF00FF with
// transparency off unless the package has application info, whose settings then take over.
void SkinDataObject::ResolvePart(SkinPackage& package, const SkinImageRef& ref, SkinResolvedPart& part)
{
    ReleasePart(part);
    SkinColor key = 0xFF00FF;
    bool transparent = false;
    if (SkinFileInfo* app = package.Application()) {
        key = app->keyColor;
        transparent = app->useTransparentColor != 0;
    }
    CSkinImage* image = package.FindImage(ref.name);
    if (!image)
        return;
    std::shared_ptr<const SkinCutPart> cut =
        package.Resources().CutPart(ref.name, *image, ref.source, transparent, key);
    if (!cut)
        return;
    // The region is optional and stays null when the cut has none.
    part.region = cut->region ? cut->region->Get() : nullptr;
    part.width = cut->bitmap->GetWidth();
    part.height = cut->bitmap->GetHeight();
    // The painters draw the cut; they do not change it.
    part.bitmap = std::shared_ptr<CSkinImage>(cut, cut->bitmap.get());
}

// Clears all of the part's state so that a released part and a part that failed to resolve look
// the same.
void SkinDataObject::ReleasePart(SkinResolvedPart& part)
{
    part.region = nullptr;
    part.bitmap.reset();
    part.width = part.height = part.reserved = 0;
}

// ---------------------------------------------------------------------------
// SkinPartsData

SkinPartsData::SkinPartsData(uint32_t type)
    : SkinDataObject(type),
      captionFont(MakeSkinFont("Arial", -12, 400)),
      captionValue(0),
      captionValue2(0),
      activeColor(0xFF0000),
      inactiveColor(0x727200),
      thirdColor(0xFFFFFF),
      captionEffect(MakeDefaultTextEffect()),
      activeIconic(MakeEmptyLayoutImage()),
      inactiveIconic(MakeEmptyLayoutImage())
{
    // Default frame of nine rectangles making up a 276 by 160 window, with the client area at (10,
    // 30, 266, 148).
    static const SkinRect kFrame[kPartCount] = {
        {0, 0, 86, 30},    {86, 0, 173, 30},    {173, 0, 276, 30},
        {0, 30, 10, 148},  {10, 30, 266, 148},  {266, 30, 276, 148},
        {0, 148, 10, 160}, {10, 148, 266, 160}, {266, 148, 276, 160},
    };
    for (int i = 0; i < 18; ++i)
        partImages[i] = MakeEmptyImageRef();
    for (int i = 0; i < kPartCount; ++i)
        partRects[i] = kFrame[i];
    // Fields 0 to 8 are ACTIVE and 9 to 17 are INACTIVE, both named by i % 9; for example, i = 13
    // gives "INACTIVE.CLIENT".
    for (int i = 0; i < 18; ++i)
        AddField(std::string(i < 9 ? "ACTIVE." : "INACTIVE.") + kPartFieldNames[i % 9],
                 SkinFieldKind::ImageRef, &partImages[i]);
    for (int i = 0; i < kPartCount; ++i)
        AddField(std::string("RECT.") + kPartFieldNames[i], SkinFieldKind::Rect, &partRects[i]);
    AddField("CAPTION.FONT", SkinFieldKind::Font, &captionFont);
    AddField("CAPTION.VALUE", SkinFieldKind::UInt, &captionValue);
    AddField("CAPTION.VALUE2", SkinFieldKind::UInt, &captionValue2);
    AddField("ACTIVECOLOR", SkinFieldKind::Color, &activeColor);
    AddField("INACTIVECOLOR", SkinFieldKind::Color, &inactiveColor);
    AddField("THIRDCOLOR", SkinFieldKind::Color, &thirdColor);
    AddField("CAPTION.TEXTEFFECT", SkinFieldKind::TextEffect, &captionEffect, 0, 3);
    AddField("ICONIC.ACTIVE", SkinFieldKind::LayoutImage, &activeIconic, 0, 13);
    AddField("ICONIC.INACTIVE", SkinFieldKind::LayoutImage, &inactiveIconic, 0, 13);
}

SkinPartsData::~SkinPartsData() = default;

// A text effect read from a stream with minor version 3 to 8 is discarded and replaced by the
// default.
void SkinPartsData::AfterLoad(uint8_t minor)
{
    if (minor >= 3 && minor <= 8)
        captionEffect = MakeDefaultTextEffect();
}

// Resizes the frame so that the client area becomes newRect's size, moving the right and bottom
// edges of the outer parts by the same amounts. With the default frame and a 300 by 100 rectangle,
// dx = 44 and dy = -18: the client becomes (10, 30, 310, 130) and the bottom-right part becomes
// (310, 130, 320, 142).
void SkinPartsData::SetRect(const SkinRect& newRect)
{
    SkinRect& client = partRects[kPartClient];
    // The differences are computed in 64 bits and each edge is clamped back to the int32 range, so
    // extreme sizes saturate instead of wrapping.
    const int64_t dx = int64_t(newRect.Width()) - client.Width();
    const int64_t dy = int64_t(newRect.Height()) - client.Height();
    auto shift = [](int32_t& edge, int64_t by) { edge = ClampToInt32(edge + by); };
    client.right = ClampToInt32(int64_t(client.left) + newRect.Width());
    client.bottom = ClampToInt32(int64_t(client.top) + newRect.Height());
    for (int i : {kPartMiddleTop, kPartTopRight, kPartMiddleRight, kPartBottomMiddle, kPartBottomRight})
        shift(partRects[i].right, dx);
    for (int i : {kPartTopRight, kPartMiddleRight, kPartBottomRight})
        shift(partRects[i].left, dx);
    for (int i : {kPartMiddleLeft, kPartMiddleRight})
        shift(partRects[i].bottom, dy);
    for (int i : {kPartBottomLeft, kPartBottomMiddle, kPartBottomRight}) {
        shift(partRects[i].top, dy);
        shift(partRects[i].bottom, dy);
    }
}

// The overall size is taken from the bottom-right part's far corner, so it is only correct when
// that part stays outermost.
SkinRect SkinPartsData::GetSizeRect() const
{
    return MakeSkinRect(0, 0, partRects[kPartBottomRight].right, partRects[kPartBottomRight].bottom);
}

// Drops this object's cut bitmaps before asking the children to release theirs.
void SkinPartsData::ReleaseGdi()
{
    for (SkinResolvedPart& part : resolved_)
        ReleasePart(part);
    SkinDataObject::ReleaseGdi();
}

// Resolves all 18 part images, active and inactive, into resolved_ at the same indices; an image
// that cannot be found leaves its slot empty.
void SkinPartsData::Resolve(SkinPackage& package)
{
    for (SkinResolvedPart& part : resolved_)
        ReleasePart(part);
    for (int i = 0; i < 18; ++i)
        ResolvePart(package, partImages[i], resolved_[i]);
    SkinDataObject::Resolve(package);
}

// ---------------------------------------------------------------------------
// SkinElementData

SkinElementData::SkinElementData(uint32_t type)
    : SkinDataObject(type),
      image(MakeEmptyImageRef()),
      elementValue(0),
      commandId(1000),
      visibility(0)
{
    // Sets a different default rectangle for elements than the base 60 by 30.
    rect = MakeSkinRect(1, 1, 21, 21);
    std::memset(elementText, 0, sizeof elementText);
    AddField("IMAGE", SkinFieldKind::ImageRef, &image);
    // Streams before 1.8 kept the element's rectangle here.
    AddField("OLDRECT", SkinFieldKind::Rect, &rect, 0, 0, 7).written = false;
    // Fields declared without a version range are read and written for every minor version.
    AddField("ELEMENTVALUE", SkinFieldKind::UInt, &elementValue);
    AddField("COMMANDID", SkinFieldKind::UInt, &commandId);
    AddField("VISIBILITY", SkinFieldKind::UInt, &visibility, 0, 11);
    AddField("ELEMENTTEXT", SkinFieldKind::String, elementText, sizeof elementText, 11);
}

// ---------------------------------------------------------------------------
// SkinControlData

SkinControlData::SkinControlData(uint32_t type, const char* controlImage)
    : SkinDataObject(type),
      font(MakeSkinFont("MS Sans Serif", -12, 400)),
      background(MakeEmptyLayoutImage()),
      controlId(0),
      controlValue(0),
      autoSkinFont(0)
{
    // The font is also exposed as the "FONT" property, so code that looks up properties by name
    // can read or change it in place.
    AddPropertyField("FONT", SkinFieldKind::Font, &font);
    // With a name, the background becomes a property under that name; without one, it is stored as
    // a plain "CONTROLIMAGE" field with no property. The stream position is the same in both
    // cases.
    if (controlImage)
        AddPropertyField(controlImage, SkinFieldKind::LayoutImage, &background);
    else
        AddField("CONTROLIMAGE", SkinFieldKind::LayoutImage, &background);
    // Streams 1.4 to 1.7 kept a rectangle here that is no longer used.
    AddField("OLDRECT", SkinFieldKind::Rect, &oldRect_, 0, 4, 7).written = false;
    AddPropertyField("CONTROLID", SkinFieldKind::Int, &controlId, 0, 6);
    AddField("CONTROLVALUE", SkinFieldKind::UInt, &controlValue, 0, 8);
    AddPropertyField("AUTOSKINFONT", SkinFieldKind::Bool, &autoSkinFont, 0, 10);
    // Marks the end of the control fields so that derived classes can load or save their own
    // fields separately.
    controlFieldEnd_ = Fields().size();
}

SkinControlData::~SkinControlData() = default;

// For minor versions 4 to 7, the RECT field (from version 8) was not read, so the rectangle is set
// back to 60 by 30. A control id read from a version 6 stream is discarded.
void SkinControlData::AfterLoad(uint8_t minor)
{
    if (minor >= 4 && minor <= 7)
        rect = MakeSkinRect(0, 0, 60, 30);
    if (minor == 6)
        controlId = 0;
}

void SkinControlData::ReleaseGdi()
{
    SkinDataObject::ReleaseGdi();
    font_.reset();
}

// Children are resolved first, then the control's font is fetched from the package's shared
// resources by its LOGFONT data, and it is held until ReleaseGdi.
void SkinControlData::Resolve(SkinPackage& package)
{
    SkinDataObject::Resolve(package);
    font_ = package.Resources().Font(font.logFont);
}
