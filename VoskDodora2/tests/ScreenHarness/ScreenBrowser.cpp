/*
 * Receives the http and https addresses opened through QDesktopServices while the object lives,
 * and passes them to its opener.
 */
#include "ScreenHarness/ScreenBrowser.h"

#include <QDesktopServices>

namespace vosk::screens {

namespace {

const QString schemes[] = {QStringLiteral("http"), QStringLiteral("https")};

} // namespace

ScreenBrowser::ScreenBrowser()
{
    for (const QString& scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

ScreenBrowser::~ScreenBrowser()
{
    // Qt holds a pointer to this object until the handlers are unset.
    for (const QString& scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void ScreenBrowser::open(const QUrl& url)
{
    m_opener(url);
}

} // namespace vosk::screens
