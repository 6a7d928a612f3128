/*
 * Builds a window-modal dialog with a phone mock-up beside a fixed-width text column, which ends
 * in a QR code if there is a store address. The close button belongs to no layout, so resizeEvent
 * places it on each size change; it is created in the initialiser list and therefore exists before
 * the dialog is first resized.
 */
#include "Screens/OtherPlatform/OtherPlatformSheet.h"

#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/Wordmark.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Screens/OtherPlatform/PhoneMockup.h"
#include "Views/Controls/QRCodeBadge.h"
#include "Core/Publishing/QRCode.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int closeInset = 14;
constexpr int storeCodeSide = 112;

std::optional<QImage> storeCode(const QUrl& storeAddress)
{
    // An empty or invalid address gives no image, and the column then ends with the pitch.
    if (!storeAddress.isValid() || storeAddress.isEmpty())
        return std::nullopt;
    return makeQRCode(storeAddress.toString(QUrl::FullyEncoded));
}

} // namespace

OtherPlatformSheet::OtherPlatformSheet(const QUrl& storeAddress, QWidget* window)
    : QDialog(window)
    , m_close(new VoskToolbarIconButton(tr("Close"), QStringLiteral("xmark"), false, false, false, false, {}, this))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Tarnwick for iPhone"));
    resize(idealWidth, idealHeight);
    m_close->setAction([this] { reject(); });

    m_mockup = new PhoneMockup(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(48, 40, 48, 40);
    layout->setSpacing(48);
    // The stretch of 1 gives spare width to the mock-up, while the text column keeps its fixed
    // width.
    layout->addWidget(m_mockup, 1);
    layout->addWidget(makeTextColumn(storeAddress), 0, Qt::AlignVCenter);
    // Laid over the content, above it.
    m_close->raise();
}

QWidget* OtherPlatformSheet::makeTextColumn(const QUrl& storeAddress)
{
    m_column = new QWidget(this);
    m_column->setFixedWidth(columnWidth);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_title = new Wordmark(TextStyle::Title, {{QStringLiteral(" for iPhone"), QFont::Normal}}, m_column);
    column->addWidget(m_title);

    m_pitch = plainLabel(QStringLiteral("Powerful on-device coding agent, also available on your iPhone and iPad"),
        TextStyle::Subheadline, m_column);
    setTextColor(m_pitch, standardColor(StandardColor::secondary, m_pitch->palette()));
    column->addSpacing(6);
    column->addWidget(m_pitch);

    if (std::optional<QImage> code = storeCode(storeAddress)) {
        m_qrCode = new QRCodeBadge(std::move(*code), storeCodeSide,
            QStringLiteral("QR code for Tarnwick on the App Store"), m_column);
        // The gap is added together with the badge, so a column without a code has no empty space
        // at its end.
        column->addSpacing(24);
        column->addWidget(m_qrCode, 0, Qt::AlignLeft);
    }
    return m_column;
}

void OtherPlatformSheet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The size must be settled before the move, because the right-to-left position depends on it:
    // an 800-point dialog with a 28-point button puts it at 800 - 14 - 28 = 758.
    m_close->adjustSize();
    m_close->move(
        layoutDirection() == Qt::RightToLeft ? width() - closeInset - m_close->width() : closeInset, closeInset);
}

} // namespace vosk
