#pragma once

#include "Feed/FeedItem.h"
#include "Feed/UpdaterError.h"

#include <QMap>
#include <QString>

#include <optional>

namespace tarnwick::updater::SameHostCheck {

inline const QString errorDomain = QStringLiteral("ai.vosk.dodora.updater");
constexpr int errorCode = 1;
inline const QString errorDescription = QStringLiteral("This update is not on Tarnwick's update service.");

// While request headers are set, an update whose file or release notes lie
// on another host than the feed is refused: the headers carry the person's
// token, and the item's URLs would be fetched with them. Hosts compare as
// text, exactly. None: the update may proceed.
std::optional<UpdaterError> refusal(const QMap<QString, QString>& headers, const QString& feedUrl,
                                    const FeedItem& item);

} // namespace tarnwick::updater::SameHostCheck
