#include "RADurerirEdad/CrashLogs/CrashLogAnnouncements.h"

#include <map>
#include <mutex>

namespace radureriredad::CrashLogAnnouncements {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<Token, Observer> observers;
    Token nextToken = 1;
};

Registry& registry()
{
    static Registry shared;
    return shared;
}

} // namespace

Token observe(Observer observer)
{
    Registry& shared = registry();
    std::scoped_lock lock(shared.mutex);
    const Token token = shared.nextToken++;
    shared.observers.emplace(token, std::move(observer));
    return token;
}

void unobserve(Token token)
{
    Registry& shared = registry();
    std::scoped_lock lock(shared.mutex);
    shared.observers.erase(token);
}

void announce(const CrashLogInfo& info)
{
    std::map<Token, Observer> observers;
    {
        Registry& shared = registry();
        std::scoped_lock lock(shared.mutex);
        observers = shared.observers;
    }
    for (const auto& [token, observer] : observers)
        observer(info);
}

} // namespace radureriredad::CrashLogAnnouncements
