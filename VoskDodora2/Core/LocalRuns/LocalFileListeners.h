#pragma once

#include <QObject>
#include <QString>

#include <variant>

namespace vosk {

// The listening sockets of the app's own web server, on 127.0.0.1 and, when
// that port is free there too, on ::1: a page on "localhost" may try
// either. Lives on the server's own thread with every connection.
class LocalFileListeners : public QObject {
    Q_OBJECT

public:
    explicit LocalFileListeners(QString root);

    // The port listened on, or why listening failed. On the object's thread.
    std::variant<quint16, QString> listen();
    // No new connections; those already answering finish.
    void stopListening();

private:
    QString m_root;
};

} // namespace vosk
