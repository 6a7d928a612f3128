#pragma once

#include "Core/Ads/ChatAd.h"
#include "Foundation/Date.h"
#include "Views/Style/ColorScheme.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace vosk {

class ChatAdClient;
class ChatAds;

// The colours an ad view is drawn in, so an ad matches the app.
struct ChatAdTheme {
    QColor background;
    QColor foreground;
    QColor card;
    QColor cardForeground;
    QColor primary;
    QColor primaryForeground;
    QColor muted;
    QColor mutedForeground;
    QColor accent;
    QColor accentForeground;
    QColor border;
    double radius = 10;

    bool operator==(const ChatAdTheme&) const = default;

    // From the palette's colours and the chosen flavour's accent; a flavour
    // without one takes white in the dark scheme and black in the light.
    static ChatAdTheme of(const QPalette& palette);
};

// Below one assistant reply, the ad the ads store placed after exactly that
// reply, drawn by the ad network's own view. Empty, and taking no room,
// while ads are switched off, no ad network is configured or no ad belongs
// to the reply. Each time the ad's view appears it reports "ad_rendered",
// and the first time ever also "ad_impression" when the ad has an
// impression address.
class ChatAdRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int topPadding = 10;

    struct AdViewInputs {
        ChatAdResponse response;
        std::shared_ptr<ChatAdClient> client;
        // The chat's id.
        QString sessionID;
        ChatAdTheme theme;
        bool showsFeedback = true;
    };
    // Makes the ad network's view of one ad.
    using AdViewFactory = std::function<QWidget*(const AdViewInputs& inputs)>;

    ChatAdRow(QString chatID, duzudevi::Date replyDate, ChatAds& ads, AdViewFactory makeAdView,
              QWidget* parent = nullptr);

    // The ad that belongs under the reply, if the row shows one.
    static std::optional<ChatAd> adToShow(ChatAds& ads, const QString& chatID, duzudevi::Date replyDate);
    // The properties of "ad_rendered" for the ad.
    static QVariantMap renderedProperties(const ChatAd& ad);

    // The ad view shown, if any.
    QWidget* adView() const { return m_adView; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void reportAppearance();

    QString m_chatID;
    duzudevi::Date m_replyDate;
    QPointer<ChatAds> m_ads;
    AdViewFactory m_makeAdView;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_adView;
    std::optional<ChatAd> m_shownAd;
};

} // namespace vosk
