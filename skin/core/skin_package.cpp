/*
 * Loads a skin stream into three name-keyed maps of top-level objects, images and sounds, answers
 * lookups by name and by type, and writes the maps back out as a stream. Read unpacks a stored
 * resource; it and ReadStream then run ReadUnlocked under the recursive lock. ReadUnlocked checks
 * the header, loads the counted top-level objects and then the image and sound sections, and ends
 * with ResolveAll, which builds GDI objects and image parts within the resource pool's budgets.
 * Every failure goes through Fail, which empties the package and records the error, so a read
 * leaves the package either loaded or empty. StoreObject keeps the per-type name index, the colour
 * table pointer and the cached Application object in step with the object map.
 */
#include "skin/core/skin_package.h"

#include <cstring>

#include "skin/core/skin_data_classes.h"
#include "skin/core/skin_image.h"

namespace {

// Byte layout of the header: the magic fills the first 19 bytes, the major and minor versions sit
// at 20 and 21, and the top-level object count is a 4-byte value at 176. That count is copied raw,
// so it is read and written in the host's byte order.
constexpr uint32_t kMagicLength = 19;
constexpr uint32_t kMajorOffset = 20;
constexpr uint32_t kMinorOffset = 21;
constexpr uint32_t kCountOffset = 176;

// Maps the pool's state after resolution to a package error. Any state other than the two budget
// overruns counts as success.
int BudgetError(SkinResourcePool::State state)
{
    switch (state) {
    case SkinResourcePool::kPixelsExceeded: return kSkinPackageTooManyPixels;
    case SkinResourcePool::kGdiObjectsExceeded: return kSkinPackageTooManyGdiObjects;
    default: return kSkinPackageOk;
    }
}

}  // namespace

// Each text is a clause written to follow a subject that names the skin. An unrecognised code gets
// a generic text rather than null.
const char* SkinPackageErrorText(int error)
{
    switch (error) {
    case kSkinPackageOk: return "";
    case kSkinPackageBadPacking: return "it does not unpack";
    case kSkinPackageShort: return "it is shorter than its header";
    case kSkinPackageBadHeader: return "its header is not that of a skin of a version read here";
    case kSkinPackageMalformed: return "its objects nest too deep or are too many";
    case kSkinPackageTooManyPixels: return "its images and parts hold more pixels than a skin may";
    case kSkinPackageTooManyGdiObjects: return "it needs more GDI objects (fonts, regions) than a skin may";
    default: return "unknown error";
    }
}

SkinPackage::SkinPackage() = default;

// Clearing also resets the process-wide stream version to the newest one.
SkinPackage::~SkinPackage()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    ClearUnlocked();
}

// Returns 0 so callers can write return Fail(...). The clear comes first because ClearUnlocked
// leaves lastError_ as it is.
int SkinPackage::Fail(int error)
{
    ClearUnlocked();
    lastError_ = error;
    return 0;
}

// The packed source is unpacked into a fresh growable stream, and ReadUnlocked parses that copy
// from its start.
int SkinPackage::Read(SkinMemoryStream& source)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    ClearUnlocked();
    lastError_ = kSkinPackageOk;
    SkinMemoryStream stream(SkinMemoryStream::kDefaultGrowth);
    if (!stream.FillFromCompressed(source))
        return Fail(kSkinPackageBadPacking);
    return ReadUnlocked(stream);
}

int SkinPackage::ReadStream(SkinMemoryStream& stream)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    ClearUnlocked();
    lastError_ = kSkinPackageOk;
    return ReadUnlocked(stream);
}

