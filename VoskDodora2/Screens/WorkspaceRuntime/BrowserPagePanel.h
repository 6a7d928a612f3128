#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace vosk {

class BrowserAnnotation;
class LivePageHost;
class BrowserPreviewOverlayView;
class SpringAnimation;
class WebPageSession;
class WorkspaceState;

// The chat's page as the workspace shows it, in the side column or in the
// sliding layer: the browser panel with the page's live host, following the
// workspace's annotation, full-screen and flash values. Closing shrinks it
// to 92 % and fades it out; the page itself is never scaled, so a picture
// of it taken as the closing starts shrinks in its place. Main thread.
class BrowserPagePanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr double closedScale = 0.92;
    // The close button's spring.
    static constexpr double closingResponse = 0.3;
    static constexpr double closingDamping = 1;

    BrowserPagePanel(WorkspaceState& state, BrowserAnnotation& annotation, WebPageSession& session,
        double bottomPadding, QWidget* parent = nullptr);
    ~BrowserPagePanel() override;

    BrowserPreviewOverlayView* overlay() const { return m_overlay; }
    LivePageHost* liveHost() const { return m_liveHost; }
    // Shrinking away: the picture drawn in the panel's place, and how far
    // the closing has come (0 to 1).
    bool isClosing() const { return !m_closingPicture.isNull(); }
    double closingProgress() const { return m_closingProgress; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    void startClosing();
    void stopClosing();

    WorkspaceState& m_state;
    BrowserPreviewOverlayView* m_overlay;
    LivePageHost* m_liveHost;
    SpringAnimation* m_closing;
    QImage m_closingPicture;
    double m_closingProgress = 0;
};

} // namespace vosk
