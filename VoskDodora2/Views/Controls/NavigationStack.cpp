/*
 * Shows the top page in a stacked widget, under a bar filled from that page's NavigationItem. Each
 * change of the path runs in the same order: returnControls hands the borrowed controls back,
 * m_pages and m_stack change together, showTop picks the page and has borrowControls fill the bar,
 * and pathChanged goes out last. m_barPage is the page whose controls the bar holds, and a change
 * of its item refills the bar. The root is not in m_pages, so a depth of 0 means the root alone.
 */
#include "Views/Controls/NavigationStack.h"

#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Style/TextStyles.h"

#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vosk {
namespace {

// The height of the bar's first row; an expanding title view on a second row adds to it.
constexpr int barHeight = 52;
constexpr int barMargin = 8;

// The bar's title: its whole text where there is room, cut short with an
// ellipsis where there is not; a long title never widens the bar.
class TitleLabel final : public QLabel {
public:
    using QLabel::QLabel;

    void setTitle(const QString& title)
    {
        m_title = title;
        setAccessibleName(title);
        setText(title);
        updateGeometry();
        // Cut to the room the bar gives the new title, not the old one's.
        if (isVisible() && parentWidget() && parentWidget()->layout()) {
            parentWidget()->layout()->activate();
            // When the label keeps its size no resize event comes, and the new title would stay
            // uncut without this call.
            refit();
        }
    }
    const QString& title() const { return m_title; }

    QSize sizeHint() const override
    {
        // Rounded up, with a pixel to spare: the eliding measures finer.
        const int width = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_title))) + 1;
        return {width + 2 * margin(), QLabel::sizeHint().height()};
    }
    // No least width, so the layout may squeeze the label and refit cuts the title.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        refit();
    }

private:
    void refit()
    {
        const QString shown = fontMetrics().elidedText(m_title, Qt::ElideRight, contentsRect().width());
        // Setting a text can ask for a new layout, so an unchanged one is left alone.
        if (shown != text())
            setText(shown);
    }

    QString m_title;
};

QHBoxLayout* sideLayout(QWidget* side)
{
    auto* layout = new QHBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    return layout;
}

} // namespace

NavigationStack::NavigationStack(QWidget* root, QWidget* parent)
    : QWidget(parent)
    , m_root(root)
    , m_stack(new QStackedWidget(this))
    , m_bar(new QWidget(this))
    , m_leadingSide(new QWidget(m_bar))
    , m_leadingItems(nullptr)
    , m_back(new VoskToolbarIconButton(tr("Back"), QStringLiteral("chevron.left"), false, false, false, false,
                                       [this] { pop(); }, m_leadingSide))
    , m_title(new TitleLabel(m_bar))
    , m_trailingSide(new QWidget(m_bar))
    , m_trailingItems(sideLayout(m_trailingSide))
{
    auto* leading = sideLayout(m_leadingSide);
    leading->addWidget(m_back);
    // The page's controls get a box of their own, which keeps them after the back button and
    // before the stretch however often they are replaced.
    auto* items = new QWidget(m_leadingSide);
    m_leadingItems = sideLayout(items);
    leading->addWidget(items);
    leading->addStretch(1);
    // The stretch comes first, so controls added later gather at the trailing end.
    m_trailingItems->addStretch(1);

    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(TextStyles::font(TextStyle::Headline));
    m_title->setAlignment(Qt::AlignCenter);

    auto* barLayout = new QGridLayout(m_bar);
    barLayout->setContentsMargins(barMargin, 0, barMargin, 0);
    barLayout->addWidget(m_leadingSide, 0, 0, Qt::AlignLeft);
    barLayout->addWidget(m_title, 0, 1);
    barLayout->addWidget(m_trailingSide, 0, 2, Qt::AlignRight);
    barLayout->setVerticalSpacing(0);
    barLayout->setRowMinimumHeight(0, barHeight);
    giveRoomToSides(true);
    m_bar->setFixedHeight(barHeight);
    // Lets eventFilter check on each resize or layout request of the bar whether an expanding
    // title view still fits beside the controls.
    m_bar->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_stack, 1);
    if (root)
        m_stack->addWidget(root);
    showTop();
}

