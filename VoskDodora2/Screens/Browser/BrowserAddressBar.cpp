/*
 * Keeps an address bar in step with a web page session and turns typed text into a load. The
 * session's change signal reaches followPage, which compares a fresh snapshot with m_page and
 * passes it on to the field and the progress fill. Clicks and focus lead to setEditing, which
 * swaps the field's text between its editing and display forms. updateControls then derives the
 * buttons, field and label from m_page, m_isEditing and the field's text, so these must be up to
 * date before it runs.
 */
#include "Screens/Browser/BrowserAddressBar.h"

#include "Core/Browser/BrowserAddressEntry.h"
#include "Core/Browser/BrowserAddressText.h"
#include "Core/Browser/WebPageSession.h"
#include "Screens/Browser/AddressBarButton.h"
#include "Screens/Browser/BrowserAddressField.h"
#include "Screens/Browser/LoadProgressFill.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/NoltTint.h"
#include "Views/Style/TextStyles.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace vosk {

namespace {

// Sizes of one form of the bar, filled by position below. The bar's height is the control plus
// both vertical margins: 44 + 16 = 60 for the regular form and 36 for the compact one.
struct Metrics {
    int control;
    int horizontalMargin;
    int verticalMargin;
    int fieldInset;
    double cornerRadius;
};

constexpr Metrics regularMetrics{44, 10, 8, 10, 32};
constexpr Metrics compactMetrics{36, 4, 0, 6, 18};
constexpr int regularMaximumWidth = 680;
// Used by the layout and again by minimumSizeHint, which must count the same gaps.
constexpr int itemSpacing = 4;
// How small Back and Forward, and Clear, are as they come and go.
constexpr double historyButtonHiddenScale = 0.6;
constexpr double clearButtonHiddenScale = 0.00001;

const Metrics& metricsOf(bool isCompact)
{
    return isCompact ? compactMetrics : regularMetrics;
}

BrowserAddressBarRules::Page pageOf(const WebPageSession& session)
{
    // The values are matched to the fields by position, so their order matters. followPage
    // compares whole snapshots, and a value left out here would not set off an update.
    return {session.url(), session.canGoBack(), session.canGoForward(), session.isLoadingPage(),
            session.loadProgress(), session.isHeldByAgent(), session.isUnlockedByUser(), session.isBlank()};
}

} // namespace

// The field with the page's short address drawn over it while the person is
// not editing: the part before the registrable domain in the secondary
// colour, the domain in the text colour (secondary too while locked).
class BrowserAddressBar::FieldArea final : public QWidget {
public:
    FieldArea(BrowserAddressBar& bar, int inset)
        : QWidget(&bar)
        , m_bar(bar)
    {
        setContentsMargins(inset, 0, inset, 0);
        setCursor(Qt::IBeamCursor);
    }

    void setLabel(const QString& displayText)
    {
        m_displayText = displayText;
        setAccessibleDescription(displayText);
        update();
    }

    // The label as it is drawn: cut in the middle to the room it has.
    QString shownLabel() const
    {
        if (m_bar.isEditing())
            return {};
        return QFontMetrics(labelFont()).elidedText(m_displayText, Qt::ElideMiddle, contentsRect().width());
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // While the label shows, the field is hidden and the press lands here. On a locked page
        // beginEditing ignores it.
        if (event->button() == Qt::LeftButton)
            m_bar.beginEditing();
    }

    void paintEvent(QPaintEvent*) override
    {
        const QString shown = shownLabel();
        if (shown.isEmpty())
            return;
        QPainter painter(this);
        const QFont font = labelFont();
        painter.setFont(font);
        const QRect room = contentsRect();
        const QFontMetrics metrics(font);
        const QColor secondary = palette().color(QPalette::PlaceholderText);
        const QColor primary = BrowserAddressBarRules::isLocked(m_bar.m_page) ? secondary : palette().color(QPalette::WindowText);
        // Once cut, the text no longer has the host's parts in known places, so it is drawn in one
        // colour. The split below works on the full text.
        if (shown != m_displayText) {
            painter.setPen(primary);
            painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
            return;
        }
        const BrowserAddressText::HostSplit split = BrowserAddressText::splitHost(m_displayText);
        painter.setPen(secondary);
        painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, split.leading);
        painter.setPen(primary);
        // The domain starts where the leading part's advance ends, so the two pieces read as one
        // line.
        const QRect rest = room.adjusted(metrics.horizontalAdvance(split.leading), 0, 0, 0);
        painter.drawText(rest, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, split.domain);
    }

private:
    static QFont labelFont() { return TextStyles::font(TextStyle::Body); }

    BrowserAddressBar& m_bar;
    QString m_displayText;
};

