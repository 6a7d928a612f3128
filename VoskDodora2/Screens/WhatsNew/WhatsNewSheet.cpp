/*
 * Lays out the release notes as a scrolling list over a fixed button, and records how the person
 * leaves them. The constructor gathers the slots from top to bottom for the entrance, which starts
 * on the first show along with the shown flag and the analytics event. Continue stores the release
 * as seen and then closes; closing in another way leaves that setting alone. Both paths lead to
 * disappear(), which takes effect once.
 */
#include "Screens/WhatsNew/WhatsNewSheet.h"

#include "Core/Ads/ChatAds.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Views/Animation/ReducedMotion.h"
#include "Screens/Artifacts/ArtifactsSheet.h"
#include "Views/Controls/EntranceSlot.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/ProminentButton.h"
#include "Screens/HomeGreeting/HomeGreetingLayout.h"
#include "Settings/UserDefaults.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/SystemSymbols.h"
#include "Core/WhatsNew/WhatsNew.h"
#include "Screens/WhatsNew/WhatsNewEntrance.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int sideMargin = 28;
constexpr int listSpacing = 32;
constexpr int whatsNewRowSpacing = 24;
constexpr int rowColumnSpacing = 16;
constexpr int noteSpacing = 2;

} // namespace

WhatsNewSheet::WhatsNewSheet(QWidget* window)
    : QDialog(window)
    , m_title(plainLabel(tr("What's New in ") + WhatsNew::release(), TextStyle::LargeTitle, nullptr))
    , m_continue(new ProminentButton(tr("Continue")))
    , m_scrollArea(new QScrollArea(this))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(m_title->text());

    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setAccessibleName(m_title->text());

    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(sideMargin, 48, sideMargin, 24);
    list->setSpacing(listSpacing);
    auto* titleSlot = new EntranceSlot(m_title);
    list->addWidget(titleSlot);
    m_entering.push_back(titleSlot);

    auto* rows = new QVBoxLayout;
    rows->setSpacing(whatsNewRowSpacing);
    // The icon column widens with the application font: a text scale of 1.5 gives 36 * 1.5 = 54.
    // It is worked out once so that the texts of all rows start at the same edge.
    const double iconWidth = standardIconWidth * HomeGreetingLayout::textScale(QApplication::font());
    for (const WhatsNew::Item& item : WhatsNew::items()) {
        auto* slot = new EntranceSlot(makeRow(item, iconWidth));
        rows->addWidget(slot);
        m_rows.push_back(slot);
        m_entering.push_back(slot);
    }
    list->addLayout(rows);
    // The stretch takes the spare height, so a short list stays at the top instead of spreading
    // out.
    list->addStretch(1);

    m_scrollArea->setWidget(content);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    m_continue->setFont(TextStyles::font(TextStyle::Headline));
    m_continue->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_continue->setDefault(true);
    auto* continueSlot = new EntranceSlot(m_continue);
    // The order of m_entering sets the delays, so Continue goes in last: after a title and three
    // rows it has place 4 and waits 670 ms.
    m_entering.push_back(continueSlot);

    // Continue stays under the list, outside what scrolls.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(0);
    layout->addWidget(m_scrollArea, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(sideMargin, 0, sideMargin, 0);
    buttonRow->addWidget(continueSlot);
    layout->addLayout(buttonRow);

    // The entrance takes its own copy of the list, so it must be made after the last slot is
    // added; a later one would be neither hidden nor animated. Reduced motion is read here once
    // and holds for the life of the sheet.
    m_entrance = new WhatsNewEntrance(m_entering, ReducedMotion::shared().isOn(), this);
    connect(m_continue, &QPushButton::clicked, this, &WhatsNewSheet::acknowledge);
    // The signal follows accept() and reject() alike, so Continue and Escape both reach
    // disappear().
    connect(this, &QDialog::finished, this, &WhatsNewSheet::disappear);
    if (window)
        resize(ArtifactsSheet::pageSize(window->window()->size()));
}

// A sheet closed with its window still counts as gone.
WhatsNewSheet::~WhatsNewSheet()
{
    // A sheet that was never shown must leave the pending flag as it is. After a normal close this
    // second call does nothing.
    if (m_hasAppeared)
        disappear();
}

QWidget* WhatsNewSheet::makeRow(const WhatsNew::Item& item, double iconWidth)
{
    auto* row = new QWidget;
    const QColor tint = palette().color(QPalette::Highlight);

    auto* icon = new QLabel(row);
    // The symbol is as tall as a line of Title2 text, so it grows with that font, while the column
    // around it keeps the width passed in.
    const int iconSide = QFontMetrics(TextStyles::font(TextStyle::Title2)).height();
    icon->setPixmap(SystemSymbols::icon(item.systemImage, tint).pixmap(iconSide, iconSide));
    icon->setFixedWidth(qRound(iconWidth));
    icon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto* words = new QVBoxLayout;
    words->setSpacing(noteSpacing);
    // The row gets one accessible name that joins both labels: a note "New" with the text
    // "Folders" becomes "New, Folders", and without a note it is just the text.
    QString spoken = item.text;
    if (item.note) {
        QLabel* note = plainLabel(*item.note, TextStyle::Subheadline, row);
        QFont font = note->font();
        font.setWeight(QFont::DemiBold);
        note->setFont(font);
        QPalette notePalette = note->palette();
        notePalette.setColor(QPalette::WindowText, tint);
        note->setPalette(notePalette);
        words->addWidget(note);
        spoken = *item.note + QStringLiteral(", ") + item.text;
    }
    words->addWidget(plainLabel(item.text, TextStyle::Body, row));

    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(rowColumnSpacing);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addLayout(words, 1);
    row->setAccessibleName(spoken);
    return row;
}

void WhatsNewSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Neither they nor a second show may replay the entrance or count another view.
    if (event->spontaneous() || m_hasAppeared)
        return;
    m_hasAppeared = true;
    WhatsNew::flags().wasShown = true;
    m_entrance->start();
    ProductAnalyticsManager::capture(
        AnalyticsEvent::whatsNewViewed, {{QStringLiteral("release"), WhatsNew::release()}});
}

void WhatsNewSheet::acknowledge()
{
    // This comes before accept(), which emits finished and so runs disappear() before it returns.
    duzudevi::UserDefaults::shared()->setValue(WhatsNew::seenReleaseKey, WhatsNew::release());
    accept();
}

void WhatsNewSheet::disappear()
{
    // Both finished and the destructor can lead here; only the first call clears isPending and
    // makes the tracking request.
    if (m_hasDisappeared)
        return;
    m_hasDisappeared = true;
    WhatsNew::flags().isPending = false;
    ChatAds::shared().requestTrackingIfNeeded();
}

} // namespace vosk