// Climbs from the widget until it meets a page: a child of some stack's m_stack that the stack
// still lists. With stacks inside each other the innermost one is found first.
NavigationStack* NavigationStack::of(const QWidget* widget)
{
    for (const QWidget* holder = widget; holder && holder->parentWidget(); holder = holder->parentWidget()) {
        auto* stack = qobject_cast<NavigationStack*>(holder->parentWidget()->parentWidget());
        if (stack && holder->parentWidget() == stack->m_stack && stack->pageHolding(holder))
            return stack;
    }
    return nullptr;
}

bool NavigationStack::dismiss(const QWidget* widget)
{
    if (NavigationStack* stack = of(widget)) {
        const QList<QWidget*> pushed = stack->pushedPages();
        // Pops the widget's page and whatever lies above it: with A, B and C pushed, a widget in B
        // has index 1, and popTo(1) leaves A. The root is not among the pushed pages and gives -1,
        // so the window is tried next and closed if it is a dialog.
        const auto index = pushed.indexOf(stack->pageHolding(widget));
        if (index >= 0) {
            stack->popTo(int(index));
            return true;
        }
    }
    if (widget) {
        if (auto* dialog = qobject_cast<QDialog*>(widget->window())) {
            dialog->close();
            return true;
        }
    }
    return false;
}

QString NavigationStack::title() const
{
    return static_cast<const TitleLabel*>(m_title)->title();
}

QWidget* NavigationStack::topPage() const
{
    // Entries whose widget is null are passed over, so the nearest page below stands in for them,
    // and the root when none is left.
    for (auto page = m_pages.crbegin(); page != m_pages.crend(); ++page) {
        if (page->widget)
            return page->widget;
    }
    return m_root;
}

// Null entries stay in the list, so that an index in it is also a depth for popTo.
QList<QWidget*> NavigationStack::pushedPages() const
{
    QList<QWidget*> pages;
    for (const Page& page : m_pages)
        pages.append(page.widget);
    return pages;
}

// Being a child of m_stack is not enough: removeWidget leaves a popped page's parent as it is
// until the page is deleted, so the page must also be the root or listed in m_pages.
QWidget* NavigationStack::pageHolding(const QWidget* widget) const
{
    for (const QWidget* holder = widget; holder; holder = holder->parentWidget()) {
        if (holder->parentWidget() != m_stack)
            continue;
        // A popped page waits for its deletion outside the stack.
        const bool isPage = holder == m_root || std::any_of(m_pages.cbegin(), m_pages.cend(), [&](const Page& page) {
                                return page.widget == holder;
                            });
        return isPage ? const_cast<QWidget*>(holder) : nullptr;
    }
    return nullptr;
}

QVariantList NavigationStack::path() const
{
    QVariantList values;
    for (const Page& page : m_pages)
        values.append(page.value);
    return values;
}

// Keeps the pages of the common start and rebuilds the rest: from a, b, c to a, x the page of a
// stays, those of b and c go, and one is made for x. A null value matches nothing, so its page is
// made anew.
void NavigationStack::setPath(const QVariantList& path)
{
    int kept = 0;
    while (kept < m_pages.size() && kept < path.size() && !path[kept].isNull() && m_pages[kept].value == path[kept])
        ++kept;
    if (kept == m_pages.size() && kept == path.size())
        return;
    // Comes before the pages go, or the bar would go on showing controls of a page that is about
    // to be deleted.
    returnControls();
    while (m_pages.size() > kept) {
        Page page = m_pages.takeLast();
        if (page.widget) {
            m_stack->removeWidget(page.widget);
            page.widget->hide();
            page.widget->deleteLater();
        }
    }
    for (qsizetype index = kept; index < path.size(); ++index) {
        QWidget* widget = m_destination ? m_destination(path[index]) : nullptr;
        // The first value without a page ends the path, and the values after it are dropped, so
        // path() may end up shorter than the list given.
        if (!widget)
            break;
        m_stack->addWidget(widget);
        m_pages.append({widget, path[index]});
    }
    showTop();
    emit pathChanged();
}

