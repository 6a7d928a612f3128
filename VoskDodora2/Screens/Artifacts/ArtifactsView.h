#pragma once

#include "Core/Artifacts/ArtifactsModel.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace vosk {

class ArtifactRow;
class RunningChats;
class NavigationStack;
class ScrollColumnWidth;

// The files the agent made in chats' scratchpads, grouped by project, newest
// first: a row per file opens it on the enclosing navigation stack, its
// round button opens its chat. The list reloads when it comes on screen and
// whenever a chat's turn starts or ends; until the first load is in it is
// empty, after it an empty list says so. Main thread only.
class ArtifactsView final : public QWidget {
    Q_OBJECT

public:
    struct Services {
        ArtifactsModel::Services model;
        RunningChats* chatSessions;

        // The shared chat store and session store, chats placed by the chat lookup.
        static Services app();
    };

    // A section's header: its title, only while every chat is listed.
    static std::optional<QString> headerOf(const ArtifactSection& section, const ArtifactsModel::Filter& filter);
    static bool showsEmptyState(bool isLoaded, bool hasSections) { return isLoaded && !hasSections; }

    // Without a project id every chat's artifacts are listed. The item to
    // open is shown at once, over the list, once the view is on a stack.
    ArtifactsView(std::optional<QString> projectID, std::optional<ArtifactItem> opening,
                  std::function<void(const QString& chatID)> openChat, Services services = Services::app(),
                  QWidget* parent = nullptr);

    ArtifactsModel& model() const { return *m_model; }
    // The item whose file is pushed; cleared when the person goes back.
    const std::optional<ArtifactItem>& openedItem() const { return m_openedItem; }
    void setOpenedItem(std::optional<ArtifactItem> item);

    QList<ArtifactRow*> rows() const;
    QList<QLabel*> sectionHeaders() const;
    QWidget* emptyState() const { return m_emptyState; }
    QScrollArea* list() const { return m_list; }
    ScrollColumnWidth* columnWidth() const { return m_columnWidth; }
    // The file page pushed for the opened item, while it is on the stack.
    QWidget* openedPage() const { return m_openedPage; }

signals:
    void openedItemChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showSections();
    void showEmptyState();
    // Pushes the opened item's page on the enclosing stack, once.
    void pushOpenedItem();
    void followStack();

    ArtifactsModel* m_model;
    std::function<void(const QString&)> m_openChat;
    std::optional<ArtifactItem> m_openedItem;
    QPointer<QWidget> m_openedPage;
    // The stack the opened item's page went on.
    QPointer<NavigationStack> m_stack;
    QScrollArea* m_list;
    QWidget* m_content;
    QVBoxLayout* m_rows;
    ScrollColumnWidth* m_columnWidth;
    QWidget* m_emptyState;
};

} // namespace vosk
