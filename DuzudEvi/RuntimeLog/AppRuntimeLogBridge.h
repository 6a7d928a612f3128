#pragma once

#include "RuntimeLog/RuntimeLogEntry.h"

#include <QObject>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <functional>
#include <vector>

namespace duzudevi {

// Collects what the pages of one web view print to their console and the
// errors they do not catch, and renders it as plain text for the agent.
//
// The capture script (captureScript()) runs in the main frame of every page at
// document start and posts each console call and uncaught error to the message
// handler named handlerName through
// window.webkit.messageHandlers.voskRuntimeLog.postMessage(object), looked up
// at each post. Whoever owns the web view installs the script, defines that
// object as the transport in the page's main world, and hands every message
// to didReceiveMessage() as the dictionary the page posted. Everything here
// runs on the GUI thread.
class AppRuntimeLogBridge final : public QObject {
    Q_OBJECT

public:
    static constexpr QStringView handlerName = u"voskRuntimeLog";
    static constexpr size_t maximumEntryCount = 300;

    explicit AppRuntimeLogBridge(QObject* parent = nullptr);

    // The JavaScript source to inject into every page.
    static QString captureScript();

    // One message the page posted. Messages for another handler are ignored;
    // a body that is not a dictionary with a string "message" is dropped with
    // a warning.
    void didReceiveMessage(const QString& receivingHandlerName, const QVariant& body);

    // Oldest first; at most maximumEntryCount, the oldest dropped first.
    const std::vector<RuntimeLogEntry>& entries() const { return m_entries; }
    bool hasUncaughtError() const;
    // Every kept uncaught error and the last consoleLimit console entries.
    QString report(qsizetype consoleLimit) const;
    void clear();

    // Called after each uncaught error has been recorded.
    void setOnUncaughtError(std::function<void()> callback);

private:
    void append(RuntimeLogEntry entry);

    std::vector<RuntimeLogEntry> m_entries;
    std::function<void()> m_onUncaughtError;
};

} // namespace duzudevi