BrowserAddressBar::BrowserAddressBar(WebPageSession& session, bool isCompact, QWidget* parent)
    : QWidget(parent)
    , m_session(&session)
    , m_isCompact(isCompact)
    , m_back(new AddressBarButton(QStringLiteral("chevron.left"), QStringLiteral("Back"), metricsOf(isCompact).control, !isCompact, false, historyButtonHiddenScale, this))
    , m_forward(new AddressBarButton(QStringLiteral("chevron.right"), QStringLiteral("Forward"), metricsOf(isCompact).control, !isCompact, false, historyButtonHiddenScale, this))
    , m_fieldArea(new FieldArea(*this, metricsOf(isCompact).fieldInset))
    , m_field(new BrowserAddressField(m_fieldArea))
    , m_clear(new AddressBarButton(QStringLiteral("xmark.circle.fill"), QStringLiteral("Clear"), metricsOf(isCompact).control, false, true, clearButtonHiddenScale, this))
    , m_fill(new LoadProgressFill(this))
{
    const Metrics& metrics = metricsOf(isCompact);
    if (!isCompact)
        setMaximumWidth(regularMaximumWidth);
    m_fieldArea->setFixedHeight(metrics.control);
    m_fieldArea->setAccessibleName(QStringLiteral("Address"));
    // The area's own margins inset the field once, as they inset the label.
    auto* fieldLayout = new QHBoxLayout(m_fieldArea);
    fieldLayout->setContentsMargins(0, 0, 0, 0);
    fieldLayout->addWidget(m_field);

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(itemSpacing);
    layout->setContentsMargins(metrics.horizontalMargin, metrics.verticalMargin, metrics.horizontalMargin, metrics.verticalMargin);
    layout->addWidget(m_back);
    layout->addWidget(m_forward);
    layout->addWidget(m_fieldArea, 1);
    layout->addWidget(m_clear);

    connect(m_back, &QAbstractButton::clicked, &session, &WebPageSession::goBack);
    connect(m_forward, &QAbstractButton::clicked, &session, &WebPageSession::goForward);
    connect(&session, &WebPageSession::changed, this, &BrowserAddressBar::followPage);
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        // textEdited reports the person's own edits and not text set by the program, so the
        // controls are brought up to date by hand.
        m_field->putText(QString());
        updateControls();
    });
    connect(m_field, &QLineEdit::textEdited, this, &BrowserAddressBar::updateControls);
    connect(m_field, &QLineEdit::returnPressed, this, &BrowserAddressBar::submit);
    connect(m_fill, &LoadProgressFill::changed, this, qOverload<>(&QWidget::update));
    connect(&NoltTint::shared(), &NoltTint::flavorChanged, this, qOverload<>(&QWidget::update));
    // Focus changes of the field start and end editing, see eventFilter.
    m_field->installEventFilter(this);
    // followPage acts on differences from m_page, so the first snapshot has to be shown here in
    // full.
    m_page = pageOf(session);
    m_field->setAddress(m_page.url);
    m_fill->setState(m_page.loadProgress, m_page.isLoadingPage);
    showTextOfPage();
    updateControls();
}

QWidget* BrowserAddressBar::fieldArea() const
{
    return m_fieldArea;
}

QString BrowserAddressBar::text() const
{
    return m_field->text();
}

QString BrowserAddressBar::shownLabel() const
{
    return m_fieldArea->shownLabel();
}

void BrowserAddressBar::followPage()
{
    if (!m_session)
        return;
    const BrowserAddressBarRules::Page page = pageOf(*m_session);
    // A change signal that alters nothing the bar shows ends here, without a new layout.
    if (page == m_page)
        return;
    const bool urlChanged = page.url != m_page.url;
    // Worked out before m_page is replaced, since both the old and the new page are needed.
    const bool becameLocked = BrowserAddressBarRules::isLocked(page) && !BrowserAddressBarRules::isLocked(m_page);
    m_page = page;
    m_field->setAddress(page.url);
    m_fill->setState(page.loadProgress, page.isLoadingPage);
    // Comes after m_page is replaced, so the text that setEditing puts back is that of the new
    // page.
    if (becameLocked)
        setEditing(false);
    // While the person types, navigation leaves the typed text alone.
    if (urlChanged && !m_isEditing)
        showTextOfPage();
    updateControls();
}

void BrowserAddressBar::beginEditing()
{
    if (!BrowserAddressBarRules::isLocked(m_page))
        setEditing(true);
}

