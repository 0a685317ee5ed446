#include "editor/CSharedBitmaps.h"

#include "gui/drawing/CBitmap.h"

#include <map>
#include <mutex>

namespace Ambri {
namespace {

struct SharedBitmapTable {
    std::mutex lock;
    std::map<CBitmap* const*, int> users;
};

SharedBitmapTable& table()
{
    static SharedBitmapTable instance;
    return instance;
}

} // namespace

CBitmap* CSharedBitmaps::acquire(CBitmap** global, const char* name)
{
    SharedBitmapTable& t = table();
    std::lock_guard<std::mutex> hold(t.lock);
    int& count = t.users[global];
    if (!*global || count == 0) {
        // A global filled outside the table is not ours to release.
        *global = new CBitmap(name, false);
        count = 0;
    }
    ++count;
    return *global;
}

void CSharedBitmaps::release(CBitmap** global)
{
    if (!global)
        return;
    CBitmap* last = nullptr;
    {
        SharedBitmapTable& t = table();
        std::lock_guard<std::mutex> hold(t.lock);
        auto it = t.users.find(global);
        if (it == t.users.end() || it->second <= 0 || !*global)
            return;
        if (--it->second > 0)
            return;
        last = *global;
        *global = nullptr;
        t.users.erase(it);
    }
    // Nobody reaches the bitmap through the global any more; views holding it keep their references.
    last->forget();
}

int CSharedBitmaps::users(CBitmap* const* global)
{
    SharedBitmapTable& t = table();
    std::lock_guard<std::mutex> hold(t.lock);
    auto it = t.users.find(global);
    return it != t.users.end() && global && *global ? it->second : 0;
}

} // namespace Ambri
