// An update plug-in for the tests: it records, as properties of its root
// object, every call the host makes and what it read from the host.
#include "Core/Updates/UpdaterPlugin.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class RecordingUpdaterPlugin : public QObject, public vosk::UpdaterPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TarnwickUpdaterPlugin_iid)
    Q_INTERFACES(vosk::UpdaterPlugin)

public:
    void startWithHost(QObject* host) override
    {
        m_host = host;
        record(QStringLiteral("startWithHost"));
        setProperty("hostBusy", host->property("busy"));
        setProperty("hostFollowsInternalBuilds", host->property("followsInternalBuilds"));
    }
    void setRequestHeaders(const QMap<QString, QString>& headers) override
    {
        QVariantMap recorded;
        for (auto header = headers.cbegin(); header != headers.cend(); ++header)
            recorded.insert(header.key(), header.value());
        setProperty("headers", recorded);
        record(QStringLiteral("setRequestHeaders"));
    }
    void checkForUpdates() override
    {
        record(QStringLiteral("checkForUpdates"));
        if (m_host)
            setProperty("hostBusy", m_host->property("busy"));
    }
    void channelsChanged() override { record(QStringLiteral("channelsChanged")); }
    bool canCheckForUpdates() const override { return m_canCheck; }
    // What canCheckForUpdates answers from now on, announced as the real plug-in does.
    Q_INVOKABLE void setCanCheck(bool canCheck)
    {
        m_canCheck = canCheck;
        emit canCheckForUpdatesChanged();
    }

signals:
    void canCheckForUpdatesChanged();

private:
    void record(const QString& call) { setProperty("calls", property("calls").toStringList() << call); }

    QPointer<QObject> m_host;
    bool m_canCheck = true;
};

#include "RecordingUpdaterPlugin.moc"
