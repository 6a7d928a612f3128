#pragma once

#include <QAbstractButton>
#include <QString>
#include <functional>

namespace vosk {

// The capsule bar that says how many API keys the project's apps still need
// and opens the place where they are entered: a key, the count text and a
// chevron on glass. A click is counted ("api_keys_opened") before it opens.
class APIKeysBar final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int horizontalPadding = 16;
    static constexpr int spacing = 8;
    static constexpr int minimumSpacer = 8;
    static constexpr int minimumHeight = 44;
    static constexpr int maximumBarWidth = 680;
    static constexpr int symbolSide = 16;

    APIKeysBar(qint64 pendingCount, std::function<void()> onOpen, QWidget* parent = nullptr);

    // "1 API key to enter", else the count and " API keys to enter".
    static QString countText(qint64 pendingCount);

    qint64 pendingCount() const { return m_pendingCount; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    QFont chevronFont() const;

    qint64 m_pendingCount;
    std::function<void()> m_onOpen;
};

} // namespace vosk
