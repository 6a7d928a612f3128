#pragma once

#include <QWebEnginePage>

#include <functional>

namespace vosk {

// An ad page that asks its browser about every main-frame navigation (a
// redirect as the navigation it answers) and opens new windows in its own
// view.
class AdBrowserPage : public QWebEnginePage {
    Q_OBJECT

public:
    // Whether the navigation may load.
    using Decide = std::function<bool(const QUrl& url, bool clickedByThePerson)>;

    AdBrowserPage(QWebEngineProfile* profile, Decide decide, QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    // A "_blank" link or a script's window loads here: no second view is made.
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    Decide m_decide;
    // Whether the main frame's latest navigation, redirects included, began with the person's click.
    bool m_isClickedNavigation = false;
};

} // namespace vosk