void NavigationStack::setDestination(Destination destination)
{
    m_destination = std::move(destination);
}

void NavigationStack::push(const QVariant& value)
{
    // Without a destination, or when it makes no page for the value, nothing is pushed and no
    // signal is sent.
    if (QWidget* page = m_destination ? m_destination(value) : nullptr)
        push(page, value);
}

void NavigationStack::push(QWidget* page, const QVariant& value)
{
    // The page on top so far gets its controls back before another one covers it.
    returnControls();
    m_stack->addWidget(page);
    m_pages.append({page, value});
    showTop();
    emit pathChanged();
}

void NavigationStack::pop()
{
    if (!m_pages.isEmpty())
        popTo(int(m_pages.size()) - 1);
}

void NavigationStack::popToRoot()
{
    popTo(0);
}

// The depth is the number of pushed pages that remain. A negative one counts as 0; one that would
// remove nothing returns without a signal.
void NavigationStack::popTo(int depth)
{
    depth = std::max(depth, 0);
    if (depth >= m_pages.size())
        return;
    returnControls();
    while (m_pages.size() > depth) {
        Page page = m_pages.takeLast();
        if (page.widget) {
            m_stack->removeWidget(page.widget);
            page.widget->hide();
            // Later: the pop may come from a control inside the page.
            page.widget->deleteLater();
        }
    }
    showTop();
    emit pathChanged();
}

void NavigationStack::showTop()
{
    QWidget* top = topPage();
    if (top)
        m_stack->setCurrentWidget(top);
    // Also runs with no page at all, which leaves the bar with an empty title.
    borrowControls(top);
}

// Undoes borrowControls. It may run twice in a row, as it does when a page is pushed: the second
// call finds no m_barPage and stops early.
void NavigationStack::returnControls()
{
    // From here on the old page's item no longer refills the bar.
    disconnect(m_itemConnection);
    giveRoomToSides(true);
    m_expandingTitleView = nullptr;
    setTitleRowShown(false);
    if (!m_barPage) {
        m_barPage = nullptr;
        return;
    }
    // Looks the item up without making one: a page without an item has lent nothing.
    if (NavigationItem* item = NavigationItem::find(m_barPage)) {
        QList<QWidget*> borrowed = item->leading() + item->trailing();
        if (item->titleView())
            borrowed.append(item->titleView());
        for (QWidget* control : borrowed) {
            control->hide();
            // The new parent also takes the control out of the bar's layout.
            control->setParent(m_barPage);
        }
    }
    m_title->show();
    m_barPage = nullptr;
}

bool NavigationStack::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bar && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        placeExpandingTitleView();
    // The event is only observed, so the bar still handles it itself.
    return QWidget::eventFilter(watched, event);
}

// An expanding title view stands between the sides' controls while it has
// the least room it asks for there; in a narrower bar it takes a row of its
// own beneath them, as wide as the bar, so that neither it nor the controls
// are cut.
void NavigationStack::placeExpandingTitleView()
{
    QWidget* view = m_expandingTitleView;
    if (!view)
        return;
    auto* barLayout = static_cast<QGridLayout*>(m_bar->layout());
    // The width needed on one row. With sides of 40 each, a spacing of 6 and a view that needs at
    // least 150, it is 16 + 80 + 12 + 150 = 258: a bar 300 wide keeps the view between the sides,
    // one 240 wide puts it beneath.
    const int besideSides = 2 * barMargin + m_leadingSide->sizeHint().width() + m_trailingSide->sizeHint().width()
        + 2 * barLayout->horizontalSpacing() + view->minimumSizeHint().width();
    const bool fitsBeside = m_bar->width() >= besideSides;
    const int row = fitsBeside ? 0 : 1;
    // Stays -1 while the layout does not hold the view yet. That equals neither row, so the first
    // call places it.
    int placedRow = -1;
    if (const int index = barLayout->indexOf(view); index >= 0) {
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        barLayout->getItemPosition(index, &placedRow, &column, &rowSpan, &columnSpan);
    }
    // Moved only when the row changes: this runs on the bar's layout requests, and adding the view
    // again would cause another one.
    if (placedRow != row) {
        barLayout->removeWidget(view);
        if (fitsBeside)
            barLayout->addWidget(view, 0, 1);
        else
            barLayout->addWidget(view, 1, 0, 1, 3);
    }
    setTitleRowShown(!fitsBeside);
}

