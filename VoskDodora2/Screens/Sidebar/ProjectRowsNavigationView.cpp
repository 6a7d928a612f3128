#include "Screens/Sidebar/ProjectRowsNavigationView.h"

#include "Screens/Accounts/AccountsSheet.h"
#include "Core/Ads/ChatAds.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Application/AppLinks.h"
#include "Core/DeepLinks/DeepLinkRouter.h"
#include "Core/Notifications/AllowanceResetNotification.h"
#include "Screens/HostWindow/HostWindow.h"
#include "Screens/HostWindow/WindowMenuCommands.h"
#include "Screens/Approvals/AlwaysAllowedSheet.h"
#include "Screens/Artifacts/ArtifactsSheet.h"
#include "Screens/Feedback/SendFeedbackSheet.h"
#include "Views/Animation/SpringAnimation.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/NoltFlavor.h"
#include "Views/Style/NoltTint.h"
#include "Core/Accounts/FreeSips.h"
#include "Screens/HomeGreeting/HomeGreetingBottle.h"
#include "Screens/NoltBottle/VoskBottleNoltView.h"
#include "Screens/NoltFlavorPicker/HomeBottleButton.h"
#include "Screens/NoltFlavorPicker/NoltFlavorPicker.h"
#include "Screens/NoltFlavorPicker/NoltFlavorPickerHost.h"
#include "Screens/OtherPlatform/OtherPlatformSheet.h"
#include "Screens/Projects/AddProjectPickers.h"
#include "Screens/Projects/AddProjectSheet.h"
#include "Core/Projects/ProjectIntake.h"
#include "Screens/Sidebar/ChatDetailColumn.h"
#include "Views/Controls/ColumnDivider.h"
#include "Screens/Sidebar/FadingSnapshot.h"
#include "Screens/Workspace/HorizontalSizeClass.h"
#include "Screens/Sidebar/OpenFolderProblem.h"
#include "Screens/Sidebar/OpenedProjectView.h"
#include "Screens/Sidebar/SidebarAlerts.h"
#include "Screens/Sidebar/SidebarContent.h"
#include "Screens/Sidebar/SidebarNavigation.h"
#include "Screens/Sidebar/SidebarSettings.h"
#include "Screens/Sidebar/SidebarSplitLayout.h"
#include "Screens/Sidebar/SidebarState.h"
#include "Screens/Sidebar/ThreadsColumn.h"
#include "Screens/Sidebar/WhatsNewGate.h"
#include "Screens/Sidebar/WindowNavigation.h"
#include "Screens/WhatsNew/WhatsNewSheet.h"

#include "Foundation/UserFacingError.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Settings/UserDefaults.h"
#include "Storage/ChatStore.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QShowEvent>

#include <utility>

