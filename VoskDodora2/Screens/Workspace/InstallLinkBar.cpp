/*
 * Shows one chat's install link as a capsule-shaped bar and acts on its two buttons. The bar works
 * from its own copy of the link, which followStore replaces when the store's linksChanged signal
 * brings a different link for the same chat. Install records an analytics event and hands the
 * address to the opener; Close removes the link from the store and leaves the bar itself for its
 * owner to take down.
 */
#include "Screens/Workspace/InstallLinkBar.h"

#include "Core/Analytics/AnalyticsEvent.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Screens/Transcript/AccessorySlotAnimation.h"
#include "Views/Controls/AccessibilityHidden.h"
#include "Views/Controls/CrossFadeLabel.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

namespace vosk {

namespace {

constexpr int installRowSpacing = 8;
constexpr int horizontalInset = 16;
constexpr int verticalInset = 12;
constexpr int maximumBarWidth = 680;
constexpr int closeSide = 24;
constexpr int symbolSide = 18;

QLabel* symbolLabel(QWidget* parent)
{
    auto* symbol = new QLabel(parent);
    symbol->setPixmap(SystemSymbols::icon(QStringLiteral("arrow.down.app"), parent->palette().color(QPalette::Highlight))
                          .pixmap(symbolSide, symbolSide));
    // Decoration: the text says what the bar offers.
    hideFromAccessibility(symbol);
    return symbol;
}

QString readyText(const InstallLinkStore::Link& link)
{
    return InstallLinkBar::tr("%1 is ready to install").arg(link.appName);
}

} // namespace

InstallLinkBar::InstallLinkBar(InstallLinkStore::Link link, InstallLinkStore& store, SystemLinkOpener opener,
                               QWidget* parent)
    : QFrame(parent)
    , m_link(std::move(link))
    , m_store(&store)
    , m_opener(std::move(opener))
    , m_title(new CrossFadeLabel(AccessorySlotAnimation::response, AccessorySlotAnimation::dampingFraction, this))
    , m_install(new QPushButton(tr("Install"), this))
    , m_close(new QToolButton(this))
{
    setObjectName(QStringLiteral("InstallLinkBar"));
    setMaximumWidth(maximumBarWidth);
    setFont(TextStyles::font(TextStyle::Subheadline));
    m_title->setText(readyText(m_link));
    m_title->setMinimumWidth(0);
    // The layout disregards the title's own width, so a long app name cannot widen the bar; the
    // title gets what the other items leave, through its stretch of 1 in the row.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    // Taken after setFont above, so the button has the bar's Subheadline font and differs only in
    // weight.
    QFont semibold = font();
    semibold.setWeight(QFont::DemiBold);
    m_install->setFont(semibold);
    m_install->setAccessibleDescription(tr("Opens the install page in your browser"));

    m_close->setAutoRaise(true);
    m_close->setFixedSize(closeSide, closeSide);
    m_close->setIcon(SystemSymbols::icon(QStringLiteral("xmark"), standardColor(StandardColor::secondary, palette())));
    m_close->setAccessibleName(tr("Close"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(horizontalInset, verticalInset, horizontalInset, verticalInset);
    row->setSpacing(installRowSpacing);
    row->addWidget(symbolLabel(this), 0, Qt::AlignVCenter);
    row->addWidget(m_title, 1, Qt::AlignVCenter);
    row->addSpacing(4);
    row->addWidget(m_install, 0, Qt::AlignVCenter);
    row->addWidget(m_close, 0, Qt::AlignVCenter);

    connect(m_install, &QPushButton::clicked, this, &InstallLinkBar::open);
    connect(m_close, &QToolButton::clicked, this, &InstallLinkBar::close);
    connect(&store, &InstallLinkStore::linksChanged, this, &InstallLinkBar::followStore);
}

void InstallLinkBar::followStore(const QString& chatID)
{
    // The signal comes for every chat with a changed link, and the bar answers for its own only.
    // The store is held by a guarded pointer, so a bar that outlasts it simply stops following.
    if (chatID != m_link.chatID || !m_store)
        return;
    const std::optional<InstallLinkStore::Link> offered = m_store->link(chatID);
    // A link that went leaves the old text in place while the bar leaves, and an equal link is
    // skipped so the title does not fade into the same words.
    if (!offered || *offered == m_link)
        return;
    m_link = *offered;
    m_title->setTextFading(readyText(m_link));
}

void InstallLinkBar::open()
{
    // A chat without a known project still has its event recorded, just without the project.
    const std::shared_ptr<duzudevi::ProjectModel> project = ChatLookup::project(m_link.chatID);
    if (project)
        ProductAnalyticsManager::captureProject(AnalyticsEvent::deviceInstallLinkOpened, *project);
    else
        ProductAnalyticsManager::capture(AnalyticsEvent::deviceInstallLinkOpened);
    // An address that isInstallPage turns down is not handed to the opener. The link stays in the
    // store in both cases.
    if (InstallLinkStore::isInstallPage(m_link.url))
        m_opener.open(m_link.url);
}

// The bar's slot lets it go on the bars' spring (0.38 s, damping 0.86), at
// once under reduced motion.
void InstallLinkBar::close()
{
    if (m_store)
        m_store->remove(m_link.chatID);
}

void InstallLinkBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel is taken off each side, which leaves room for an antialiased edge inside the
    // widget. A bar of 100 by 48 gives bounds of 99 by 47 and a corner radius of 23.5, so both
    // ends are full half circles.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    // The scheme is read from the palette on each paint, so a switch between light and dark shows
    // at the next repaint.
    GlassPanel::paint(painter, capsule, colorSchemeOf(palette()));
}

} // namespace vosk