void NavigationStack::setTitleRowShown(bool shown)
{
    // Without an expanding view there is no second row, whatever was asked; returnControls clears
    // the view first and so gets the plain height back.
    const bool showsRow = shown && m_expandingTitleView;
    // A view 30 high adds 30 + 8 = 38, which makes the bar 90 high.
    const int rowHeight = showsRow ? m_expandingTitleView->sizeHint().height() + barMargin : 0;
    m_bar->layout()->setContentsMargins(barMargin, 0, barMargin, showsRow ? barMargin : 0);
    // The height is set only when it differs, since this is reached from the bar's own resize
    // events.
    if (m_bar->minimumHeight() != barHeight + rowHeight || m_bar->maximumHeight() != barHeight + rowHeight)
        m_bar->setFixedHeight(barHeight + rowHeight);
}

// The sides share what room is left alike, which keeps the title about the
// middle of the bar; a title view that expands takes that room itself,
// between the sides' controls.
void NavigationStack::giveRoomToSides(bool toSides)
{
    auto* barLayout = static_cast<QGridLayout*>(m_bar->layout());
    barLayout->setColumnStretch(0, toSides ? 1 : 0);
    barLayout->setColumnStretch(1, toSides ? 0 : 1);
    barLayout->setColumnStretch(2, toSides ? 1 : 0);
}

// Starts from an emptied bar, so it serves a new top page and a changed item alike.
void NavigationStack::borrowControls(QWidget* page)
{
    returnControls();
    m_barPage = page;
    // Made here when the page has none yet, so that a title or controls
    // given later still reach the bar.
    NavigationItem* item = page ? NavigationItem::of(page) : nullptr;
    // Set even when a title view will cover it, because title() reads the name from this label.
    static_cast<TitleLabel*>(m_title)->setTitle(item ? item->title() : QString());
    // Back needs a pushed page to leave, and a page may ask to have it left out.
    m_back->setVisible(!m_pages.isEmpty() && !(item && item->hidesBackButton()));
    if (!item) {
        return;
    }
    for (QWidget* control : item->leading()) {
        m_leadingItems->addWidget(control);
        control->show();
    }
    for (QWidget* control : item->trailing()) {
        m_trailingItems->addWidget(control);
        control->show();
    }
    if (QWidget* view = item->titleView()) {
        m_title->hide();
        // The flag is part of the Expanding and MinimumExpanding policies. Other views keep their
        // own width, centred in the title's cell.
        if (view->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag) {
            m_expandingTitleView = view;
            giveRoomToSides(false);
            // Needs m_expandingTitleView to be set; it puts the view in its row and fits the bar's
            // height to it.
            placeExpandingTitleView();
        } else {
            static_cast<QGridLayout*>(m_bar->layout())->addWidget(view, 0, 1, Qt::AlignCenter);
        }
        view->show();
    }
    // Connected once the bar is filled. A change runs the whole borrowing again, which drops this
    // connection and makes a new one; the check ignores a page the bar no longer shows.
    m_itemConnection = connect(item, &NavigationItem::changed, this, [this, page] {
        if (page == m_barPage)
            borrowControls(page);
    });
}

} // namespace vosk
