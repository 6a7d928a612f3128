#pragma once

#include <QWidget>

class QLabel;

namespace vosk {

// What a route to a chat that no longer exists shows: "Chat not found" under
// the chat symbol, with no description.
class ChatNotFoundView final : public QWidget {
    Q_OBJECT

public:
    explicit ChatNotFoundView(QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }

private:
    QLabel* m_title;
};

} // namespace vosk