namespace vosk {

namespace {

// The one folder the person chose in the folder picker; none for none. The
// picker keeps the folder it opened with selected beside a name put in its
// field while the field lacks the keyboard, as it does for a while after a
// menu closes without a window manager: that folder is not the choice.
QString chosenFolder(QStringList picked, const QString& openedWith)
{
    if (picked.size() > 1) {
        picked.removeIf([&](const QString& folder) { return QDir::cleanPath(folder) == QDir::cleanPath(openedWith); });
    }
    return picked.size() == 1 ? picked.first() : QString();
}

} // namespace

ProjectRowsNavigationView::ProjectRowsNavigationView(duzudevi::ProjectsManager& projects, WindowNavigation& navigation,
    std::optional<QString> sceneID, QWidget* parent, ChatView::Environment chatEnvironment)
    : QWidget(parent)
    , m_projects(projects)
    , m_navigation(navigation)
    , m_sceneID(std::move(sceneID))
    , m_chatEnvironment(std::move(chatEnvironment))
    , m_state(new SidebarState(this))
    , m_settings(new SidebarSettings(this))
    , m_actions(new SidebarNavigation(
          {projects, navigation, *m_state, m_sceneID, [this] { return isRegularWidth(); }, m_chatEnvironment.schedule},
          this))
    , m_column(new ThreadsColumn(projects, navigation, *m_state, m_chatEnvironment, this))
    , m_content(new SidebarContent(projects, navigation, *m_state, *m_settings))
    , m_divider(
          new ColumnDivider({SidebarSettings::defaultSidebarWidth, SidebarSplitLayout::sidebarWidthRange(0, 0), false},
              tr("Makes the list wider or narrower."), this))
    , m_detail(new ChatDetailColumn(projects, m_chatEnvironment, this))
    , m_columnSlide(
          new SpringAnimation(SidebarSplitLayout::springResponse, SidebarSplitLayout::springDampingFraction, this))
    , m_runtimeRoomSlide(
          new SpringAnimation(SidebarSplitLayout::springResponse, SidebarSplitLayout::springDampingFraction, this))
    , m_addProjectPickers(new AddProjectPickers(&projects, ProjectFilePicker::dialogs(), this))
{
    m_columnShown = m_navigation.isThreadsColumnHidden() ? 0 : 1;
    placeContent();
    // The questions the list's rows and selection raise in the state.
    new SidebarAlerts(this, *m_state, projects);

    connect(m_column, &ThreadsColumn::newChatRequested, this, &ProjectRowsNavigationView::startNewChat);
    connect(m_divider, &ColumnDivider::resizeRequested, m_settings, &SidebarSettings::setSidebarWidth);
    connect(m_detail, &ChatDetailColumn::runtimeColumnRoomChanged, this,
        &ProjectRowsNavigationView::setRuntimeColumnRoom);
    connect(m_settings, &SidebarSettings::sidebarWidthChanged, this, &ProjectRowsNavigationView::relayout);
    connect(m_columnSlide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_columnShown = value.toDouble();
        relayout();
    });
    connect(m_columnSlide, &QAbstractAnimation::finished, this, [this] {
        m_columnShown = m_navigation.isThreadsColumnHidden() ? 0 : 1;
        relayout();
    });
    connect(m_runtimeRoomSlide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_runtimeColumnRoom = value.toDouble();
        relayout();
    });
    connect(&m_navigation, &WindowNavigation::threadsColumnHiddenChanged, this,
        &ProjectRowsNavigationView::threadsColumnHiddenChanged);
    connect(&m_navigation, &WindowNavigation::threadsPathChanged, this, &ProjectRowsNavigationView::showSelectedChat);
    connect(m_state, &SidebarState::unfocusedDraftIDChanged, this, &ProjectRowsNavigationView::showSelectedChat);
    connect(
        &m_navigation, &WindowNavigation::openedProjectChanged, this, &ProjectRowsNavigationView::followOpenedProject);
    connect(m_state, &SidebarState::presentedSheetChanged, this, &ProjectRowsNavigationView::presentSheet);
    connect(m_actions, &SidebarNavigation::revealNewProjects, this, &ProjectRowsNavigationView::revealNewProjects);
    connect(&NoltTint::shared(), &NoltTint::flavorChanged, this, &ProjectRowsNavigationView::applyTint);
    connect(&DeepLinkRouter::shared(), &DeepLinkRouter::pendingProjectLinkChanged, this,
        &ProjectRowsNavigationView::takeLinkShownHere);
    connect(&m_navigation, &WindowNavigation::threadsPathChanged, this, &ProjectRowsNavigationView::takeLinkShownHere);
    connect(this, &ProjectRowsNavigationView::homeCommandsChanged, this, [this] { publishHomeCommands(true); });
    applyTint();
    placeFlavorPicker();
    followOpenedProject();
}

// The sidebar's end takes its reveal and its snapshot with it.
ProjectRowsNavigationView::~ProjectRowsNavigationView()
{
    publishHomeCommands(false);
    // The sheet is the sidebar's, though the window holds it.
    closeSheet();
    m_actions->end();
    // The list reads the sidebar's state to its end, and the state, an
    // earlier child, would go first.
    delete m_column;
}

