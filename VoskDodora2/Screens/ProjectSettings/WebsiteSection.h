#pragma once

#include "Core/ProjectSettings/WebsiteState.h"
#include "Core/Repositories/ScopedRepository.h"

#include <QWidget>

#include <functional>

class QMenu;

namespace vosk {

class SettingsRow;
class SettingsSection;

// The website of one web-app repository on its project's settings: the live
// link and a newer preview when there are, the status, and the Go Live and
// Publish buttons; Publish is disabled until it is given the publish sheet to
// open. A link row opens its address only when it is an http or https
// one; its context menu copies the whole link. The note under it says when
// the repository is built from its Dockerfile. Main thread.
class WebsiteSection final : public QWidget {
    Q_OBJECT

public:
    using OpenLink = std::function<void(const QUrl& url)>;
    // The system's opener for web addresses.
    static OpenLink systemBrowser();
    // Hands a fix request to the agent.
    using AskAgent = std::function<void(const QString& prompt)>;
    // Opens the repository's publish sheet over the window of the widget; a
    // failure there offers a fix by the agent only with askAgent.
    using OpenPublishSheet =
        std::function<void(const ScopedRepository& repository, const AskAgent& askAgent, QWidget* from)>;
    // The publish sheet as the settings open it: a publish always builds anew.
    static OpenPublishSheet publishSheet();

    WebsiteSection(ScopedRepository repository, bool showsName, WebsiteState state, OpenLink openLink = systemBrowser(),
                   QWidget* parent = nullptr);

    const ScopedRepository& repository() const { return m_repository; }
    const WebsiteState& state() const { return m_state; }
    SettingsSection* section() const { return m_section; }
    // Present only where the state has them.
    SettingsRow* linkRow() const { return m_linkRow; }
    SettingsRow* previewRow() const { return m_previewRow; }
    SettingsRow* goLiveRow() const { return m_goLiveRow; }
    SettingsRow* statusRow() const { return m_statusRow; }
    SettingsRow* publishRow() const { return m_publishRow; }
    // Makes the Publish (or Manage Publishing) row open the publish sheet.
    void setOpenPublishSheet(OpenPublishSheet open, AskAgent askAgent);
    // The link row's menu: "Copy Link"; the caller owns it.
    static QMenu* makeLinkMenu(const QString& link);

private:
    SettingsRow* makeLinkRow(const QString& title, const QString& link);

    ScopedRepository m_repository;
    WebsiteState m_state;
    OpenLink m_openLink;
    SettingsSection* m_section;
    SettingsRow* m_linkRow = nullptr;
    SettingsRow* m_previewRow = nullptr;
    SettingsRow* m_statusRow = nullptr;
    SettingsRow* m_goLiveRow = nullptr;
    SettingsRow* m_publishRow = nullptr;
};

} // namespace vosk
