#pragma once

#include "Core/Licenses/LicenseText.h"
#include "Core/Licenses/ThirdPartyLicense.h"

#include <QStringList>
#include <QWidget>

class QTextBrowser;

namespace vosk {

// One licence's text, titled with the component's name: read and laid out
// into paragraphs when the page is first shown, one selectable block each.
// A text that gave no paragraphs is read again the next time it is shown.
class LicenseTextView final : public QWidget {
    Q_OBJECT

public:
    // Paragraphs are this far apart, in points.
    static constexpr int paragraphSpacing = 12;

    explicit LicenseTextView(ThirdPartyLicense license, QString root = licenseTextsRoot, QWidget* parent = nullptr);

    const ThirdPartyLicense& license() const { return m_license; }
    const QStringList& paragraphs() const { return m_paragraphs; }
    QTextBrowser* textView() const { return m_text; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();

    ThirdPartyLicense m_license;
    QString m_root;
    QStringList m_paragraphs;
    QTextBrowser* m_text;
};

} // namespace vosk