// Another flavour was committed: it is reported, and the waiting allowance
// notification takes the new flavour's words.
void ProjectRowsNavigationView::reportThemeSelected(NoltFlavor chosen, NoltFlavor previous)
{
    const QString theme = NoltFlavors::rawValue(chosen);
    const QVariantMap properties{{QStringLiteral("theme"), theme},
                                 {QStringLiteral("previous_theme"), NoltFlavors::rawValue(previous)}};
    ProductAnalyticsManager::capture(AnalyticsEvent::themeSelected, properties);
    ProductAnalyticsManager::setPersonProperties({{QStringLiteral("theme"), theme}});
    AllowanceResetNotification::shared().reword();
}

void ProjectRowsNavigationView::placeFlavorPicker()
{
    m_flavorPicker = new NoltFlavorPicker(NoltTint::shared(), {}, this);
    HomeGreetingBottle* greeting = m_content->greetingBottle();
    const auto bottleFrame = [greeting] {
        const QWidget* bottle = greeting->bottle();
        if (!bottle->isVisible())
            return QRectF();
        return QRectF(bottle->mapToGlobal(QPointF(0, 0)), QSizeF(bottle->size()));
    };
    m_bottleButton = new HomeBottleButton(*m_flavorPicker, FreeSips::shared(), bottleFrame, this);
    new NoltFlavorPickerHost(*m_flavorPicker, FreeSips::shared(), this);
    connect(greeting, &HomeGreetingBottle::bottleMoved, m_bottleButton, &HomeBottleButton::follow);
    connect(m_flavorPicker, &NoltFlavorPicker::changed, greeting,
        [this, greeting] { greeting->setBottleHidden(m_flavorPicker->isPresented()); });
    connect(m_flavorPicker, &NoltFlavorPicker::themeSelected, this, &reportThemeSelected);
}

void ProjectRowsNavigationView::placeContent()
{
    m_column->setThreadsList(m_content);
    // A wide window's New Chat button stands beside the floating tab bar.
    m_content->setTabBarNewChat([column = m_column] { return column->tabBarNewChatFrame(); });
    connect(m_column, &ThreadsColumn::tabBarNewChatMoved, m_content, &SidebarContent::followTabBarNewChat);
    connect(m_content, &SidebarContent::chatOpened, m_actions, &SidebarNavigation::openChatRow);
    connect(m_content, &SidebarContent::projectChatRequested, this, &ProjectRowsNavigationView::openProjectChat);
    connect(m_content, &SidebarContent::newChatRequested, this, &ProjectRowsNavigationView::startNewChat);
    connect(m_content, &SidebarContent::folderPickerRequested, this, &ProjectRowsNavigationView::presentFolderPicker);
    connect(m_content, &SidebarContent::addProjectRequested, this, &ProjectRowsNavigationView::addProject);
    connect(m_content, &SidebarContent::openInNewWindowRequested, this,
        &ProjectRowsNavigationView::openInNewWindowRequested);
    connect(this, &ProjectRowsNavigationView::revealNewProjects, m_content, &SidebarContent::revealNewProjects);
    connect(this, &ProjectRowsNavigationView::openedProjectPromptSent, m_content,
        &SidebarContent::handOverAfterFirstPrompt);
}

void ProjectRowsNavigationView::startNewChat()
{
    m_actions->startNewChat();
}

void ProjectRowsNavigationView::openChat(const QString& chatID, bool opensFiles)
{
    m_actions->openChat(chatID, opensFiles);
}

void ProjectRowsNavigationView::openProjectChat(const QString& projectID, bool opensFiles)
{
    m_actions->openProjectChat(projectID, opensFiles);
}

void ProjectRowsNavigationView::toggleThreadsColumn()
{
    m_animatesNextHiding = true;
    m_navigation.setThreadsColumnHidden(!m_navigation.isThreadsColumnHidden());
    m_animatesNextHiding = false;
}

