#pragma once

#include "Foundation/CancellationToken.h"
#include "Screens/HomeGreeting/HomeSleep.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

class SidebarState;

// Projects added from the sidebar stay out of its list until the person is
// back at the list: the projects there were before are remembered, and the
// list shows only those until the reveal drops the limit. A reveal first
// takes a scrolled list back to its top and waits for it, so the new
// projects slide in where the person looks. One reveal runs at a time; the
// next, a new add and the sidebar's end cancel it. Main thread.
class NewProjectsReveal final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds scrollWait{400};
    static constexpr double tapIntensity = 0.78;

    // What the reveal asks of the list.
    struct List {
        std::function<bool()> hasVisibleProjects;
        std::function<bool()> isScrolledToTop;
        std::function<void()> scrollToTop;
    };
    // A soft tap of the given intensity; the desktop has no haptic engine,
    // so the sidebar passes none.
    using Tap = std::function<void(double intensity)>;

    NewProjectsReveal(SidebarState& state, duzudevi::ProjectsManager& projects, List list,
        HomeSleep sleep = bootClockSleep(), Tap tap = {}, QObject* parent = nullptr);
    ~NewProjectsReveal() override;

    // Before an add starts: a pending reveal is cancelled, and the projects
    // there are now are remembered unless an earlier add's still are.
    void recordProjectsBeforeAdding();
    // Shows the added projects; none added drops the limit at once.
    void revealNewProjects(const QSet<QString>& addedIDs);
    void cancel();
    bool isRevealing() const { return m_running.has_value(); }

private:
    static QCoro::Task<> scrollThenReveal(
        QPointer<NewProjectsReveal> self, HomeSleep sleep, duzudevi::CancellationToken cancellation);
    void clearLimit(bool tapped);

    SidebarState& m_state;
    duzudevi::ProjectsManager& m_projects;
    List m_list;
    HomeSleep m_sleep;
    Tap m_tap;
    std::optional<duzudevi::CancellationToken> m_running;
};

} // namespace vosk
