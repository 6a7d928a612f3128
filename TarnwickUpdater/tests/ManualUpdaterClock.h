#pragma once

#include "Foundation/UpdaterClock.h"

#include <QList>

#include <memory>

namespace tarnwick::updater::testing {

// A clock the test moves: ticks run in due order inside advance().
class ManualUpdaterClock : public UpdaterClock {
public:
    std::chrono::system_clock::time_point now() const override { return m_now; }

    std::unique_ptr<RepeatingTimer> repeat(std::chrono::milliseconds interval, std::function<void()> tick) override
    {
        auto entry = std::make_shared<Entry>(Entry{interval, m_now + interval, std::move(tick), true});
        m_entries.append(entry);
        return std::make_unique<Handle>(entry);
    }

    void advance(std::chrono::milliseconds duration)
    {
        const auto target = m_now + duration;
        while (std::shared_ptr<Entry> next = nextDue(target)) {
            m_now = next->due;
            next->due += next->interval;
            const std::function<void()> tick = next->tick;
            tick();
        }
        m_now = target;
    }

    int liveTimers() const
    {
        int live = 0;
        for (const auto& entry : m_entries)
            live += entry->alive ? 1 : 0;
        return live;
    }

private:
    struct Entry {
        std::chrono::milliseconds interval;
        std::chrono::system_clock::time_point due;
        std::function<void()> tick;
        bool alive;
    };
    struct Handle : RepeatingTimer {
        explicit Handle(std::shared_ptr<Entry> entry)
            : entry(std::move(entry))
        {
        }
        ~Handle() override { entry->alive = false; }
        std::shared_ptr<Entry> entry;
    };

    std::shared_ptr<Entry> nextDue(std::chrono::system_clock::time_point target) const
    {
        std::shared_ptr<Entry> next;
        for (const auto& entry : m_entries)
            if (entry->alive && entry->due <= target && (!next || entry->due < next->due))
                next = entry;
        return next;
    }

    std::chrono::system_clock::time_point m_now{std::chrono::hours(24 * 365 * 50)};
    QList<std::shared_ptr<Entry>> m_entries;
};

} // namespace tarnwick::updater::testing