void ProjectRowsNavigationView::setRuntimeColumnRoom(double room)
{
    m_runtimeRoomSlide->stop();
    m_runtimeRoomSlide->setStartValue(m_runtimeColumnRoom);
    m_runtimeRoomSlide->setEndValue(room);
    m_runtimeRoomSlide->start();
}

HomeCommandActions ProjectRowsNavigationView::homeCommands() const
{
    QPointer<ProjectRowsNavigationView> self(const_cast<ProjectRowsNavigationView*>(this));
    HomeCommandActions commands;
    commands.sceneID = m_sceneID;
    commands.newChat = [self] {
        if (self)
            self->startNewChat();
    };
    commands.openFolder = [self] {
        if (self)
            self->presentFolderPicker();
    };
    if (isRegularWidth()) {
        commands.toggleThreads = [self] {
            if (self)
                self->toggleThreadsColumn();
        };
        commands.isThreadsHidden = m_navigation.isThreadsColumnHidden();
    }
    return commands;
}

void ProjectRowsNavigationView::presentFolderPicker()
{
    if (m_folderPicker)
        return;
    m_folderPicker = new QFileDialog(window(), tr("Open Folder"));
    m_folderPicker->setFileMode(QFileDialog::Directory);
    m_folderPicker->setOption(QFileDialog::ShowDirsOnly);
    m_folderPicker->setWindowModality(Qt::WindowModal);
    // Never the program's working folder: beside the last choice, else the home folder.
    QString openedWith;
    if (!m_lastChosenFolder.isEmpty() && QFileInfo(m_lastChosenFolder).isDir()) {
        openedWith = m_lastChosenFolder;
        m_folderPicker->setDirectory(QFileInfo(m_lastChosenFolder).absolutePath());
        m_folderPicker->selectFile(m_lastChosenFolder);
    } else {
        m_folderPicker->setDirectory(QDir::homePath());
    }
    connect(m_folderPicker, &QFileDialog::filesSelected, this,
        [this, openedWith](const QStringList& picked) { folderImported(chosenFolder(picked, openedWith)); });
    connect(m_folderPicker, &QDialog::finished, m_folderPicker, &QObject::deleteLater);
    // Added or not, the projects an add from the list held back come into it.
    connect(m_folderPicker, &QDialog::finished, m_actions, &SidebarNavigation::revealAddedProjects);
    m_folderPicker->open();
}

void ProjectRowsNavigationView::folderImported(const QString& folder)
{
    if (folder.isEmpty())
        return;
    m_lastChosenFolder = folder;
    if (const std::optional<QString> problem = OpenFolderProblem::of(folder, m_projects.projectsAnywhere())) {
        showOpenFolderError(*problem);
        return;
    }
    // The intake refuses folders that would hand the agent everything else
    // ("/", the home folder, the app's own), and tells analytics of a new project.
    std::shared_ptr<duzudevi::ProjectModel> project;
    try {
        project = ProjectIntake::addFolderInPlace(folder, m_projects, false);
    } catch (const std::exception& error) {
        showOpenFolderError(duzudevi::UserFacingError::descriptionOf(error));
        return;
    }
    openProjectChat(project->id(), false);
}

// A page of the add-project sheet, or copies of folders or files; either way
// the added projects are revealed once the list is back in view.
void ProjectRowsNavigationView::addProject(const AddProjectChoice& choice)
{
    if (choice.kind == AddProjectChoice::Kind::page) {
        m_state->setPresentedSheet(ListSheet::addProject(choice.route.description()));
        return;
    }
    QPointer<ProjectRowsNavigationView> self(this);
    m_addProjectPickers->run(choice.picker, [self] {
        if (self)
            self->m_actions->revealAddedProjects();
    });
}

