/*
 * Shows one screen and one bottom bar at a time, both derived from the publish model's state and
 * the sheet's own flags. Model signals, showing the sheet, and the publish and unpublish actions
 * lead to refresh(), which derives a ScreenKey and a PublishSheetBar, compares them with the ones
 * last built and rebuilds just what differs. Button handlers call the model or the clipboard and
 * leave the choice of the next screen to refresh(). The pointers to screen parts and bar buttons
 * are valid for the current build alone, so each rebuild clears them first and the make functions
 * set them again.
 */
#include "Screens/Publishing/PublishSheet.h"

#include "Core/ProjectSettings/WebsiteState.h"
#include "Core/Publishing/PublishModel.h"
#include "Core/Publishing/PublishSheetTexts.h"
#include "Core/Publishing/QRCode.h"
#include "Screens/Publishing/LayoutClearing.h"
#include "Screens/Publishing/LinkActionButton.h"
#include "Screens/Publishing/PublishFailureView.h"
#include "Screens/Publishing/PublishSteps.h"
#include "Screens/Publishing/SheetActionButton.h"
#include "Screens/Publishing/SheetCloseButton.h"
#include "Screens/Publishing/SheetFrame.h"
#include "Views/Animation/SnapshotFade.h"
#include "Views/Controls/AccessibilityHidden.h"
#include "Views/Controls/ConfirmationBox.h"
#include "Views/Controls/NaturalWidthLabel.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/QRCodeBadge.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Controls/StackedColumn.h"
#include "Views/Style/PlainText.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vosk {
namespace {

constexpr int lineIconWidth = 26;
constexpr int lineSpacing = 12;
constexpr int badgeBlockWidth = 320;

// One line of what publishing gives: its symbol in a fixed column, then the text.
QWidget* invitationLine(const PublishSheetTexts::Line& line, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(lineSpacing);
    auto* symbol = new QLabel(row);
    symbol->setFixedWidth(lineIconWidth);
    symbol->setAlignment(Qt::AlignCenter);
    // The symbol grows with the body font: an ascent of 14 gives a 16 pixel square. The column's
    // width stays fixed, so the texts of all lines start at the same x.
    const int side = QFontMetrics(TextStyles::font(TextStyle::Body)).ascent() + 2;
    symbol->setPixmap(SystemSymbols::icon(line.symbol, standardColor(StandardColor::secondary, parent->palette()))
                          .pixmap(side, side));
    hideFromAccessibility(symbol);
    layout->addWidget(symbol);
    layout->addWidget(new NaturalWidthLabel(line.text, TextStyle::Body, row), 1);
    return row;
}

} // namespace

