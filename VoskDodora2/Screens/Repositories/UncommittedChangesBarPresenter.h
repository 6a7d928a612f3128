#pragma once

#include "Screens/Repositories/UncommittedChangesBar.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace vosk {

class CommitChangesSheet;

// Shows a project's uncommitted-changes bar at the bottom of a window while
// the project counts at least one changed file, with its combined counts
// and no repository name, following the project's UncommittedChangesState;
// a press opens the commit sheet over the window. Its owner keeps the state
// counted and tells it while the agent works on the project. Lives as long
// as the window, or until deleted, and takes the bar with it.
class UncommittedChangesBarPresenter final : public QObject {
    Q_OBJECT

public:
    // Room between the bar and the window's edges.
    static constexpr int windowMargin = 16;

    static UncommittedChangesBarPresenter* present(QWidget* window, std::shared_ptr<UncommittedChangesState> changes);
    ~UncommittedChangesBarPresenter() override;

    // Whether the bar shows for the project's counts, and with what.
    static bool showsBar(const UncommittedChangesState& changes);
    static UncommittedChangesBar::Values valuesFor(const UncommittedChangesState& changes, bool isLocked);

    // Locks the bar while the agent works on the project.
    void setLocked(bool isLocked);

    UncommittedChangesBar* bar() const { return m_bar; }
    // The commit sheet the bar opened, while it is open.
    CommitChangesSheet* commitSheet() const { return m_sheet; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    UncommittedChangesBarPresenter(QWidget* window, std::shared_ptr<UncommittedChangesState> changes);
    void showChanges();
    void place();
    void openCommitSheet();

    QPointer<QWidget> m_window;
    std::shared_ptr<UncommittedChangesState> m_changes;
    QPointer<UncommittedChangesBar> m_bar;
    QPointer<CommitChangesSheet> m_sheet;
    bool m_isLocked = false;
};

} // namespace vosk