int SkinPackage::ReadUnlocked(SkinMemoryStream& stream)
{
    // Parsing always starts at offset 0, whatever the stream's current position.
    stream.Rewind();
    if (stream.Read(header_, kHeaderSize) < kHeaderSize)
        return Fail(kSkinPackageShort);
    // Only major version 1 is read, with any minor version up to 16. For example, 1.12 passes,
    // while 1.17 or 2.0 fail with kSkinPackageBadHeader.
    const uint8_t major = header_[kMajorOffset];
    const uint8_t minor = header_[kMinorOffset];
    if (std::memcmp(header_, kMagic, kMagicLength) != 0 || major != kMajorVersion ||
        minor > kMinorVersion)
        return Fail(kSkinPackageBadHeader);
    // Both the process-wide version and the stream's own version are set before any object Load,
    // because object bodies read fields gated by version.
    SetSkinStreamVersion(major, minor);
    stream.SetVersion(major, minor);
    major_ = major;
    minor_ = minor;

    // The loop ends after the counted number of type ids or at the end of the stream, whichever
    // comes first. An unknown id uses up one count but has no body.
    uint32_t objectCount = 0;
    std::memcpy(&objectCount, header_ + kCountOffset, 4);
    for (uint32_t i = 0; i < objectCount && !stream.AtEnd(); ++i) {
        uint32_t type = 0;
        stream.ReadU32(type);
        if (!IsSkinTopLevelType(type))
            continue;  // counts as one object; the next u32 is the next type id
        // When the stream refuses to count another object, the top-level loop stops. The IsBroken
        // check after the sections then decides whether the read fails.
        if (!stream.CountObject())
            break;
        std::unique_ptr<SkinDataObject> object = CreateSkinDataObject(type);
        object->Load(stream);
        // A later object with the same name replaces an earlier one.
        StoreObject(std::move(object));
    }

    // Two sections follow the top-level objects: images, then sounds. Each is a u32 count followed
    // by entries. Every entry starts with a u32 type id that is read and ignored, because the
    // section already fixes the type.
    ObjectMap* sections[2] = {&images_, &sounds_};
    const uint32_t sectionTypes[2] = {kSkinImage, kSkinVoice};
    uint64_t imageBytes = 0;  // decoded so far: a skin past its budget stops here
    for (int s = 0; s < 2; ++s) {
        uint32_t stored = 0;
        stream.ReadU32(stored);
        // The count is taken as signed, so a stored value of 0x80000000 or more gives a negative
        // count and an empty section.
        const int32_t count = int32_t(stored);
        for (int32_t i = 0; i < count && !stream.AtEnd(); ++i) {
            uint32_t skipped = 0;
            stream.ReadU32(skipped);
            if (!stream.CountObject())
                break;
            std::unique_ptr<SkinDataObject> object = CreateSkinDataObject(sectionTypes[s]);
            object->Load(stream);
            // Only the image section is charged. Image sizes are summed as they decode, and the
            // read fails as soon as the sum passes the pool's pixel-byte limit, before later
            // images are decoded.
            if (s == 0)
                if (const CSkinImage* image = static_cast<SkinImageObject*>(object.get())->GetImage()) {
                    imageBytes += image->GetSize();
                    if (imageBytes > SkinResourcePool::kMaxPixelBytes)
                        return Fail(kSkinPackageTooManyPixels);
                }
            // A duplicate name within a section overwrites the earlier entry.
            std::string key(object->GetName());
            (*sections[s])[key] = std::move(object);
        }
    }

    // Checked only after every section, so a stream that broke part-way still fails as malformed.
    if (stream.IsBroken())
        return Fail(kSkinPackageMalformed);
    // Resolution runs last, once every object and image that a Resolve may refer to is present.
    if (const int error = ResolveAll())
        return Fail(error);
    return 1;
}

// The cached Application object is forgotten first, because the set of objects is about to change.
void SkinPackage::StoreObject(std::unique_ptr<SkinDataObject> object)
{
    ForgetApplication();
    std::string key(object->GetName());
    // The name is added under the new object's type. When it replaces an object of a different
    // type, the name is erased from that old type, so each name is listed only under the type of
    // the object that holds it.
    namesByType_[object->GetType()].insert(key);
    auto it = objects_.find(key);
    if (it != objects_.end()) {
        // The later object wins; the colour table must not point at the
        // one it replaces, nor its type's names at its name.
        if (colorTable_ == dynamic_cast<SkinSysColorTable*>(it->second.get()))
            colorTable_ = nullptr;
        if (it->second->GetType() != object->GetType())
            namesByType_[it->second->GetType()].erase(key);
        it->second = std::move(object);
    } else {
        it = objects_.emplace(key, std::move(object)).first;
    }
    // The colour table is tracked whether the object was newly inserted or replaced an entry, so
    // colorTable_ points at the last table stored.
    if (auto* table = dynamic_cast<SkinSysColorTable*>(it->second.get()))
        colorTable_ = table;
}

// Takes the recursive lock even when ReadUnlocked, which already holds it, is the caller.
int SkinPackage::ResolveAll()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    ForgetApplication();  // children may have come since
    // Every object drops its GDI resources and the pool is emptied, so a repeated call starts from
    // nothing instead of charging twice.
    for (auto& entry : objects_)
        entry.second->ReleaseGdi();
    resources_.Clear();
    // Decoded images are charged before any object resolves, so the budget that objects meet
    // already includes them.
    for (auto& entry : images_)
        if (const CSkinImage* image = static_cast<SkinImageObject*>(entry.second.get())->GetImage())
            resources_.ChargeImage(image->GetSize());
    // Objects resolve in name order. Once a budget is passed, the remaining objects are skipped.
    for (auto& entry : objects_) {
        if (resources_.Exceeded())
            break;
        entry.second->Resolve(*this);
    }
    const int error = BudgetError(resources_.GetState());
    // On an overrun every object releases what it made, leaving all of them unresolved rather than
    // some.
    if (error)
        for (auto& entry : objects_)
            entry.second->ReleaseGdi();
    return error;
}

