#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;

namespace vosk {

class PhoneMockup;
class QRCodeBadge;
class Wordmark;
class VoskToolbarIconButton;

// Points the person to the phone and tablet edition: a phone showing the
// app, the wordmark " for iPhone", one line of pitch and a QR code of the
// phone app's store page. Close or Escape dismisses it; it has no other
// action.
class OtherPlatformSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr int idealWidth = 780;
    static constexpr int idealHeight = 540;
    static constexpr int columnWidth = 300;

    // No QR code when the address is empty or no code can be made of it.
    OtherPlatformSheet(const QUrl& storeAddress, QWidget* window);

    VoskToolbarIconButton* closeButton() const { return m_close; }
    PhoneMockup* mockup() const { return m_mockup; }
    QWidget* textColumn() const { return m_column; }
    Wordmark* title() const { return m_title; }
    QLabel* pitch() const { return m_pitch; }
    // None when the sheet shows no code.
    QRCodeBadge* qrCode() const { return m_qrCode; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeTextColumn(const QUrl& storeAddress);

    VoskToolbarIconButton* m_close;
    PhoneMockup* m_mockup = nullptr;
    QWidget* m_column = nullptr;
    Wordmark* m_title = nullptr;
    QLabel* m_pitch = nullptr;
    QRCodeBadge* m_qrCode = nullptr;
};

} // namespace vosk
