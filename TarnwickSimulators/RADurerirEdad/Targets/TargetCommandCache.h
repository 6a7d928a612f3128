#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

namespace radureriredad {

// One command object of each type per target, built the first time it is
// asked for and kept for the target's life. The builder runs under the
// cache's lock, so callers asking at once share one object; a builder must
// therefore not use this cache itself.
class TargetCommandCache {
public:
    template<class T>
    std::shared_ptr<T> resolve(const std::function<std::shared_ptr<T>()>& build)
    {
        std::scoped_lock lock(m_mutex);
        const auto found = m_slots.find(std::type_index(typeid(T)));
        if (found != m_slots.end())
            return std::static_pointer_cast<T>(found->second);
        std::shared_ptr<T> built = build();
        m_slots[std::type_index(typeid(T))] = built;
        return built;
    }

    // Replaces whatever was kept for the type.
    template<class T>
    void registerValue(std::shared_ptr<T> value)
    {
        std::scoped_lock lock(m_mutex);
        m_slots[std::type_index(typeid(T))] = std::move(value);
    }

private:
    std::mutex m_mutex;
    std::map<std::type_index, std::shared_ptr<void>> m_slots;
};

} // namespace radureriredad
