/*
 * Keeps owned copies of plug-in descriptions in a heap array of pointers that grows five slots at
 * a time. Copying the list copies every description, and destruction frees each description and
 * then the array.
 */
#include "framework/ZentilPluginList.h"

namespace Zentil {

ZentilPluginList::ZentilPluginList()
    : descriptions_(new ZentilFX_Description*[kGrowth]()), capacity_(kGrowth)
{
}

ZentilPluginList::~ZentilPluginList()
{
    release();
}

ZentilPluginList::ZentilPluginList(const ZentilPluginList& other)
{
    copyFrom(other);
}

ZentilPluginList& ZentilPluginList::operator=(const ZentilPluginList& other)
{
    if (this != &other) {
        // The old descriptions are freed before copying, which the self check above keeps from
        // freeing the source.
        release();
        copyFrom(other);
    }
    return *this;
}

void ZentilPluginList::release()
{
    for (int i = 0; i < count_; ++i)
        delete descriptions_[i];
    delete[] descriptions_;
    descriptions_ = nullptr;
    count_ = 0;
    capacity_ = 0;
}

void ZentilPluginList::copyFrom(const ZentilPluginList& other)
{
    capacity_ = other.capacity_ > 0 ? other.capacity_ : kGrowth;
    descriptions_ = new ZentilFX_Description*[capacity_]();
    count_ = 0;
    for (int i = 0; i < other.count_; ++i)
        descriptions_[count_++] = new ZentilFX_Description(*other.descriptions_[i]);
}

void ZentilPluginList::push_back(ZentilFX_Description& description)
{
    if (count_ >= capacity_) {
        // The sixth push on a five-slot list grows it to ten. Only the pointers move, so
        // references obtained from operator[] stay valid.
        const int grown = capacity_ + kGrowth;
        auto** fresh = new ZentilFX_Description*[grown]();
        for (int i = 0; i < count_; ++i)
            fresh[i] = descriptions_[i];
        delete[] descriptions_;
        descriptions_ = fresh;
        capacity_ = grown;
    }
    descriptions_[count_++] = new ZentilFX_Description(description);
}

} // namespace Zentil
