#pragma once

#include <QObject>
#include <QString>

namespace vosk {

// A running tool call's new line text, as the call reports its progress;
// the chat's view model shows it in the call's line. Tools post here so they
// need not know the chats. Main thread only.
class ToolLineUpdates : public QObject {
    Q_OBJECT

public:
    static ToolLineUpdates& shared();

    void post(const QString& threadID, const QString& invocationID, const QString& text);

signals:
    void lineChanged(const QString& threadID, const QString& invocationID, const QString& text);
};

} // namespace vosk
