#pragma once

#include <QLabel>
#include <QTimer>

namespace vosk {

// One line at the top of a window that says why a link it was given opened
// nothing. It goes after a few seconds, or when clicked.
class LinkNotice final : public QLabel {
    Q_OBJECT

public:
    static constexpr int shownMilliseconds = 6000;

    explicit LinkNotice(QWidget* parent = nullptr);

    void say(const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QTimer m_hideTimer;
};

} // namespace vosk
