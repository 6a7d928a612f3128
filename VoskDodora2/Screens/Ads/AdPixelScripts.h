#pragma once

#include <QList>
#include <QUrl>
#include <QWebEngineScript>

// The ad network's two page scripts, for the main frame of landing pages:
// its pixel configuration at document start and its loader at document end.
// None without a pixel script address.
namespace vosk::AdPixelScripts {

inline const QString pixelID = QStringLiteral("4a1c2f90-3b58-4e21-9d0a-5f6c8b1e2a43");

QList<QWebEngineScript> of(const QUrl& pixelScript);

} // namespace vosk::AdPixelScripts