void BrowserAddressBar::submit()
{
    // Read before setEditing(false), which replaces the field's text with the page's address.
    // Blank input leaves the editing as it is.
    const QString typed = m_field->text().trimmed();
    if (typed.isEmpty() || BrowserAddressBarRules::isLocked(m_page))
        return;
    setEditing(false);
    const std::optional<BrowserAddressEntry::Entry> entry = BrowserAddressEntry::entry(typed);
    // The editing has already ended, so text that makes no entry is dropped and the bar shows the
    // page's address again.
    if (!entry)
        return;
    // The report is sent after the load has started.
    BrowserAddressEntry::reportEntered(*entry, m_chatThreadID);
    if (m_session)
        m_session->load(entry->url);
}

QSize BrowserAddressBar::sizeHint() const
{
    const Metrics& metrics = metricsOf(m_isCompact);
    // The regular bar asks for its full 680 by 60, the compact one for 240 by 36.
    return {m_isCompact ? 240 : regularMaximumWidth, metrics.control + 2 * metrics.verticalMargin};
}

QSize BrowserAddressBar::minimumSizeHint() const
{
    // The regular bar uses the minimum of its layout. The compact one adds up its parts so that
    // the whole address or placeholder fits uncut.
    if (!m_isCompact)
        return QWidget::minimumSizeHint();
    const Metrics& metrics = metricsOf(m_isCompact);
    int buttons = 0;
    for (const AddressBarButton* button : {m_back, m_forward, m_clear}) {
        if (button->isShown())
            buttons += metrics.control + itemSpacing;
    }
    // A line edit keeps two pixels on either side of its text.
    constexpr int lineEditMargin = 2;
    // Wherever the field shows, its placeholder may: a blank page shows the empty field too.
    const int text = BrowserAddressBarRules::showsLabel(m_page, m_isEditing)
        ? QFontMetrics(TextStyles::font(TextStyle::Body)).horizontalAdvance(BrowserAddressText::displayText(m_page.url))
        : QFontMetrics(m_field->font()).horizontalAdvance(m_field->placeholderText()) + 2 * lineEditMargin;
    // With one button shown and a text 100 wide this is 8 + 40 + 12 + 100 + 1 = 161.
    const int width = 2 * metrics.horizontalMargin + buttons + 2 * metrics.fieldInset + text + 1;
    return {width, metrics.control + 2 * metrics.verticalMargin};
}

void BrowserAddressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const QPainterPath shape = ContinuousRoundedRect::path(bounds, metricsOf(m_isCompact).cornerRadius);
    GlassPanel::paint(painter, shape, colorSchemeOf(palette()));
    // Set after the glass is painted, so that the progress fill stays within the rounded corners.
    painter.setClipPath(shape);
    m_fill->paint(painter, bounds, NoltTint::shared().tintColor(palette()));
}

bool BrowserAddressBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field) {
        // The m_isEditing checks let through focus moves the bar did not make itself, such as
        // tabbing into the field or clicking elsewhere. The event still goes on to the field.
        if (event->type() == QEvent::FocusIn && !m_isEditing)
            beginEditing();
        else if (event->type() == QEvent::FocusOut && m_isEditing)
            setEditing(false);
    }
    return QWidget::eventFilter(watched, event);
}

void BrowserAddressBar::setEditing(bool editing)
{
    if (editing == m_isEditing)
        return;
    // Set before the focus moves, so that the focus event this causes finds the flag already right
    // and eventFilter does not call back in here.
    m_isEditing = editing;
    if (editing) {
        // The text comes from m_page and not from the field, so editing starts from the page's
        // current address even if the field held something else.
        m_field->putText(BrowserAddressText::editingText(m_page.url));
        m_field->setFocus(Qt::OtherFocusReason);
    } else {
        // What was typed and not submitted is dropped.
        showTextOfPage();
        m_field->clearFocus();
    }
    updateControls();
}

void BrowserAddressBar::showTextOfPage()
{
    m_field->putText(BrowserAddressText::displayText(m_page.url));
}

void BrowserAddressBar::updateControls()
{
    const bool locked = BrowserAddressBarRules::isLocked(m_page);
    const bool showsLabel = BrowserAddressBarRules::showsLabel(m_page, m_isEditing);
    m_back->setShown(BrowserAddressBarRules::showsBack(m_page));
    m_forward->setShown(m_page.canGoForward);
    m_back->setEnabled(!locked);
    m_forward->setEnabled(!locked);
    // Depends on the field's present text, so this has to run after each putText as well as after
    // typing.
    m_clear->setShown(BrowserAddressBarRules::showsClear(m_isEditing, m_field->text().isEmpty()));
    m_field->setEnabled(!locked);
    // The label stands in for the field; the field stays in place, unseen.
    m_field->setVisible(!showsLabel);
    // An empty label makes the area paint nothing, which leaves the room to the visible field.
    m_fieldArea->setLabel(showsLabel ? BrowserAddressText::displayText(m_page.url) : QString());
    // The room the bar asks for follows what it shows.
    updateGeometry();
}

} // namespace vosk
