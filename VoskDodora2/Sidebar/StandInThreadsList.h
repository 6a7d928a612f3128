#pragma once

#include <QListWidget>

namespace vosk {

// Stand-in for the sidebar's thread list until the real one is placed: every
// chat by title in the store's order, opened with a click (chatOpened, as
// the real list tells it).
class StandInThreadsList final : public QListWidget {
    Q_OBJECT

public:
    explicit StandInThreadsList(QWidget* parent = nullptr);

    // The item of a chat; none when the chat is not listed.
    QListWidgetItem* itemOfChat(const QString& chatID) const;

signals:
    void chatOpened(const QString& chatID);

private:
    void reload();
};

} // namespace vosk
