/*
 * Keeps at most one ad view in step with the ads store for a single reply. Both store signals lead
 * to refresh(), which compares the store's current ad with the one shown and replaces the view
 * only when they differ. An event filter on that view turns its show events into analytics
 * reports. Because of this, remaking a view without need would also count as another appearance.
 */
#include "Screens/Transcript/ChatAdRow.h"

#include "Core/Ads/ChatAds.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Views/Style/NoltFlavor.h"
#include "Views/Style/NoltTint.h"

#include <QEvent>
#include <QPalette>
#include <QVBoxLayout>

namespace vosk {

ChatAdTheme ChatAdTheme::of(const QPalette& palette)
{
    const ColorScheme scheme = colorSchemeOf(palette);
    const NoltFlavor flavor = NoltTint::shared().flavor();
    const QColor label = palette.color(QPalette::WindowText);
    const QColor secondaryLabel = palette.color(QPalette::PlaceholderText);
    const auto faded = [](QColor colour, double alpha) {
        colour.setAlphaF(float(alpha));
        return colour;
    };
    ChatAdTheme theme;
    theme.background = palette.color(QPalette::Window);
    theme.foreground = label;
    theme.card = palette.color(QPalette::AlternateBase);
    theme.cardForeground = label;
    // A flavour may have no accent of its own, hence the fallback to white or black.
    theme.primary = NoltFlavors::accentColor(scheme, flavor)
                        .value_or(scheme == ColorScheme::dark ? QColor(Qt::white) : QColor(Qt::black));
    theme.primaryForeground = NoltFlavors::accentForeground(scheme, flavor);
    // The system fills: the label colour, faint.
    theme.muted = faded(label, 0.16);
    theme.mutedForeground = secondaryLabel;
    theme.accent = faded(label, 0.12);
    theme.accentForeground = label;
    theme.border = palette.color(QPalette::Mid);
    theme.radius = 10;
    return theme;
}

ChatAdRow::ChatAdRow(QString chatID, duzudevi::Date replyDate, ChatAds& ads, AdViewFactory makeAdView,
                     QWidget* parent)
    : QWidget(parent), m_chatID(std::move(chatID)), m_replyDate(replyDate), m_ads(&ads),
      m_makeAdView(std::move(makeAdView)), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, topPadding, 0, 0);
    m_layout->setSpacing(0);
    connect(&ads, &ChatAds::isEnabledChanged, this, &ChatAdRow::refresh);
    connect(&ads, &ChatAds::adsChanged, this, &ChatAdRow::refresh);
    // The signals tell of later changes only, so the present state is fetched once here.
    refresh();
}

std::optional<ChatAd> ChatAdRow::adToShow(ChatAds& ads, const QString& chatID, duzudevi::Date replyDate)
{
    if (!ads.isEnabled() || !ads.adClient())
        return std::nullopt;
    return ads.ad(chatID, replyDate);
}

QVariantMap ChatAdRow::renderedProperties(const ChatAd& ad)
{
    QVariantMap properties{{QStringLiteral("slot_id"), ad.slot.id},
                           {QStringLiteral("response_index"), ad.slot.responseIndex}};
    // Inserting a map overwrites equal keys: the ad's own properties win over the two above, while
    // the project and the loaded flag below win over the ad's.
    properties.insert(ad.analyticsProperties());
    if (ad.slot.projectID)
        properties.insert(QStringLiteral("project_id"), *ad.slot.projectID);
    properties.insert(QStringLiteral("is_loaded"), true);
    return properties;
}

QSize ChatAdRow::sizeHint() const
{
    return m_adView ? QWidget::sizeHint() : QSize(0, 0);
}

void ChatAdRow::refresh()
{
    // The store is held weakly; once it is gone the row stays as it was.
    if (!m_ads)
        return;
    std::optional<ChatAd> ad = adToShow(*m_ads, m_chatID, m_replyDate);
    // Slot and response decide whether it is the same ad. The stored copy is still renewed, so
    // later reports use its latest values.
    const bool sameAd = ad && m_shownAd && ad->slot == m_shownAd->slot && ad->response == m_shownAd->response;
    if (sameAd) {
        m_shownAd = std::move(ad);
        return;
    }
    if (m_adView) {
        m_adView->removeEventFilter(this);
        // Deleting the view also clears the QPointer, so the checks below see no view when there
        // is no ad, no factory or the factory returns null.
        delete m_adView;
    }
    m_shownAd = std::move(ad);
    if (m_shownAd && m_makeAdView) {
        m_adView = m_makeAdView(
            {m_shownAd->response, m_ads->adClient(), m_chatID, ChatAdTheme::of(palette()), true});
    }
    if (m_adView) {
        // The filter goes on before the view can be shown through the row, or its first appearance
        // would be missed.
        m_adView->installEventFilter(this);
        m_layout->addWidget(m_adView);
    }
    // Without an ad the row takes no room at all. A row not yet placed in a
    // window is left for its parent to show.
    if (!m_adView)
        hide();
    else if (parentWidget())
        show();
    updateGeometry();
}

bool ChatAdRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_adView && event->type() == QEvent::Show)
        reportAppearance();
    return QWidget::eventFilter(watched, event);
}

void ChatAdRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new colour scheme gives the ad view a new theme.
    if (event->type() == QEvent::PaletteChange && m_adView) {
        // The ad itself is unchanged, so forgetting it is what makes refresh() build a new view
        // with the new theme.
        m_shownAd.reset();
        refresh();
    }
}

void ChatAdRow::reportAppearance()
{
    if (!m_shownAd || !m_ads)
        return;
    // A copy, so that a refresh set off during the calls below could not swap the ad between the
    // two reports.
    const ChatAd ad = *m_shownAd;
    ProductAnalyticsManager::capture(AnalyticsEvent::adRendered, renderedProperties(ad));
    if (!ad.impressionAddress())
        return;
    // The impression is sent only if the store accepts the mark for this slot and chat; the
    // rendered report above does not depend on it.
    if (m_ads->markImpression(ad.slot.id, m_chatID))
        ProductAnalyticsManager::capture(AnalyticsEvent::adImpression, ad.impressionProperties());
}

} // namespace vosk
