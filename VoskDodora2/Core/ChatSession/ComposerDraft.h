#pragma once

#include <QObject>
#include <QString>

namespace vosk {

// The composer's unsent text of one chat. Every assignment is published.
// Main thread only.
class ComposerDraft : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    using QObject::QObject;

    const QString& text() const { return m_text; }
    void setText(QString text);

signals:
    void textChanged();

private:
    QString m_text;
};

} // namespace vosk
