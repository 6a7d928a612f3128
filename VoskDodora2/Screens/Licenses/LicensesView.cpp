/*
 * Fills a list with one item per licence, each covered by a row widget of two labels, and pushes a
 * text page for the row chosen. Items are added in the order of m_licenses and share its indexes,
 * which is how open() finds the licence. Row heights depend on the width, so an event filter on
 * the list's viewport measures the rows again at each resize.
 */
#include "Screens/Licenses/LicensesView.h"

#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Screens/Licenses/LicenseTextView.h"
#include "Core/Licenses/ThirdPartyLicenses.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int lineSpacing = 2;
constexpr int licenceRowMargin = 8;

QLabel* plainRowLabel(const QString& text, TextStyle style, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextStyles::font(style));
    label->setText(text);
    // Clicks go to the row underneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

LicensesView::LicensesView(QWidget* parent)
    : LicensesView(thirdPartyLicenses(), parent)
{
}

LicensesView::LicensesView(const QList<ThirdPartyLicense>& licenses, QWidget* parent)
    : QWidget(parent)
    , m_licenses(licenses)
    , m_list(new QListWidget(this))
{
    NavigationItem::of(this)->setTitle(tr("Licenses"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    for (const ThirdPartyLicense& license : m_licenses) {
        auto* item = new QListWidgetItem(m_list);
        // The item has no text of its own, as the labels do the drawing, so assistive tools get
        // both names through these roles.
        item->setData(Qt::AccessibleTextRole, license.name);
        item->setData(Qt::AccessibleDescriptionRole, license.license);
        m_list->setItemWidget(item, makeRow(license));
    }
    // A long licence name wraps within the row rather than widening the list past the sheet.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport is watched rather than the list because its width leaves out the scroll bar and
    // is what a row really gets.
    m_list->viewport()->installEventFilter(this);
    fitRowsToWidth();
    // A row is a link: one click opens it, as do the keys that activate a row. Styles that activate rows
    // on one click already send that click as an activation.
    const auto openItem = [this](QListWidgetItem* item) { open(m_list->row(item)); };
    connect(m_list, &QListWidget::itemActivated, this, openItem);
    // Connecting both signals under a style that activates on one click would push the page twice.
    if (!m_list->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, m_list))
        connect(m_list, &QListWidget::itemClicked, this, openItem);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
}

// The row is made without a parent; setItemWidget() hands it to the list.
QWidget* LicensesView::makeRow(const ThirdPartyLicense& license)
{
    auto* row = new QWidget;
    auto* lines = new QVBoxLayout(row);
    lines->setContentsMargins(licenceRowMargin, licenceRowMargin, licenceRowMargin, licenceRowMargin);
    lines->setSpacing(lineSpacing);
    lines->addWidget(plainRowLabel(license.name, TextStyle::Body, row));
    QLabel* licenseName = plainRowLabel(license.license, TextStyle::Footnote, row);
    licenseName->setWordWrap(true);
    setTextColor(licenseName, standardColor(StandardColor::secondary, palette()));
    lines->addWidget(licenseName);
    return row;
}

bool LicensesView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        fitRowsToWidth();
    return QWidget::eventFilter(watched, event);
}

// Each row is as wide as the list and as tall as its wrapped lines need.
void LicensesView::fitRowsToWidth()
{
    const int width = m_list->viewport()->width();
    for (int index = 0; index < m_list->count(); ++index) {
        QListWidgetItem* item = m_list->item(index);
        const QWidget* row = m_list->itemWidget(item);
        // The wrapping label makes the height depend on the width. With a name 17 high and a
        // licence name wrapped to 28, the row needs 8 + 17 + 2 + 28 + 8 = 63.
        const int height = row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
        item->setSizeHint(QSize(width, height));
    }
}

void LicensesView::open(int row)
{
    // Callers can pass any number, and QListWidget::row() gives -1 for an item it does not hold;
    // both are ignored here.
    if (row < 0 || row >= m_licenses.size())
        return;
    const ThirdPartyLicense& license = m_licenses[row];
    // The page is created only once a stack is found, so outside a stack nothing happens and
    // nothing is left without an owner.
    if (NavigationStack* stack = NavigationStack::of(this))
        stack->push(new LicenseTextView(license));
}

} // namespace vosk
