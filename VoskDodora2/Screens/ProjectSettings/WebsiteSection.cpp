/*
 * Shows where one repository's website stands and offers the actions on it. All display goes
 * through showState, which builds the rows anew from m_state; the constructor starts from a given
 * state, follow replaces it with the model's and repeats that on each of the model's changes, and
 * setOpenPublishSheet rebuilds to enable publishing. Previews take a longer path: with a model,
 * openPreview starts a task that awaits a signed link and opens it through a one-time redirect.
 * Links go out through m_openLink, so the caller decides what opens them.
 */
#include "Screens/ProjectSettings/WebsiteSection.h"

#include "Core/Publishing/OneTimeRedirect.h"
#include "Core/Publishing/PublishModel.h"
#include "Foundation/TaskLauncher.h"
#include "Screens/ProjectSettings/SettingsRow.h"
#include "Screens/ProjectSettings/SettingsSection.h"
#include "Screens/Publishing/PublishSheetPresenter.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Style/PlainText.h"
#include "Views/Style/TextColor.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int websiteSymbolSide = 18;
// Room for the link beside its title before it is cut in the middle.
constexpr int linkValueWidth = 320;

SettingsRow* websiteButtonRow(const QString& title, const QString& symbol)
{
    auto* row = new SettingsRow(title);
    auto* image = new QLabel;
    image->setPixmap(SystemSymbols::icon(symbol).pixmap(websiteSymbolSide, websiteSymbolSide));
    row->setLeading(image);
    return row;
}

} // namespace

