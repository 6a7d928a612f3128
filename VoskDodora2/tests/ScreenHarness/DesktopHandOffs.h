#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <utility>

namespace vosk::screens {

// Stands in for the desktop's own programs of the given schemes (the mail
// program, the phone app, the file manager) while it lives: what the
// application hands the desktop under those schemes is recorded here, and
// nothing is started.
class DesktopHandOffs : public QObject {
    Q_OBJECT

public:
    explicit DesktopHandOffs(QStringList schemes)
        : m_schemes(std::move(schemes))
    {
        for (const QString& scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }

    ~DesktopHandOffs() override
    {
        for (const QString& scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    DesktopHandOffs(const DesktopHandOffs&) = delete;
    DesktopHandOffs& operator=(const DesktopHandOffs&) = delete;

    // What the application handed over, in order.
    const QList<QUrl>& handed() const { return m_handed; }

public slots:
    void open(const QUrl& url) { m_handed.append(url); }

private:
    const QStringList m_schemes;
    QList<QUrl> m_handed;
};

} // namespace vosk::screens
