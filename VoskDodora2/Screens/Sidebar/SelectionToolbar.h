#pragma once

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

class SidebarState;

// The sidebar's toolbar while it is selecting: the count of ticked items
// and "Done" at the top, the destructive "Delete" at the bottom, which stays
// off while the selection may not be removed and otherwise asks before it
// removes. Both bars show only in selection mode; the sidebar places them.
class SelectionToolbar final : public QObject {
    Q_OBJECT

public:
    SelectionToolbar(SidebarState& state, duzudevi::ProjectsManager& projects, QWidget* parent);

    QWidget* topBar() const { return m_topBar; }
    QWidget* bottomBar() const { return m_bottomBar; }
    QLabel* titleLabel() const { return m_title; }
    QPushButton* doneButton() const { return m_done; }
    QToolButton* deleteButton() const { return m_delete; }

    // The threads column's title: "Threads", or how many ids are ticked
    // (chats of ticked projects and items no longer listed included).
    static QString sidebarTitle(const SidebarState& state, const QLocale& locale = QLocale());

private:
    void update();
    bool selectionMayBeRemoved() const;

    SidebarState& m_state;
    QPointer<duzudevi::ProjectsManager> m_projects;
    QWidget* m_topBar;
    QWidget* m_bottomBar;
    QLabel* m_title;
    QPushButton* m_done;
    QToolButton* m_delete;
};

} // namespace vosk
