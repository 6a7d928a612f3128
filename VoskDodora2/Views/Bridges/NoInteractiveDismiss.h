#pragma once

#include <QObject>

#include <functional>

class QDialog;

namespace vosk {

// Makes a sheet that only its own buttons close: Escape does not reject it,
// and the window manager's close request is refused (the close button is
// also left out of the decorations where the window manager honours that).
// The sheet's own accept(), reject() and close() work as ever.
class NoInteractiveDismiss final : public QObject {
    Q_OBJECT

public:
    // Owned by the sheet; call before the sheet is first shown so that the
    // decorations are made without a close button.
    explicit NoInteractiveDismiss(QDialog* sheet);
    // Refuses only while refuses() holds (while its page has unsaved work,
    // say), asked at each attempt; the close button stays in the decorations.
    NoInteractiveDismiss(QDialog* sheet, std::function<bool()> refuses);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> m_refuses;
};

} // namespace vosk