WebsiteSection::OpenLink WebsiteSection::systemBrowser()
{
    return [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

// The header and note are read from m_repository, not from the moved-from parameter, so it must be
// initialised before m_section. No model or publish action is set yet, so the first publish row is
// disabled.
WebsiteSection::WebsiteSection(ScopedRepository repository, bool showsName, WebsiteState state, OpenLink openLink,
                               QWidget* parent)
    : QWidget(parent)
    , m_repository(std::move(repository))
    , m_state(std::move(state))
    , m_openLink(std::move(openLink))
    , m_section(new SettingsSection(WebsiteState::header(showsName, m_repository), WebsiteState::note(m_repository), this))
    , m_failure(new QLabel(this))
{
    m_failure->setTextFormat(Qt::PlainText);
    m_failure->setWordWrap(true);
    m_failure->setContentsMargins(SettingsRow::paddingX, 0, SettingsRow::paddingX, 0);
    setTextColor(m_failure, standardColor(StandardColor::red, palette()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_section);
    layout->addWidget(m_failure);
    showState();
}

void WebsiteSection::follow(PublishModel& model)
{
    m_model = &model;
    // One handler serves all the signals and reads the whole state again, so it does not matter
    // which of them fired or in what order.
    const auto refresh = [this] {
        m_state = WebsiteState::of(*m_model);
        showState();
    };
    for (const auto changed : {&PublishModel::phaseChanged, &PublishModel::linkChanged, &PublishModel::previewChanged,
                               &PublishModel::isGoingLiveChanged, &PublishModel::isUnpublishingChanged,
                               &PublishModel::goLiveFailureChanged})
        connect(&model, changed, this, refresh);
    // Replaces the state given to the constructor at once, without waiting for the first change.
    refresh();
}

void WebsiteSection::showState()
{
    QList<QWidget*> rows;
    // These rows are optional, so their pointers are cleared first and do not keep pointing at
    // rows of the previous build. The status and publish rows are made on each pass and need no
    // reset.
    m_linkRow = nullptr;
    m_previewRow = nullptr;
    m_goLiveRow = nullptr;
    if (m_state.link) {
        // A link that cannot be opened still gets its row, where it can be read and copied; only
        // the click does nothing.
        const std::optional<QUrl> url = WebsiteState::openableLink(*m_state.link);
        rows.append(m_linkRow = makeLinkRow(tr("Link"), *m_state.link, [this, url] {
                        if (url)
                            m_openLink(*url);
                    }));
    }
    if (m_state.hasNewPreview()) {
        // Copied, because the click comes later, when m_state may already hold another preview.
        const QString link = m_state.preview->link;
        rows.append(m_previewRow = makeLinkRow(tr("Preview"), link, [this, link] { openPreview(link); }));
    }
    m_statusRow = new SettingsRow(tr("Status"));
    m_statusRow->setValue(m_state.status());
    if (m_state.statusIsFailure())
        setTextColor(m_statusRow, standardColor(StandardColor::red, palette()));
    // The status row has no click action, so the keyboard focus passes it by.
    m_statusRow->setFocusPolicy(Qt::NoFocus);
    rows.append(m_statusRow);
    if (m_state.showsGoLive()) {
        m_goLiveRow = websiteButtonRow(tr("Go Live"), QStringLiteral("globe"));
        if (m_state.isGoingLive)
            m_goLiveRow->setLeading(new SmallProgressIndicator);
        // Disabled while going live, so that a second click cannot start it again, and when there
        // is no model to do it.
        m_goLiveRow->setEnabled(m_model && !m_state.isGoingLive);
        connect(m_goLiveRow, &QAbstractButton::clicked, this, [this] {
            if (m_model)
                m_model->goLive();
        });
        rows.append(m_goLiveRow);
    }
    m_publishRow = websiteButtonRow(m_state.publishTitle(), m_state.publishSymbol());
    // Stays disabled until setOpenPublishSheet has supplied an action.
    m_publishRow->setEnabled(bool(m_openPublishSheet));
    connect(m_publishRow, &QAbstractButton::clicked, this, [this] {
        if (m_openPublishSheet)
            m_openPublishSheet(m_repository, m_askAgent, this);
    });
    rows.append(m_publishRow);
    m_section->setRows(rows);

    m_failure->setText(m_state.goLiveFailure ? m_state.goLiveFailure->message : QString());
    // A rebuild without a failure hides the message again, so an old one does not outlast the
    // state it came from.
    m_failure->setVisible(m_state.goLiveFailure.has_value());
}

void WebsiteSection::openPreview(const QString& link)
{
    // Without a model there is nothing to sign the link with, so the plain one is opened, provided
    // it is openable.
    if (!m_model) {
        if (const std::optional<QUrl> url = WebsiteState::openableLink(link))
            m_openLink(*url);
        return;
    }
    // Each tap asks for a link of its own: a signed link opens once.
    duzudevi::launchTask(this, QStringLiteral("open_preview"),
                         [model = m_model, link, openLink = m_openLink] { return openSignedPreview(model, link, openLink); });
}

// The parameters are taken by value because the coroutine is suspended while the link is signed,
// and references could dangle by then. It uses nothing of the section itself.
QCoro::Task<> WebsiteSection::openSignedPreview(QPointer<PublishModel> model, QString link, OpenLink openLink)
{
    if (!model)
        co_return;
    const std::optional<QUrl> signedLink = co_await model->signedLink(link);
    // The signed link is never logged, and only a web address is opened;
    // the browser gets it through the app's one-time address, which keeps
    // its token off every command line.
    if (!signedLink || !WebsiteState::openableLink(signedLink->toString(QUrl::FullyEncoded)))
        co_return;
    // If the redirect cannot start, nothing opens; the signed link is not handed to the browser
    // directly instead.
    if (const OneTimeRedirect* redirect = OneTimeRedirect::start(*signedLink))
        openLink(redirect->address());
}

WebsiteSection::OpenPublishSheet WebsiteSection::publishSheet()
{
    return [](const ScopedRepository& repository, const AskAgent& askAgent, QWidget* from) {
        PublishSheetPresenter::present(repository, false, askAgent, from);
    };
}

void WebsiteSection::setOpenPublishSheet(OpenPublishSheet open, AskAgent askAgent)
{
    m_openPublishSheet = std::move(open);
    m_askAgent = std::move(askAgent);
    // The publish row's enabled state is fixed when it is built, so the rows are made again.
    showState();
}

// The menu has no parent and belongs to the caller, which has to arrange for its deletion.
QMenu* WebsiteSection::makeLinkMenu(const QString& link)
{
    auto* menu = new QMenu;
    QAction* copy = menu->addAction(SystemSymbols::icon(QStringLiteral("doc.on.doc")), tr("Copy Link"));
    connect(copy, &QAction::triggered, menu, [link] { QGuiApplication::clipboard()->setText(link); });
    return menu;
}

SettingsRow* WebsiteSection::makeLinkRow(const QString& title, const QString& link, std::function<void()> open)
{
    auto* row = new SettingsRow(title);
    // Cut in the middle, so that both the start and the end of a long link stay readable. The
    // tooltip and Copy Link use the full link.
    row->setValue(row->fontMetrics().elidedText(WebsiteState::shownLink(link), Qt::ElideMiddle, linkValueWidth));
    row->setToolTip(PlainText::toolTip(link));
    connect(row, &QAbstractButton::clicked, this, std::move(open));
    row->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(row, &QWidget::customContextMenuRequested, row, [row, link](const QPoint& position) {
        QMenu* menu = makeLinkMenu(link);
        // popup returns at once while the menu is still open, so the menu deletes itself on
        // closing.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(row->mapToGlobal(position));
    });
    return row;
}

} // namespace vosk