// A null name returns null before the lock is taken. An image entry with no decoded bitmap also
// yields null.
CSkinImage* SkinPackage::FindImage(const char* name)
{
    if (!name)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto it = images_.find(name);
    if (it == images_.end())
        return nullptr;
    return static_cast<SkinImageObject*>(it->second.get())->GetImage();
}

// Lookup order is: an exact top-level name, then the children of each top-level object in name
// order, then images, then sounds. The first hit wins, so a child with an image's name shadows
// that image.
SkinDataObject* SkinPackage::FindObjectUnlocked(const char* name)
{
    if (!name)
        return nullptr;
    auto it = objects_.find(name);
    if (it != objects_.end())
        return it->second.get();
    for (auto& entry : objects_)
        if (SkinDataObject* child = entry.second->FindChildByName(name))
            return child;
    it = images_.find(name);
    if (it != images_.end())
        return it->second.get();
    it = sounds_.find(name);
    if (it != sounds_.end())
        return it->second.get();
    return nullptr;
}

SkinDataObject* SkinPackage::FindObject(const char* name)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return FindObjectUnlocked(name);
}

// Control bar requests are served with the toolbar type. An object named after the type is tried
// first; failing that, the alphabetically first name recorded for the type is used.
SkinDataObject* SkinPackage::FindObjectByType(uint32_t type)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (type == kSkinControlBar)
        type = kSkinToolBar;
    if (const char* typeName = ::GetSkinTypeName(type))
        if (SkinDataObject* found = FindObjectUnlocked(typeName))
            return found;
    auto names = namesByType_.find(type);
    if (names == namesByType_.end() || names->second.empty())
        return nullptr;
    // The find is not checked, because StoreObject and ClearUnlocked add and remove names in
    // namesByType_ and objects_ together.
    return objects_.find(*names->second.begin())->second.get();
}

// The result is cached until ForgetApplication clears applicationKnown_, and a null result is
// cached too. The dynamic_cast yields null when the object found for the type is not a
// SkinFileInfo.
SkinFileInfo* SkinPackage::Application()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!applicationKnown_) {
        application_ = dynamic_cast<SkinFileInfo*>(FindObjectByType(kSkinApplication));
        applicationKnown_ = true;
    }
    return application_;
}

// Leaves lastError_ untouched; Fail and the read entry points set it.
void SkinPackage::ClearUnlocked()
{
    objects_.clear();
    namesByType_.clear();
    ForgetApplication();
    images_.clear();
    sounds_.clear();
    resources_.Clear();
    colorTable_ = nullptr;
    major_ = kMajorVersion;
    minor_ = kMinorVersion;
    SetSkinStreamVersion(kMajorVersion, kMinorVersion);
}

void SkinPackage::Clear()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    ClearUnlocked();
}

// Unlike StoreObject during a read, this refuses a name already present instead of replacing it.
bool SkinPackage::AddObject(std::unique_ptr<SkinDataObject> object)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!object || !IsSkinTopLevelType(object->GetType()) || objects_.count(object->GetName()))
        return false;
    StoreObject(std::move(object));
    return true;
}

// The resource pool is not charged here; ResolveAll charges images when it runs.
bool SkinPackage::AddImage(std::unique_ptr<SkinImageObject> image)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!image || images_.count(image->GetName()))
        return false;
    std::string key(image->GetName());
    images_.emplace(key, std::move(image));
    return true;
}

bool SkinPackage::AddSound(std::unique_ptr<SkinDataObject> sound)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!sound || sound->GetType() != kSkinVoice || sounds_.count(sound->GetName()))
        return false;
    std::string key(sound->GetName());
    sounds_.emplace(key, std::move(sound));
    return true;
}

// Sections go out in the order ReadUnlocked reads them. The header bytes outside the magic, the
// versions and the count stay zero.
void SkinPackage::Write(SkinMemoryStream& out, uint8_t minor) const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    uint8_t header[kHeaderSize] = {};
    std::memcpy(header, kMagic, kMagicLength);
    header[kMajorOffset] = kMajorVersion;
    header[kMinorOffset] = minor;
    out.SetVersion(kMajorVersion, minor);  // the body writers follow its gates
    const uint32_t count = uint32_t(objects_.size());
    std::memcpy(header + kCountOffset, &count, 4);
    out.Write(header, kHeaderSize);
    for (const auto& entry : objects_)
        entry.second->Save(out);
    out.WriteU32(uint32_t(images_.size()));
    for (const auto& entry : images_)
        entry.second->Save(out);
    out.WriteU32(uint32_t(sounds_.size()));
    for (const auto& entry : sounds_)
        entry.second->Save(out);
}
