/*
 * Shows one text in a read-only browser whose document stays empty until the page is shown. The
 * constructor only stores its arguments and sets up the browser; showEvent() calls load(), which
 * splits the text into paragraphs and has showParagraphs() write them.
 */
#include "Screens/Licenses/LicenseTextView.h"

#include "Views/Controls/NavigationItem.h"
#include "Core/Licenses/LicenseParagraphs.h"
#include "Views/Style/TextStyles.h"

#include <QTextBlockFormat>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int pagePadding = 16;

// Each paragraph is one block; its own lines stay lines within the block.
void showParagraphs(QTextBrowser* view, const QStringList& paragraphs)
{
    auto* document = view->document();
    document->clear();
    QTextCursor cursor(document);
    // One edit: the document is laid out once, after the last paragraph.
    cursor.beginEditBlock();
    QTextBlockFormat spaced;
    spaced.setTopMargin(LicenseTextView::paragraphSpacing);
    // A cleared document still has one empty block, which takes the first paragraph; three
    // paragraphs thus give three blocks, not four. That first block has no top margin of its own.
    for (qsizetype index = 0; index < paragraphs.size(); ++index) {
        if (index > 0)
            cursor.insertBlock(spaced);
        QString paragraph = paragraphs[index];
        // insertText() would start a new block at each '\n', while a line separator only breaks
        // the line.
        cursor.insertText(paragraph.replace(u'\n', QChar::LineSeparator));
    }
    cursor.endEditBlock();
}

} // namespace

LicenseTextView::LicenseTextView(ThirdPartyLicense license, QString root, QWidget* parent)
    : QWidget(parent)
    , m_license(std::move(license))
    , m_root(std::move(root))
    , m_text(new QTextBrowser(this))
{
    NavigationItem::of(this)->setTitle(m_license.name);
    m_text->setOpenLinks(false);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setFont(TextStyles::font(TextStyle::Footnote));
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->document()->setDocumentMargin(pagePadding);
    // Nothing here is edited, so nothing needs undoing.
    m_text->document()->setUndoRedoEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
}

void LicenseTextView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A filled list marks a finished load, so showing the page again leaves the document and its
    // scroll position alone.
    if (m_paragraphs.isEmpty())
        load();
}

void LicenseTextView::load()
{
    m_paragraphs = licenseParagraphs(licenseText(m_license, m_root));
    showParagraphs(m_text, m_paragraphs);
}

} // namespace vosk
