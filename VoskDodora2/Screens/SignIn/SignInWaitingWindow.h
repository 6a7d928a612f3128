#pragma once

#include <QDialog>
#include <QUrl>

class QPushButton;

namespace vosk {

// The small window that stands for a sign-in page while the page is open in
// the person's browser. Its Cancel button (like closing the window or
// pressing Escape) gives up the sign-in: the window then reports gaveUp.
class SignInWaitingWindow : public QDialog {
    Q_OBJECT

public:
    // The page's host is named so the person knows which page to look for.
    explicit SignInWaitingWindow(const QUrl& page, QWidget* parent = nullptr);

    QPushButton* cancelButton() const { return m_cancelButton; }

signals:
    // The person gave up waiting; once per window.
    void gaveUp();

private:
    QPushButton* m_cancelButton = nullptr;
};

} // namespace vosk
