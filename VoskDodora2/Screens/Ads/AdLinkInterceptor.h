#pragma once

#include "Core/Ads/AdLandingLinks.h"

#include <QObject>
#include <QUrl>

#include <functional>

class QWidget;

namespace vosk {

// Every https address the app opens passes here first: an ad's click
// address opens in the ad browser over the active window; everything else
// goes on to the system unchanged. GUI thread.
class AdLinkInterceptor : public QObject {
    Q_OBJECT

public:
    // The window an ad browser opens over; none sends the address to the system.
    using ActiveWindow = std::function<QWidget*()>;

    explicit AdLinkInterceptor(AdLandingLinks links, ActiveWindow activeWindow = {}, QObject* parent = nullptr);
    ~AdLinkInterceptor() override;

    // From now on until this goes.
    void install();

    // Hands the address to the system, past the interception.
    static void openExternally(const QUrl& url);

public slots:
    void open(const QUrl& url);

private:
    const AdLandingLinks m_links;
    ActiveWindow m_activeWindow;
    bool m_installed = false;
};

} // namespace vosk
