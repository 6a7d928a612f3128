#pragma once

#include <QCoroTask>
#include <QString>
#include <QThread>

#include <memory>
#include <stdexcept>

namespace vosk {

class LocalFileListeners;

// The app's own small web server for a repository of plain files: GET and
// HEAD of the files under its folder, on this computer only, on a port the
// system picks. Every request reads the disk, so a reload shows the current
// files. Serves on a thread of its own; owned on the GUI thread.
class LocalFileServer {
public:
    class ServerError : public std::runtime_error {
    public:
        explicit ServerError(const QString& reason);
        QString description() const { return QString::fromUtf8(what()); }
    };

    // Throws ServerError when it cannot listen.
    static QCoro::Task<std::unique_ptr<LocalFileServer>> start(QString root);
    ~LocalFileServer();
    LocalFileServer(const LocalFileServer&) = delete;
    LocalFileServer& operator=(const LocalFileServer&) = delete;

    quint16 port() const { return m_port; }
    // Takes no new connections; those already answering finish.
    void stop();

private:
    LocalFileServer() = default;

    QThread m_thread;
    LocalFileListeners* m_listeners = nullptr;
    quint16 m_port = 0;
};

} // namespace vosk
