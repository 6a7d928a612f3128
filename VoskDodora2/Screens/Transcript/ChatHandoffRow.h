#pragma once

#include "Core/ChatSession/TurnOutcome.h"
#include "Conversation/ChatHandoffReference.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace duzudevi {
class ProjectModel;
}

namespace vosk {

class RunningChats;
class DeepLinkRouter;
class ProjectIconStore;
class ThreadCardButton;
class UnreadChatsStore;

// The transcript row of a chat that the work was handed to, in another
// project: "Continued in <project>" over the chat's title or state, with its
// running or unread mark. It follows that chat live; a click opens it in the
// row's window. A deleted chat leaves an inert card.
class ChatHandoffRow : public QWidget {
    Q_OBJECT

public:
    // The mark beside the texts: the chat runs, or an outcome it has not
    // been seen with, or nothing.
    struct Mark {
        enum class Kind { none, running, unread };
        Kind kind = Kind::none;
        std::optional<TurnOutcome> outcome;

        bool operator==(const Mark&) const = default;
    };

    struct Services {
        RunningChats* sessions;
        UnreadChatsStore* unreadChats;
        DeepLinkRouter* router;
        ProjectIconStore* projectIcons;
        // Draws a mark; nothing for a mark it has no view for.
        std::function<QWidget*(const Mark& mark)> makeMark;

        static Services application();
    };

    // The status line, first match wins: deleted, "Starting..." and "A new
    // chat" for a chat still under the default title, else its title.
    static QString statusLine(const std::optional<QString>& targetTitle, bool isTargetRunning);
    static Mark markFor(bool isTargetRunning, const std::optional<TurnOutcome>& unread);

    explicit ChatHandoffRow(duzudevi::ChatHandoffReference reference, QWidget* parent = nullptr);
    ChatHandoffRow(duzudevi::ChatHandoffReference reference, Services services, QWidget* parent = nullptr);
    ~ChatHandoffRow() override;

    const duzudevi::ChatHandoffReference& reference() const { return m_reference; }
    bool isTargetRunning() const;
    bool targetExists() const;
    QString shownProjectName() const;
    QString statusLine() const;
    Mark mark() const { return m_mark; }
    // Whether the leading tile is the project's icon (else the folder
    // placeholder).
    bool showsProjectIcon() const { return m_project != nullptr; }

    ThreadCardButton* card() const { return m_card; }

    // What a click on the card does.
    void tap();

private:
    void refresh();
    std::shared_ptr<duzudevi::ProjectModel> findProject() const;

    duzudevi::ChatHandoffReference m_reference;
    Services m_services;
    ThreadCardButton* m_card;
    std::shared_ptr<duzudevi::ProjectModel> m_project;
    bool m_hasLeading = false;
    bool m_hasMark = false;
    Mark m_mark;
};

} // namespace vosk
