#pragma once

#include <QAbstractButton>

namespace vosk {

// The round glass button laid over an artifact's row that opens the chat
// the file came from: the "bubble.left" symbol in a 32-point circle.
class ArtifactOpenChatButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int side = 32;

    // The chat's title is outside text: it goes into the accessible name only.
    explicit ArtifactOpenChatButton(const QString& chatTitle, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};

} // namespace vosk
