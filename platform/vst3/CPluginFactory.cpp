/*
 * Serves the class registry to hosts. registerClass appends records with their creation functions.
 * The info calls copy a stored PClassInfo2 out as the narrower, same or UTF-16 record the host
 * asked for. createInstance finds a class by its id, builds it and hands it out under the
 * requested interface. The factory starts with one reference and deletes itself when release
 * brings the count to zero, so it must be allocated with new.
 */
#include "platform/vst3/CPluginFactory.h"

#include "platform/vst3/Vst3Text.h"

#include <cstring>

namespace Steinberg {

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : info_(info) {}

CPluginFactory::~CPluginFactory() = default;

bool CPluginFactory::registerClass(const PClassInfo2& info, CreateFunction create, void* context)
{
    if (!create)
        return false;
    // Duplicate ids are accepted; createInstance uses the first entry whose cid matches.
    classes_.push_back(Entry{info, create, context});
    return true;
}

tresult CPluginFactory::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (vst3Offer<IPluginFactory3>(iid, obj, this) || vst3Offer<IPluginFactory2>(iid, obj, this) ||
        vst3Offer<IPluginFactory>(iid, obj, this) || vst3Offer<FUnknown>(iid, obj, static_cast<IPluginFactory*>(this)))
        return kResultOk;
    *obj = nullptr;
    return kNoInterface;
}

uint32 CPluginFactory::addRef()
{
    return ++refs_;
}

uint32 CPluginFactory::release()
{
    // The decremented value is kept in a local because no member may be read after delete this.
    const uint32 left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

const CPluginFactory::Entry* CPluginFactory::entry(int32 index) const
{
    if (index < 0 || static_cast<size_t>(index) >= classes_.size())
        return nullptr;
    return &classes_[static_cast<size_t>(index)];
}

tresult CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (!info)
        return kInvalidArgument;
    *info = info_;
    return kResultOk;
}

int32 CPluginFactory::countClasses()
{
    return static_cast<int32>(classes_.size());
}

tresult CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
    // A null record and an index outside 0 to count - 1 both give kInvalidArgument.
    const Entry* e = entry(index);
    if (!info)
        return kInvalidArgument;
    if (!e)
        return kInvalidArgument;
    // Only the fields PClassInfo shares with PClassInfo2 are copied.
    std::memcpy(info->cid, e->info.cid, sizeof(TUID));
    info->cardinality = e->info.cardinality;
    std::memcpy(info->category, e->info.category, sizeof(info->category));
    std::memcpy(info->name, e->info.name, sizeof(info->name));
    return kResultOk;
}

tresult CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    const Entry* e = entry(index);
    if (!info || !e)
        return kInvalidArgument;
    *info = e->info;
    return kResultOk;
}

tresult CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    const Entry* e = entry(index);
    if (!info || !e)
        return kInvalidArgument;
    // Zeroing first leaves every field not copied below at zero.
    std::memset(info, 0, sizeof(*info));
    std::memcpy(info->cid, e->info.cid, sizeof(TUID));
    info->cardinality = e->info.cardinality;
    std::memcpy(info->category, e->info.category, sizeof(info->category));
    // The 8-bit fields are terminated within their size; copy through bounded strings.
    char text[129];
    // text is zeroed and receives at most 128 bytes, so text[128] stays zero. A source field
    // filled to its end without a terminator still reads as a terminated string: a full 64-byte
    // name becomes 64 characters followed by zeros.
    auto wide = [&text](char16* field, size_t size, const char* src, size_t srcSize) {
        std::memset(text, 0, sizeof(text));
        std::memcpy(text, src, srcSize < sizeof(text) - 1 ? srcSize : sizeof(text) - 1);
        vst3CopyUtf16(field, size, text);
    };
    wide(info->name, 64, e->info.name, sizeof(e->info.name));
    info->classFlags = e->info.classFlags;
    std::memcpy(info->subCategories, e->info.subCategories, sizeof(info->subCategories));
    wide(info->vendor, 64, e->info.vendor, sizeof(e->info.vendor));
    wide(info->version, 64, e->info.version, sizeof(e->info.version));
    wide(info->sdkVersion, 64, e->info.sdkVersion, sizeof(e->info.sdkVersion));
    return kResultOk;
}

tresult CPluginFactory::setHostContext(FUnknown*)
{
    return kResultOk;
}

tresult CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !iid)
        return kInvalidArgument;
    for (const Entry& e : classes_) {
        if (std::memcmp(e.info.cid, cid, sizeof(TUID)) != 0)
            continue;
        FUnknown* instance = e.create(e.context);
        if (!instance)
            return kOutOfMemory;
        // create gives one reference and a successful query adds one. Releasing the creation
        // reference leaves the caller holding exactly one, and on failure drops the reference
        // create gave.
        const tresult result = instance->queryInterface(iid, obj);
        instance->release();
        if (result != kResultOk)
            *obj = nullptr;
        return result;
    }
    // No registered class has this cid.
    return kNoInterface;
}

} // namespace Steinberg
