#include "Screens/ProjectSettings/WebsiteSection.h"

#include "Screens/ProjectSettings/SettingsRow.h"
#include "Screens/ProjectSettings/SettingsSection.h"
#include "Screens/Publishing/PublishSheetPresenter.h"
#include "Views/Style/PlainText.h"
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

WebsiteSection::WebsiteSection(ScopedRepository repository, bool showsName, WebsiteState state, OpenLink openLink,
                               QWidget* parent)
    : QWidget(parent)
    , m_repository(std::move(repository))
    , m_state(std::move(state))
    , m_openLink(std::move(openLink))
    , m_section(new SettingsSection(WebsiteState::header(showsName, m_repository), WebsiteState::note(m_repository), this))
{
    QList<QWidget*> rows;
    if (m_state.link)
        rows.append(m_linkRow = makeLinkRow(tr("Link"), *m_state.link));
    if (m_state.hasNewPreview())
        rows.append(m_previewRow = makeLinkRow(tr("Preview"), m_state.preview->link));
    m_statusRow = new SettingsRow(tr("Status"));
    m_statusRow->setValue(m_state.status());
    m_statusRow->setFocusPolicy(Qt::NoFocus);
    rows.append(m_statusRow);
    if (m_state.hasNewPreview()) {
        m_goLiveRow = websiteButtonRow(tr("Go Live"), QStringLiteral("globe"));
        m_goLiveRow->setEnabled(false);
        rows.append(m_goLiveRow);
    }
    m_publishRow = websiteButtonRow(m_state.publishTitle(), QStringLiteral("arrow.up.circle"));
    m_publishRow->setEnabled(false);
    rows.append(m_publishRow);
    m_section->setRows(rows);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_section);
}

WebsiteSection::OpenPublishSheet WebsiteSection::publishSheet()
{
    return [](const ScopedRepository& repository, const AskAgent& askAgent, QWidget* from) {
        PublishSheetPresenter::present(repository, false, askAgent, from);
    };
}

void WebsiteSection::setOpenPublishSheet(OpenPublishSheet open, AskAgent askAgent)
{
    m_publishRow->disconnect(this);
    m_publishRow->setEnabled(bool(open));
    if (open)
        connect(m_publishRow, &QAbstractButton::clicked, this,
                [this, open = std::move(open), askAgent = std::move(askAgent)] { open(m_repository, askAgent, this); });
}

QMenu* WebsiteSection::makeLinkMenu(const QString& link)
{
    auto* menu = new QMenu;
    QAction* copy = menu->addAction(SystemSymbols::icon(QStringLiteral("doc.on.doc")), tr("Copy Link"));
    connect(copy, &QAction::triggered, menu, [link] { QGuiApplication::clipboard()->setText(link); });
    return menu;
}

SettingsRow* WebsiteSection::makeLinkRow(const QString& title, const QString& link)
{
    auto* row = new SettingsRow(title);
    row->setValue(row->fontMetrics().elidedText(WebsiteState::shownLink(link), Qt::ElideMiddle, linkValueWidth));
    row->setToolTip(PlainText::toolTip(link));
    const std::optional<QUrl> url = WebsiteState::openableLink(link);
    if (url)
        connect(row, &QAbstractButton::clicked, this, [this, address = *url] { m_openLink(address); });
    row->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(row, &QWidget::customContextMenuRequested, row, [row, link](const QPoint& position) {
        QMenu* menu = makeLinkMenu(link);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(row->mapToGlobal(position));
    });
    return row;
}

} // namespace vosk
