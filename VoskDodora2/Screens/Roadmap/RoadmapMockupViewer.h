#pragma once

#include "Core/Roadmap/RoadmapMockup.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;

namespace vosk {

class RoadmapMockupImages;
class RoadmapMockupLoader;

// One mockup over the whole window on black: a close button and its title
// on top, the picture in a rounded portrait box below. It grows out of the
// thumbnail that opened it and shrinks back into it; Esc closes it too.
class RoadmapMockupViewer final : public QWidget {
    Q_OBJECT

public:
    static constexpr double cornerRadius = 40;

    // Over the source's window, zooming out of the source. `onClosed` runs
    // once the viewer is gone.
    static RoadmapMockupViewer* present(QWidget* source, QString projectLocation, RoadmapMockup mockup,
                                        std::function<void()> onClosed = {});

    RoadmapMockupViewer(QString projectLocation, RoadmapMockup mockup, RoadmapMockupImages& images,
                        QWidget* window);

    const RoadmapMockup& mockup() const { return m_mockup; }
    QAbstractButton* closeButton() const { return m_close; }
    QLabel* titleLabel() const { return m_title; }
    const std::optional<QImage>& picture() const { return m_picture; }
    // Where the picture box lies in the viewer.
    QRect pictureBox() const;
    // Zooms back into the source, if it is still there, and goes.
    void dismiss();

signals:
    void pictureLoaded();
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect sourceRect() const;

    RoadmapMockup m_mockup;
    RoadmapMockupLoader* m_loader;
    std::optional<QImage> m_picture;
    QAbstractButton* m_close;
    QLabel* m_title;
    QPointer<QWidget> m_source;
    bool m_isClosing = false;
};

} // namespace vosk
