#pragma once

#include <QString>

// Outside text (names, titles, messages) shown as it is in widgets that
// would otherwise read markup into it.
namespace vosk::PlainText {

// For a button, action or menu title: an '&' stays an '&' instead of
// marking the next letter as a shortcut.
QString withoutMnemonics(QString text);

// For a tooltip: Qt shows a tooltip that looks like HTML as rich text; this
// one always shows the text itself.
QString toolTip(const QString& text);

} // namespace vosk::PlainText
