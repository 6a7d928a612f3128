/*
 * Wraps a replaceable function for opening links, with QDesktopServices as the default.
 */
#include "Views/Markdown/SystemLinkOpener.h"

#include <QDesktopServices>

#include <utility>

namespace vosk {

SystemLinkOpener::SystemLinkOpener() : m_open([](const QUrl& link) { QDesktopServices::openUrl(link); }) {}

SystemLinkOpener::SystemLinkOpener(Open open) : m_open(std::move(open)) {}

} // namespace vosk
