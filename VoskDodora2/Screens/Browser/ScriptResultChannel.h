#pragma once

#include <QObject>
#include <QString>

namespace vosk {

// The object page scripts in the isolated world report their outcome to,
// over the page's web channel: `text` is the result as JSON when `ok`,
// else the error's message.
class ScriptResultChannel final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

public slots:
    void report(int id, bool ok, const QString& text) { emit reported(id, ok, text); }

signals:
    void reported(int id, bool ok, const QString& text);
};

} // namespace vosk
