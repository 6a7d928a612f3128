#pragma once

#include <QLineEdit>
#include <QTextLayout>
#include <QUrl>

#include <optional>

namespace vosk {

// The address bar's text field. While it holds the page's unchanged
// address, the address is drawn in the secondary colour with its
// registrable domain in the text colour; the first change of the text
// turns it all plain, and the caret stays where it was.
class BrowserAddressField final : public QLineEdit {
    Q_OBJECT

public:
    explicit BrowserAddressField(QWidget* parent = nullptr);

    // The page's address, which decides the colouring.
    void setAddress(const std::optional<QUrl>& address) { m_address = address; }
    // Puts the text in, coloured as its match with the address says.
    void putText(const QString& text);

    bool isStyled() const { return m_isStyled; }
    // The colours laid over the text.
    const QList<QTextLayout::FormatRange>& colouring() const { return m_colouring; }

private:
    void dropStyleOnChange(const QString& text);
    void applyColouring(QList<QTextLayout::FormatRange> colouring);

    std::optional<QUrl> m_address;
    bool m_isStyled = false;
    QList<QTextLayout::FormatRange> m_colouring;
};

} // namespace vosk
