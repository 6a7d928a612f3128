#pragma once

#include "Core/ProjectSettings/WebsiteState.h"
#include "Core/Publishing/PublishModel.h"
#include "Core/Repositories/ScopedRepository.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QMenu;

namespace vosk {

class SettingsRow;
class SettingsSection;

// The website of one web-app repository on its project's settings: the live
// link and a newer preview when there are, the status, and the Go Live and
// Publish buttons. Once it follows the repository's publish model it shows
// the model's state as it changes, Go Live asks the model to go live and the
// Preview row opens the signed preview link; before, Go Live has nothing to
// call and is disabled. Publish is disabled until it is given the publish
// sheet to open. A link
// row opens its address only when it is an http or https one; its context
// menu copies the whole link. The note under it says when the repository is
// built from its Dockerfile; a failed go live shows in red below. Main thread.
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

    // From now on shows and acts through the model, which outlives the section.
    void follow(PublishModel& model);
    PublishModel* model() const { return m_model; }

    const ScopedRepository& repository() const { return m_repository; }
    const WebsiteState& state() const { return m_state; }
    SettingsSection* section() const { return m_section; }
    // Present only where the state has them.
    SettingsRow* linkRow() const { return m_linkRow; }
    SettingsRow* previewRow() const { return m_previewRow; }
    SettingsRow* goLiveRow() const { return m_goLiveRow; }
    SettingsRow* statusRow() const { return m_statusRow; }
    SettingsRow* publishRow() const { return m_publishRow; }
    // Why the last go live failed; hidden without a failure.
    QLabel* failureLabel() const { return m_failure; }
    // Makes the Publish (or Manage Publishing) row open the publish sheet.
    void setOpenPublishSheet(OpenPublishSheet open, AskAgent askAgent);
    // The link row's menu: "Copy Link"; the caller owns it.
    static QMenu* makeLinkMenu(const QString& link);

private:
    void showState();
    SettingsRow* makeLinkRow(const QString& title, const QString& link, std::function<void()> open);
    void openPreview(const QString& link);
    static QCoro::Task<> openSignedPreview(QPointer<PublishModel> model, QString link, OpenLink openLink);

    ScopedRepository m_repository;
    WebsiteState m_state;
    OpenLink m_openLink;
    OpenPublishSheet m_openPublishSheet;
    AskAgent m_askAgent;
    QPointer<PublishModel> m_model;
    SettingsSection* m_section;
    QLabel* m_failure;
    SettingsRow* m_linkRow = nullptr;
    SettingsRow* m_previewRow = nullptr;
    SettingsRow* m_statusRow = nullptr;
    SettingsRow* m_goLiveRow = nullptr;
    SettingsRow* m_publishRow = nullptr;
};

} // namespace vosk
