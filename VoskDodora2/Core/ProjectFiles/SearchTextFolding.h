#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace vosk {

// The one form in which file search compares text: decomposed (NFD), its
// combining marks dropped, case-folded and lower-cased, so that "Café",
// "CAFE" and a decomposed "Cafe\u0301" all read "cafe". Index entries and
// queries are folded alike.
namespace SearchTextFolding {

QString folded(QStringView text);

// The words of a query, folded: split at white space, empty pieces dropped.
QStringList queryTokens(const QString& query);

} // namespace SearchTextFolding

} // namespace vosk