// The reason is shown as it is: a folder's name is never markup.
void ProjectRowsNavigationView::showOpenFolderError(const QString& reason)
{
    delete m_folderAlert.data();
    m_folderAlert
        = new QMessageBox(QMessageBox::Warning, tr("Could Not Open Folder"), reason, QMessageBox::NoButton, window());
    m_folderAlert->setTextFormat(Qt::PlainText);
    m_folderAlert->addButton(tr("OK"), QMessageBox::RejectRole);
    m_folderAlert->setWindowModality(Qt::WindowModal);
    connect(m_folderAlert, &QDialog::finished, m_folderAlert, &QObject::deleteLater);
    m_folderAlert->open();
}

OpenedProjectView* ProjectRowsNavigationView::openedProjectView() const
{
    return m_cover;
}

QDialog* ProjectRowsNavigationView::presentedSheetDialog() const
{
    return m_sheet;
}

QFileDialog* ProjectRowsNavigationView::folderPicker() const
{
    return m_folderPicker;
}

QMessageBox* ProjectRowsNavigationView::openFolderAlert() const
{
    return m_folderAlert;
}

bool ProjectRowsNavigationView::isRegularWidth() const
{
    return m_isRegular.value_or(vosk::isRegularWidth(*this));
}

double ProjectRowsNavigationView::columnWidth() const
{
    return SidebarSplitLayout::columnWidth(m_settings->sidebarWidth(), m_splitWidth, m_runtimeColumnRoom);
}

void ProjectRowsNavigationView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    followWidthClass();
    relayout();
    m_bottleButton->follow();
}

void ProjectRowsNavigationView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    followWidthClass();
    relayout();
    m_actions->ensureChatSelected();
    checkWhatsNew();
    publishHomeCommands(true);
    takeLinkShownHere();
}

// The window's menu commands act on this sidebar while it stands.
void ProjectRowsNavigationView::publishHomeCommands(bool published)
{
    const HostWindow* host = HostWindow::holding(this);
    WindowMenuCommands* commands = host ? host->menuCommands() : nullptr;
    if (!commands)
        return;
    commands->setHomeCommands(published ? std::optional(homeCommands()) : std::nullopt);
}

// A link for this window whose chat, or whose project's chat, shows here has
// been acted on; the project workspace will do this once it exists.
void ProjectRowsNavigationView::takeLinkShownHere()
{
    const std::optional<ProjectDeepLink> link = DeepLinkRouter::shared().pendingProjectLink();
    const std::optional<QString> shown = lastChatID(m_navigation.threadsPath());
    if (!link || !shown || (link->sceneID && link->sceneID != m_sceneID))
        return;
    const std::optional<duzudevi::ChatThread> chat = duzudevi::ChatStore::shared().thread(*shown);
    const bool isShown = link->threadID ? link->threadID == shown : chat && chat->projectID == link->projectID;
    if (isShown)
        DeepLinkRouter::shared().setPendingProjectLink(std::nullopt);
}

// Reactions run only on changes after the first reading, not for it.
void ProjectRowsNavigationView::followWidthClass()
{
    const bool regular = vosk::isRegularWidth(*this);
    const std::optional<bool> previous = std::exchange(m_isRegular, regular);
    if (previous == regular)
        return;
    if (previous) {
        // The place is adapted at once, without transitions.
        m_isAdaptingToWidth = true;
        m_actions->widthClassChanged(regular);
        m_isAdaptingToWidth = false;
    }
    m_column->setRegularWidth(regular);
    m_column->setHideSidebarAction(regular ? std::function<void()>([this] { toggleThreadsColumn(); }) : nullptr);
    showSelectedChat();
    emit homeCommandsChanged();
}

void ProjectRowsNavigationView::relayout()
{
    if (!isRegularWidth()) {
        m_column->setGeometry(rect());
        m_column->show();
        m_divider->hide();
        m_detail->hide();
        return;
    }
    layOutSplitRow();
}

