#pragma once

#include "Core/Browser/SimulatorAnnotationStroke.h"

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>

namespace vosk {

class ChatViewModel;
class LocalSimulatorSessions;
class SimulatorManager;
class WorkspaceState;

// The person's pictures of the chat's simulator screen: a screenshot
// attached to the next prompt, or the screen with the strokes drawn over it.
// A capture holds the workspace's one capture flag from its start until its
// picture is handled, so a second one meanwhile does nothing; a failed one
// logs, attaches nothing and frees the flag. Main thread only.
class SimulatorCaptures final : public QObject {
    Q_OBJECT

public:
    using DrawAnnotation = std::function<QImage(const QImage& picture, const QList<SimulatorAnnotationStroke>& strokes)>;

    struct Services {
        LocalSimulatorSessions* sessions = nullptr;
        SimulatorManager* manager = nullptr;
        // Burns the strokes into a copy of the picture.
        DrawAnnotation drawAnnotation;
        // The white flash over the captured surface.
        std::function<void()> startFlash;
    };

    SimulatorCaptures(WorkspaceState& state, ChatViewModel& viewModel, Services services, QObject* parent = nullptr);

    // The composer's Camera and the screen menu's "Screenshot Simulator".
    void startScreenshot();
    // Annotate: enters annotation mode over the screen as it shows now, or
    // finishes it while it is on.
    void toggleAnnotation();
    // Done: the annotated picture when something was drawn, else only leaves.
    void finishAnnotation();

    // The chat's simulator screen, with the strokes when annotated; none
    // without a session or a surface. The picture is kept as the chat's last
    // snapshot.
    QCoro::Task<std::optional<QImage>> captureScreenshot(bool annotated);

private:
    QCoro::Task<> attachScreenshot();
    QCoro::Task<> attachAnnotatedScreenshot();
    QCoro::Task<> freezeScreen();
    void leaveAnnotation();
    void warn(const QString& message, const QString& action) const;

    WorkspaceState& m_state;
    ChatViewModel& m_viewModel;
    Services m_services;
};

} // namespace vosk
