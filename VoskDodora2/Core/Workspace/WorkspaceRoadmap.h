#pragma once

#include "Core/Roadmap/RoadmapItem.h"
#include "Core/Workspace/RoadmapRunChoice.h"
#include "Core/Workspace/WorkspaceAnalytics.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace vosk {

class ChatViewModel;
class ProjectRoadmapModel;
class RoadmapViewings;
class WorkspaceColumns;
class WorkspaceState;

// The roadmap in one chat's workspace: what its bar and canvas show, opening
// it as a column beside the chat or as a sheet, starting an item in the
// chat, running the project from the bar, the switch between the composer
// and the roadmap, and the state kept in step with the chat and the
// roadmap model (the roadmap gone, a landing, a resumable request, the
// simulator opened over a finished item). Main thread.
class WorkspaceRoadmap final : public QObject {
    Q_OBJECT

public:
    // The spring the composer and the roadmap trade places with.
    static constexpr double composerSpringResponse = 0.36;
    static constexpr double composerSpringDamping = 0.86;

    struct Hooks {
        // Ends text editing in the whole app.
        std::function<void()> resignFirstResponder;
        // Starts a run of the repository, as the Run menu does.
        std::function<void(const ScopedRepository& repository)> runRepository;
        RoadmapRunChoice::TypeOf typeOf = RoadmapRunChoice::storedType;
    };

    WorkspaceRoadmap(WorkspaceState& state, ChatViewModel& chat, ProjectRoadmapModel& model, WorkspaceColumns& columns,
                     RoadmapViewings& viewings, WorkspaceCapture capture, Hooks hooks, QObject* parent = nullptr);

    ChatViewModel& chat() const { return m_chat; }
    ProjectRoadmapModel& model() const { return m_model; }

    bool hasRoadmapToShow() const;
    bool isWorkingOnRoadmapItem() const;
    bool isBusyWithOtherWork() const;
    bool canResumePausedRequest() const;
    std::optional<QImage> workingItemGlyph() const;
    // A running chat of the project builds the item; never without a project.
    bool isRoadmapItemTakenElsewhere(const QString& itemID) const;
    bool isRoadmapStartDisabled() const;

    // Counted only with a reason; nothing at all when the value stays.
    void setComposerRevealed(bool isRevealed, const std::optional<QString>& reason);
    // Nothing until it is known that a roadmap applies.
    void openRoadmap(const std::optional<QString>& itemID, const QString& source);
    void startRoadmapItem(const RoadmapItem& item, const QString& source);
    void runFromRoadmapBar();
    // The sheet went, however it was dismissed.
    void roadmapSheetDismissed();

private:
    void followProbe();
    void followLanding();
    void followResumableRequest();
    void followState();
    void revealComposerForResume();
    void followSimulator(bool isShown);

    WorkspaceState& m_state;
    ChatViewModel& m_chat;
    ProjectRoadmapModel& m_model;
    WorkspaceColumns& m_columns;
    RoadmapViewings& m_viewings;
    WorkspaceCapture m_capture;
    Hooks m_hooks;
    bool m_hadProbe;
    bool m_couldResume;
    bool m_showedSimulator;
};

} // namespace vosk