// The column slides out towards the leading edge and the chat takes the
// room it leaves.
void ProjectRowsNavigationView::layOutSplitRow()
{
    m_splitWidth = width();
    const ColumnWidthRange range = SidebarSplitLayout::sidebarWidthRange(m_splitWidth, m_runtimeColumnRoom);
    const int column = int(range.clamped(m_settings->sidebarWidth()));
    const int shownWidth = int((column + SidebarSplitLayout::dividerWidth) * m_columnShown);
    const int offset = column + int(SidebarSplitLayout::dividerWidth) - shownWidth;
    m_column->setGeometry(-offset, 0, column, height());
    m_column->setVisible(m_columnShown > 0);
    m_detail->setGeometry(shownWidth, 0, width() - shownWidth, height());
    m_detail->show();
    m_divider->setRange(range);
    m_divider->setColumnWidth(column);
    m_divider->setGeometry(column - offset - ColumnDivider::grabWidth / 2, 0, ColumnDivider::grabWidth, height());
    m_divider->setVisible(!m_navigation.isThreadsColumnHidden());
    m_divider->raise();
    const bool hidden = m_navigation.isThreadsColumnHidden();
    m_detail->setChatSideRoom(SidebarSplitLayout::chatSideRoomValue(m_splitWidth, hidden));
    m_detail->setThreadsColumnToggle(ThreadsColumnToggle{hidden, [this] { toggleThreadsColumn(); }});
    if (m_cover)
        m_cover->setGeometry(rect());
}

void ProjectRowsNavigationView::threadsColumnHiddenChanged(bool hidden)
{
    const double target = hidden ? 0 : 1;
    m_columnSlide->stop();
    if (m_animatesNextHiding) {
        m_columnSlide->setStartValue(m_columnShown);
        m_columnSlide->setEndValue(target);
        m_columnSlide->start();
    } else {
        m_columnShown = target;
    }
    relayout();
    emit homeCommandsChanged();
}

// A wide window shows the last route's chat beside the column; a narrow one
// has none there.
void ProjectRowsNavigationView::showSelectedChat()
{
    if (!isRegularWidth()) {
        m_detail->showRoute(std::nullopt, std::nullopt);
        return;
    }
    const ThreadsPath& path = m_navigation.threadsPath();
    m_detail->showRoute(path.empty() ? std::nullopt : std::optional(path.back()), m_state->unfocusedDraftID());
}

void ProjectRowsNavigationView::presentSheet()
{
    const std::optional<ListSheet>& sheet = m_state->presentedSheet();
    if (m_sheet && (!sheet || sheet->identity() != m_sheetIdentity))
        closeSheet();
    if (!sheet || m_sheet)
        return;
    QDialog* dialog = makeSheet();
    if (!dialog) {
        // Sheets of screens this version does not have are never shown.
        m_state->setPresentedSheet(std::nullopt);
        return;
    }
    m_sheet = dialog;
    m_sheetIdentity = sheet->identity();
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        dialog->deleteLater();
        if (m_sheet != dialog)
            return;
        m_sheet = nullptr;
        m_state->setPresentedSheet(std::nullopt);
    });
    dialog->open();
}

// Closes the sheet on screen without a word to the state, which has moved
// on or goes with the sidebar.
void ProjectRowsNavigationView::closeSheet()
{
    QDialog* sheet = m_sheet;
    m_sheet = nullptr;
    if (!sheet)
        return;
    sheet->disconnect(this);
    sheet->close();
    sheet->deleteLater();
}

