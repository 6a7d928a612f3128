#pragma once

#include <QObject>

#include <chrono>
#include <vector>

class QParallelAnimationGroup;

namespace vosk {

class EntranceSlot;

// The sheet's entrance: each element fades in and rises 14 points into
// place on a spring, each a little after the one above it, so the list
// reads in from the top. Under reduced motion the elements only fade.
class WhatsNewEntrance final : public QObject {
    Q_OBJECT

public:
    static constexpr double riseDistance = 14;
    static constexpr double springResponse = 0.5;
    static constexpr double springDampingFraction = 0.85;

    // The wait before the element at that place starts, counting the title
    // as 0, the rows from 1 and the button last.
    static std::chrono::milliseconds delay(int place);

    // The elements in order from the top; they are set hidden at once.
    WhatsNewEntrance(std::vector<EntranceSlot*> elements, bool reduceMotion, QObject* parent = nullptr);

    void start();
    bool isRunning() const;

private:
    void show(EntranceSlot* slot, double progress) const;

    std::vector<EntranceSlot*> m_slots;
    bool m_reduceMotion;
    QParallelAnimationGroup* m_group;
};

} // namespace vosk