PublishSheet::OpenLink PublishSheet::systemBrowser()
{
    return [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

PublishSheet::PublishSheet(PublishModel& model, bool reusesUnchangedPreview, AskAgent onAskAgent, QWidget* window,
                           OpenLink openLink)
    : QDialog(window)
    , m_model(model)
    , m_reusesUnchangedPreview(reusesUnchangedPreview)
    , m_onAskAgent(std::move(onAskAgent))
    , m_openLink(std::move(openLink))
{
    // The frame's parts must be in place before the refresh() at the end, which builds the first
    // screen into m_content and the first buttons into m_barColumn.
    const SheetFrame::Parts frame = SheetFrame::install(*this, tr("Publish"));
    m_scroll = frame.scroll;
    m_content = frame.content;
    m_bar = frame.bar;
    m_barColumn = frame.barColumn;

    // These signals cover the model values that the screen key and the bar inputs are made of. A
    // value added to either needs its signal here, or the sheet keeps the old screen until some
    // other signal arrives. Several signals for one change cost little, as refresh() rebuilds
    // nothing while key and bar stay equal.
    for (auto changed : {&PublishModel::phaseChanged, &PublishModel::repositoryNameChanged, &PublishModel::linkChanged,
                         &PublishModel::isGoingLiveChanged, &PublishModel::endsLiveChanged,
                         &PublishModel::goLiveFailureChanged, &PublishModel::isUnpublishingChanged,
                         &PublishModel::unpublishFailureChanged, &PublishModel::badgeChanged,
                         &PublishModel::isChangingBadgeChanged, &PublishModel::badgeFailureChanged})
        connect(&m_model, changed, this, &PublishSheet::refresh);
    refresh();
}

PublishSheetShowing PublishSheet::showing() const
{
    return PublishSheetShowing::derive({m_model.phase(), m_model.isBusy(), m_model.isUnpublishing(),
                                        m_model.goLiveFailure(), m_model.unpublishFailure(), m_hasWatched,
                                        m_hasUnpublished});
}

QMessageBox* PublishSheet::unpublishAlert() const
{
    // The QPointer turns null once the box is destroyed, so a closed and deleted confirmation
    // reads as none.
    return m_unpublishAlert;
}

void PublishSheet::reject()
{
    // QDialog sends Escape here, and its own closeEvent calls reject() too, so this test holds for
    // both ways.
    if (m_model.isBusy())
        return;
    QDialog::reject();
}

void PublishSheet::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open; without it the close button would be answered by
    // the base class rather than by the model's state.
    if (m_model.isBusy()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Each showing first takes up a run under way, then reads the badge.
void PublishSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Set before refresh(), because showing() takes m_hasWatched as an input: a run that began
    // before the sheet was opened then counts as watched like one started from it.
    if (m_model.isBusy())
        m_hasWatched = true;
    m_model.refreshBadge();
    refresh();
}

void PublishSheet::refresh()
{
    // A run that starts while the sheet is shown is one it watches.
    if (isVisible() && m_model.isBusy())
        m_hasWatched = true;
    // The bar is derived from this same key's showing, so screen and bar cannot disagree within
    // one refresh.
    const ScreenKey key = screenKey();
    // m_shownKey and m_shownBar start empty, and an empty optional differs from every value, so
    // the first refresh builds both.
    if (key != m_shownKey)
        rebuildScreen(key);
    const PublishSheetBar bar = PublishSheetBar::of(barInputs(key.showing));
    if (bar != m_shownBar)
        rebuildBar(bar);
}

PublishSheet::ScreenKey PublishSheet::screenKey() const
{
    // The order follows the fields of ScreenKey. Whatever a make function reads from the model
    // belongs in here; otherwise a change of it would not rebuild the screen.
    return {showing(),
            PublishSheetTexts::displayName(m_model.repositoryName()),
            m_model.link(),
            m_model.badge(),
            m_model.isChangingBadge(),
            m_model.badgeFailure(),
            m_model.endsLive()};
}

PublishSheetBar::Inputs PublishSheet::barInputs(const PublishSheetShowing& showing) const
{
    return {showing.kind, m_model.isPublishing(), m_model.isGoingLive(), m_model.isUnpublishing(),
            m_model.link().has_value()};
}

void PublishSheet::forgetScreenParts()
{
    // These are raw pointers and do not notice that their widgets go. Cleared, they make the
    // accessors return none for parts the next screen lacks, and let copyLink() and
    // badgeSwitched() test whether their widget still exists.
    m_title = nullptr;
    m_shownLink = nullptr;
    m_qrCode = nullptr;
    m_copy = nullptr;
    m_share = nullptr;
    m_shareMenu = nullptr;
    m_open = nullptr;
    m_badgeSwitch = nullptr;
    m_badgeFailure = nullptr;
    m_steps = nullptr;
    m_failureView = nullptr;
}

void PublishSheet::rebuildScreen(const ScreenKey& key)
{
    // A new screen (not a change within one) fades in over a picture of the old.
    if (m_shownKey && m_shownKey->showing != key.showing) {
        // A fade still running is dropped before the next one starts; if it has already gone, the
        // QPointer is null and the delete does nothing. The new picture has to be taken before the
        // layout is cleared below, while the old screen still stands. A change of, say, the badge
        // alone leaves showing equal and swaps the screen without a fade.
        delete m_screenFade.data();
        m_screenFade = SnapshotFade::fadeOver(m_scroll, SheetFrame::showingSpring());
    }
    m_shownKey = key;
    // This can run inside a signal of a widget on the old screen, such as the badge switch's
    // toggled when setBadge() changes the model at once. That widget must outlive its own handler,
    // so it must not be deleted on the spot.
    clearLayoutLater(m_content);
    forgetScreenParts();
    using Kind = PublishSheetShowing::Kind;
    switch (key.showing.kind) {
    case Kind::invitation:
        m_screen = makeInvitation(key.name);
        break;
    case Kind::working:
        m_screen = makeWorking(key.name);
        break;
    case Kind::unpublishing:
        m_screen = makeUnpublishing(key.name);
        break;
    case Kind::unpublished:
        m_screen = makeUnpublished(key.name);
        break;
    case Kind::live:
        m_screen = makeLive(key.name, key.showing.link);
        break;
    case Kind::failure:
        // The failure kind requires showing.failure to be set, as it is dereferenced unchecked.
        // The view takes its own copy of the failure and of the hand-off, so it does not depend on
        // the key.
        m_screen = m_failureView = new PublishFailureView(*key.showing.failure, m_onAskAgent);
        break;
    }
    // Smaller than the view, the screen stands in its middle.
    m_content->addStretch(1);
    // The screens are made without a parent; adding one to the layout gives it its parent and
    // thereby its owner.
    m_content->addWidget(m_screen);
    m_content->addStretch(1);
}

void PublishSheet::rebuildBar(const PublishSheetBar& bar)
{
    m_shownBar = bar;
    clearLayoutLater(m_barColumn);
    // Cleared before the early return, so that a hidden bar also reports no buttons.
    m_publish = nullptr;
    m_unpublish = nullptr;
    m_close = nullptr;
    m_bar->setVisible(bar.isShown);
    if (!bar.isShown)
        return;
    if (bar.publishTitle) {
        m_publish = new SheetActionButton(*bar.publishTitle, SheetActionButton::Kind::prominent,
                                          [this] { publishTapped(); }, m_bar);
        m_barColumn->addWidget(m_publish);
    }
    if (bar.offersUnpublish) {
        m_unpublish = new SheetActionButton(tr("Unpublish"), SheetActionButton::Kind::destructive,
                                            [this] { askToUnpublish(); }, m_bar);
        m_barColumn->addWidget(m_unpublish);
    }
    m_close = new SheetCloseButton(m_bar);
    m_barColumn->addWidget(m_close);
}

QLabel* PublishSheet::makeTitle(const QString& text, QWidget* parent)
{
    QLabel* title = plainLabel(text, TextStyle::Title2, parent, Qt::AlignHCenter | Qt::AlignVCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    m_title = title;
    return title;
}

// Without its "https://", in one line cut in the middle; the whole link in
// its tooltip and for selection.
QLabel* PublishSheet::makeShownLink(const QString& link, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setFont(TextStyles::font(TextStyle::Body));
    // The font must be set before this line, since the elision measures with the label's own
    // metrics. The width is what the sheet leaves between its two side paddings.
    label->setText(label->fontMetrics().elidedText(WebsiteState::shownLink(link), Qt::ElideMiddle,
                                                   sheetWidth - 2 * SheetFrame::contentPaddingX));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setToolTip(PlainText::toolTip(link));
    setTextColor(label, standardColor(StandardColor::secondary, palette()));
    m_shownLink = label;
    return label;
}

QWidget* PublishSheet::makeInvitation(const QString& name)
{
    const bool hasLink = m_model.link().has_value();
    auto* screen = new QWidget;
    QVBoxLayout* layout = stackedColumn(screen, 18);
    if (hasLink) {
        auto* header = new QWidget(screen);
        QVBoxLayout* headerLayout = stackedColumn(header, 6);
        headerLayout->addWidget(makeTitle(PublishSheetTexts::invitationTitle(name, true), header));
        headerLayout->addWidget(makeShownLink(*m_model.link(), header));
        layout->addWidget(header);
    } else {
        layout->addWidget(makeTitle(PublishSheetTexts::invitationTitle(name, false), screen));
    }
    auto* lines = new QWidget(screen);
    QVBoxLayout* linesLayout = stackedColumn(lines, 14);
    for (const PublishSheetTexts::Line& line : PublishSheetTexts::invitationLines(hasLink))
        linesLayout->addWidget(invitationLine(line, lines));
    layout->addWidget(lines, 0, Qt::AlignHCenter);
    // Tests whether the badge's state is known, not whether it is on: a badge of false still gets
    // its block, with the switch off, while an empty one gets none.
    if (hasLink && m_model.badge())
        layout->addWidget(makeBadgeBlock(screen), 0, Qt::AlignHCenter);
    return screen;
}

// The switch always shows the model's value: a change it does not take
// springs back.
QWidget* PublishSheet::makeBadgeBlock(QWidget* parent)
{
    auto* block = new QWidget(parent);
    block->setMaximumWidth(badgeBlockWidth);
    QVBoxLayout* layout = stackedColumn(block, 6);
    auto* ground = new QWidget(block);
    ground->setObjectName(QStringLiteral("publishBadgeGround"));
    ground->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one object, so the background and the rounded corners do not spread
    // to the checkbox inside it.
    ground->setStyleSheet(QStringLiteral("QWidget#publishBadgeGround { background: %1; border-radius: 14px; }")
                              .arg(palette().color(QPalette::AlternateBase).name(QColor::HexArgb)));
    auto* groundLayout = new QHBoxLayout(ground);
    groundLayout->setContentsMargins(16, 10, 16, 10);
    m_badgeSwitch = new QCheckBox(PlainText::withoutMnemonics(PublishSheetTexts::badgeSwitchTitle()), ground);
    // Right to left puts the box at the right end and the title to its left.
    m_badgeSwitch->setLayoutDirection(Qt::RightToLeft);
    // Set before toggled is connected; the other way round, building the screen with the badge on
    // would call badgeSwitched() and so ask the model for a change nobody made.
    m_badgeSwitch->setChecked(m_model.badge().value_or(false));
    m_badgeSwitch->setEnabled(!m_model.isChangingBadge());
    connect(m_badgeSwitch, &QCheckBox::toggled, this, &PublishSheet::badgeSwitched);
    groundLayout->addWidget(m_badgeSwitch);
    layout->addWidget(ground);
    if (const std::optional<QString>& failure = m_model.badgeFailure()) {
        m_badgeFailure = plainLabel(*failure, TextStyle::Footnote, block);
        m_badgeFailure->setContentsMargins(16, 0, 16, 0);
        setTextColor(m_badgeFailure, standardColor(StandardColor::red, palette()));
        layout->addWidget(m_badgeFailure);
    }
    return block;
}

QWidget* PublishSheet::makeWorking(const QString& name)
{
    auto* screen = new QWidget;
    QVBoxLayout* layout = stackedColumn(screen, 20);
    layout->addWidget(makeTitle(PublishSheetTexts::workingTitle(name, m_model.endsLive()), screen));
    // The rows listen to the model themselves and replace their own content, so a step that moves
    // on does not depend on this screen being rebuilt.
    m_steps = new PublishSteps(m_model, screen);
    layout->addWidget(m_steps, 0, Qt::AlignHCenter);
    return screen;
}

QWidget* PublishSheet::makeUnpublishing(const QString& name)
{
    auto* screen = new QWidget;
    QVBoxLayout* layout = stackedColumn(screen, 20);
    layout->addWidget(makeTitle(PublishSheetTexts::unpublishingTitle(name), screen));
    layout->addWidget(new SmallProgressIndicator(screen), 0, Qt::AlignHCenter);
    return screen;
}

QWidget* PublishSheet::makeUnpublished(const QString& name)
{
    auto* screen = new QWidget;
    QVBoxLayout* layout = stackedColumn(screen, 6);
    layout->addWidget(makeTitle(PublishSheetTexts::unpublishedTitle(name), screen));
    QLabel* note = plainLabel(PublishSheetTexts::unpublishedNote(), TextStyle::Body, screen, Qt::AlignHCenter);
    setTextColor(note, standardColor(StandardColor::secondary, palette()));
    layout->addWidget(note);
    return screen;
}

QWidget* PublishSheet::makeLive(const QString& name, const QString& link)
{
    auto* screen = new QWidget;
    // No common spacing, because the gaps differ: 6 under the title, 18 above the code and 20
    // above the buttons. Where no QR code can be made, its gap goes with it and m_qrCode stays
    // null.
    QVBoxLayout* layout = stackedColumn(screen, 0);
    layout->addWidget(makeTitle(PublishSheetTexts::liveTitle(name), screen));
    layout->addSpacing(6);
    layout->addWidget(makeShownLink(link, screen));
    if (std::optional<QImage> code = makeQRCode(link)) {
        m_qrCode = new QRCodeBadge(std::move(*code), qrCodeSide, tr("QR code for the link"), screen);
        layout->addSpacing(18);
        layout->addWidget(m_qrCode, 0, Qt::AlignHCenter);
    }
    layout->addSpacing(20);
    layout->addWidget(makeLinkButtons(link, screen));
    return screen;
}

// Copy always; Share and Open only for a web address. This desktop has no
// share sheet: Share offers copying the link and opening it in the browser.
QWidget* PublishSheet::makeLinkButtons(const QString& link, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // The flag belongs to the sheet and not to the button, so after a copy a rebuilt screen starts
    // with "Copied" again.
    m_copy = m_isCopied ? new LinkActionButton(tr("Copied"), QStringLiteral("checkmark"), false, row)
                        : new LinkActionButton(tr("Copy"), QStringLiteral("doc.on.doc"), false, row);
    connect(m_copy, &QAbstractButton::clicked, this, [this, link] { copyLink(link); });
    layout->addWidget(m_copy, 1);

    // An address that cannot be opened ends the row after Copy, with the share and open pointers
    // left null.
    const std::optional<QUrl> url = WebsiteState::openableLink(link);
    if (!url)
        return row;
    m_share = new LinkActionButton(tr("Share"), QStringLiteral("square.and.arrow.up"), false, row);
    m_shareMenu = new QMenu(m_share);
    connect(m_shareMenu->addAction(SystemSymbols::icon(QStringLiteral("doc.on.doc")), tr("Copy Link")),
            &QAction::triggered, this, [this, link] { copyLink(link); });
    connect(m_shareMenu->addAction(SystemSymbols::icon(QStringLiteral("safari")), tr("Open in Browser")),
            &QAction::triggered, this, [this, address = *url] { m_openLink(address); });
    // Captures this row's button and menu rather than the members, which a rebuild clears or
    // points at newer ones. The menu opens at the button's lower left corner and, being the
    // button's child, is deleted with it.
    connect(m_share, &QAbstractButton::clicked, this, [share = m_share, menu = m_shareMenu] {
        menu->popup(share->mapToGlobal(QPoint(0, share->height())));
    });
    layout->addWidget(m_share, 1);

    m_open = new LinkActionButton(tr("Open"), QStringLiteral("safari"), true, row);
    connect(m_open, &QAbstractButton::clicked, this, [this, address = *url] { m_openLink(address); });
    layout->addWidget(m_open, 1);
    return row;
}

void PublishSheet::publishTapped()
{
    // Set before the call, since the model may signal during publish() and refresh() then already
    // needs the flag. The refresh() afterwards covers the case that no signal came.
    m_hasWatched = true;
    m_model.publish(m_reusesUnchangedPreview, true, true);
    refresh();
}

void PublishSheet::askToUnpublish()
{
    const QString name = PublishSheetTexts::displayName(m_model.repositoryName());
    const ConfirmationBox question = ConfirmationBox::open(this, PublishSheetTexts::unpublishAlertTitle(name),
                                                           PublishSheetTexts::unpublishAlertMessage(), tr("Unpublish"));
    m_unpublishAlert = question.box;
    // finished comes however the box is closed, so anything but the confirm button leaves the site
    // as it is. The box is captured itself because m_unpublishAlert may by then be null or point
    // to another one.
    connect(question.box, &QMessageBox::finished, this, [this, box = question.box, confirm = question.confirmButton] {
        if (box->clickedButton() != confirm)
            return;
        m_hasUnpublished = true;
        m_model.unpublish();
        refresh();
    });
}

void PublishSheet::copyLink(const QString& link)
{
    QGuiApplication::clipboard()->setText(link);
    m_isCopied = true;
    // The label is changed in place: m_isCopied is not part of the screen key, so a refresh()
    // would not show it. The current screen may have no Copy button, hence the test.
    if (m_copy)
        m_copy->setLabel(tr("Copied"), QStringLiteral("checkmark"));
}

void PublishSheet::badgeSwitched(bool show)
{
    m_model.setBadge(show);
    // setBadge() may have led to a rebuild, so the member is read only now: it can be null or a
    // new switch.
    if (!m_badgeSwitch)
        return;
    // Without the blocker, setting the switch back would emit toggled and call setBadge() again.
    // For example, with the badge off a person switches it on and the model keeps false: the
    // switch returns to off and the model hears nothing more.
    const QSignalBlocker quiet(m_badgeSwitch);
    m_badgeSwitch->setChecked(m_model.badge().value_or(false));
}

} // namespace vosk
