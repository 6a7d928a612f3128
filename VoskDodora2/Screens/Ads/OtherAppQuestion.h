#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QMessageBox;
class QWidget;

namespace vosk::OtherAppQuestion {

QString title();
// Names the address as typed, cut short past a length a box can show.
QString message(const QUrl& url);

// Asks, window-modal over the parent, whether the address may leave for
// another program; runs open only when the person chooses Open. The box
// deletes itself once closed.
QMessageBox* ask(QWidget* parent, const QUrl& url, std::function<void()> open);

} // namespace vosk::OtherAppQuestion