QDialog* ProjectRowsNavigationView::makeSheet()
{
    switch (m_state->presentedSheet()->kind) {
    case ListSheet::Kind::accounts:
        return new AccountsSheet(accountsEntryPoint, window());
    case ListSheet::Kind::artifacts:
        return new ArtifactsSheet(std::nullopt, window());
    case ListSheet::Kind::alwaysAllowed:
        return new AlwaysAllowedSheet(window());
    case ListSheet::Kind::otherPlatform:
        return new OtherPlatformSheet(AppLinks::phoneAppStore(), window());
    case ListSheet::Kind::sendFeedback:
        return new SendFeedbackSheet(QStringLiteral("threads_menu"), window());
    case ListSheet::Kind::whatsNew:
        return new WhatsNewSheet(window());
    case ListSheet::Kind::addProject: {
        // Whoever asked for the sheet, what it adds waits for the reveal.
        m_content->recordProjectsBeforeAdding();
        const std::optional<QString>& route = m_state->presentedSheet()->addProjectRoute;
        auto* sheet = new AddProjectSheet(route ? AddProjectRoute::fromDescription(*route) : std::nullopt,
            &m_projects, ProjectFilePicker::dialogs(), window());
        // A project made from scratch, a template or a clone opens in a chat,
        // as a folder opened where it lies does.
        connect(sheet, &AddProjectSheet::projectMade, this,
            [this](const std::shared_ptr<duzudevi::ProjectModel>& project) { openProjectChat(project->id(), false); });
        return sheet;
    }
    default:
        return nullptr;
    }
}

// Another key makes a fresh project screen; the same key keeps the one up.
void ProjectRowsNavigationView::followOpenedProject()
{
    const std::optional<OpenedProject>& opened = m_navigation.openedProject();
    if (!opened) {
        if (!m_cover)
            return;
        if (fadesCover())
            FadingSnapshot::start(this, coverFadeMilliseconds);
        OpenedProjectView* cover = std::exchange(m_cover, nullptr);
        cover->hide();
        cover->deleteLater();
        return;
    }
    if (m_cover && m_cover->opened().key == opened->key)
        return;
    FadingSnapshot* fade = !m_cover && fadesCover() ? FadingSnapshot::start(this, coverFadeMilliseconds) : nullptr;
    delete m_cover.data();
    m_cover = new OpenedProjectView(m_projects, m_navigation, *opened, m_chatEnvironment, this);
    connect(m_cover, &OpenedProjectView::closeRequested, this, [this] { m_navigation.setOpenedProject(std::nullopt); });
    connect(m_cover, &OpenedProjectView::promptSent, this, &ProjectRowsNavigationView::openedProjectPromptSent);
    m_cover->setGeometry(rect());
    m_cover->show();
    m_cover->raise();
    if (fade)
        fade->raise();
}

// A cover comes and goes with a cross-fade, except while the window adapts
// to a new width, which changes its place at once.
bool ProjectRowsNavigationView::fadesCover() const
{
    return isVisible() && !m_isAdaptingToWidth;
}

// While the sheet is pending it is up, here or in another window: nothing
// to decide until it goes.
void ProjectRowsNavigationView::checkWhatsNew()
{
    if (WhatsNew::flags().isPending)
        return;
    const std::optional<QString> stored = duzudevi::UserDefaults::shared()->string(WhatsNew::seenReleaseKey);
    const bool isSomethingOnScreen = m_sheet || m_state->presentedSheet() || m_cover;
    const WhatsNewGate::Decision decision = WhatsNewGate::decide(WhatsNew::flags(), stored, isSomethingOnScreen);
    WhatsNew::flags() = decision.flags;
    if (decision.presentsSheet)
        m_state->setPresentedSheet(ListSheet::plain(ListSheet::Kind::whatsNew));
    if (decision.requestsTracking)
        ChatAds::shared().requestTrackingIfNeeded();
}

void ProjectRowsNavigationView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The accent has a light and a dark shade.
    if (event->type() == QEvent::PaletteChange)
        applyTint();
}

void ProjectRowsNavigationView::applyTint()
{
    // Only the highlight is the sidebar's own; every other colour stays the
    // window's, so that a change of scheme reaches it.
    const QPalette inherited = parentWidget() ? parentWidget()->palette() : QPalette();
    QPalette palette;
    if (const std::optional<QColor> accent
        = NoltFlavors::accentColor(colorSchemeOf(inherited), NoltTint::shared().flavor())) {
        palette.setColor(QPalette::Highlight, *accent);
    }
    setPalette(palette);
}

} // namespace vosk
