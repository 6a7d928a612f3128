#pragma once

#include "Core/Application/DeferredWork.h"

#include <QObject>

#include <chrono>
#include <functional>

namespace vosk {

// The one pending reveal of projects added while something covered the
// sidebar's list. It waits a moment so that the cover is gone first; a new
// start replaces the waiting one, and nothing runs once its owner is gone.
// Main thread.
class AddedProjectsReveal final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds delay{350};

    explicit AddedProjectsReveal(DeferredWork::Schedule schedule = {}, QObject* parent = nullptr);

    // Cancels the waiting reveal, if any, and waits to run this one.
    void start(std::function<void()> reveal);
    void cancel();
    bool isPending() const { return m_isPending; }

private:
    DeferredWork::Schedule m_schedule;
    quint64 m_generation = 0;
    bool m_isPending = false;
};

} // namespace vosk
