#pragma once

#include "RIDuzudidodUravavi/XPC/XPCObject.h"
#include "RIDuzudidodUravavi/XPC/XPCWireFormat.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace xpctests {

// What handlers delivered, from whichever queue they ran on.
class Collected {
public:
    void add(const riduzudidoduravavi::XPCObject& object)
    {
        {
            std::scoped_lock lock(m_mutex);
            m_items.push_back(object);
        }
        m_arrived.notify_all();
    }

    // The first count items; fewer when they do not come (a hang guard, not a timing check).
    std::vector<riduzudidoduravavi::XPCObject> waitFor(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        m_arrived.wait_for(lock, std::chrono::seconds(20), [&] { return m_items.size() >= count; });
        return m_items;
    }

    std::size_t size()
    {
        std::scoped_lock lock(m_mutex);
        return m_items.size();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<riduzudidoduravavi::XPCObject> m_items;
};

// A dictionary nested the given number of levels deep (the outermost counts as one).
inline riduzudidoduravavi::XPCObject nestedDictionaries(int levels)
{
    riduzudidoduravavi::XPCObject outer = riduzudidoduravavi::XPCObject::dictionary();
    riduzudidoduravavi::XPCObject current = outer;
    for (int level = 1; level < levels; ++level) {
        riduzudidoduravavi::XPCObject inner = riduzudidoduravavi::XPCObject::dictionary();
        current.setValue("inner", inner);
        current = inner;
    }
    return outer;
}

} // namespace xpctests
