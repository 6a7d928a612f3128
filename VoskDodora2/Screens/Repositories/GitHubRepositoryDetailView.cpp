/*
 * Builds a scrollable page for one repository and runs its clone action. The constructor lays out
 * the card, details and topics once from the stored record; afterwards only the clone controls
 * change. Those controls are worked out in one place from the chosen folder and the cloning flag,
 * and every event that touches either goes through it. A clone takes its own copies of the
 * address, folder and project manager into a coroutine that may outlive the page, then reports
 * back through a guarded pointer if the page still exists.
 */
#include "Screens/Repositories/GitHubRepositoryDetailView.h"

#include "Core/Projects/ProjectClones.h"
#include "Core/Projects/ProjectIntake.h"
#include "Core/Repositories/GitHubPageLink.h"
#include "Screens/Repositories/GitHubRepositoryDetailText.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/ProminentButton.h"
#include "Views/Controls/ProminentButtonSpinner.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include "Foundation/TaskLauncher.h"
#include "Projects/ProjectModel.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace vosk {

namespace {

// Extra width between the button's text and its spinner while cloning, and the spinner's distance
// from the button's left edge.
constexpr int spinnerGap = 6;
constexpr int cloneButtonInset = 8;

// Makes a wrapping label for text that may come from the repository record. The plain text format
// is set before the text, so a description such as "<b>fast</b>" shows its tags instead of being
// rendered as rich text.
QLabel* detailLabel(const QString& text, TextStyle style, QWidget* parent, bool secondary = false)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(TextStyles::font(style));
    label->setWordWrap(true);
    if (secondary) {
        // The colour is worked out from the label's own palette and written back to a copy, so the
        // other palette roles stay as they were.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, standardColor(StandardColor::secondary, palette));
        label->setPalette(palette);
    }
    return label;
}

// Capitals are for the eye only: the accessible name keeps the original spelling, so "Details" is
// shown as "DETAILS" but announced as written.
QLabel* detailSectionLabel(const QString& text, QWidget* parent)
{
    QLabel* label = detailLabel(text.toUpper(), TextStyle::Footnote, parent, true);
    label->setAccessibleName(text);
    return label;
}

} // namespace

GitHubRepositoryDetailView::GitHubRepositoryDetailView(GitHubRepository repository, SystemLinkOpener opener,
                                                       QWidget* parent)
    : QWidget(parent)
    , m_repository(std::move(repository))
    , m_opener(std::move(opener))
{
    // Created without a parent because the scroll area takes ownership of it further down.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(18, 12, 18, 40);
    column->setSpacing(24);
    // Kept as a member so that a folder row given later can be appended directly under the card,
    // above the details.
    m_header = new QVBoxLayout;
    m_header->setSpacing(10);
    m_header->addWidget(makeCard());
    column->addLayout(m_header);
    column->addWidget(makeDetails());
    // The topics section reads the optional without testing it, so this check must come first. A
    // list that is present but empty gets no section either.
    if (m_repository.topics && !m_repository.topics->isEmpty())
        column->addWidget(makeTopics());
    column->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    NavigationItem::of(this)->setTitle(QStringLiteral("Repository"));
    // Must come after the card is built, since it uses the note, button and spinner created there.
    // With no destination yet, it leaves the button disabled.
    updateCloneControls();
}

void GitHubRepositoryDetailView::setCloneDestination(GitHubCloneDestination destination)
{
    // The old row goes before the new destination overwrites the pointer to it. On the first call
    // there is no row, and deleting null does nothing.
    delete m_destination.row;
    m_destination = std::move(destination);
    if (m_destination.row) {
        m_destination.row->setContentsMargins(4, 0, 4, 0);
        // Adding the row to the layout gives it a parent inside this page, so the page owns it
        // from here on.
        m_header->addWidget(m_destination.row);
    }
    updateCloneControls();
}

void GitHubRepositoryDetailView::clone()
{
    // The folder is asked for once and this answer is used for the whole clone, so a later change
    // of folder can't redirect one that has started.
    const std::optional<QString> folder = location();
    if (m_isCloning || !folder)
        return;
    // Set before the task is launched, so a second click or call returns at the check above
    // instead of starting another clone.
    setCloning(true);
    // A retry starts without the sentence left by the previous attempt.
    m_failure->hide();
    // The task gets a guarded pointer and copies of its inputs. Capturing this or a reference to a
    // member would leave it dangling once the page is gone.
    QPointer<GitHubRepositoryDetailView> self(this);
    const QString address = m_repository.cloneURL;
    const QString chosen = *folder;
    const QPointer<duzudevi::ProjectsManager> projects = m_destination.projects;
    // Not tied to the page: the clone runs to its end when the page goes first.
    duzudevi::launchTask(QCoreApplication::instance(), QStringLiteral("clone_repository"),
                         [self, address, chosen, projects] { return runClone(self, address, chosen, projects); });
}

// Static, and with every parameter by value: a coroutine keeps its parameters in its own frame, so
// they stay valid across the wait even when the caller and the page are gone.
QCoro::Task<> GitHubRepositoryDetailView::runClone(QPointer<GitHubRepositoryDetailView> self, QString address,
                                                   QString location, QPointer<duzudevi::ProjectsManager> projects)
{
    ProjectIntake::PersonsClone clone = co_await ProjectIntake::cloneForPerson(address, location, projects);
    // The page may have been destroyed during the wait, so the pointer is tested only after it.
    // Without a page the result is dropped here, though the clone itself has finished.
    if (self)
        self->finishClone(std::move(clone.project), std::move(clone.failure));
}

void GitHubRepositoryDetailView::finishClone(std::shared_ptr<duzudevi::ProjectModel> project,
                                             std::optional<QString> failure)
{
    // A slot connected to the cloned signal may close and delete this page during the emit. The
    // guard is tested afterwards so that no member is touched in that case.
    QPointer<GitHubRepositoryDetailView> self(this);
    if (project) {
        emit cloned(project);
    } else {
        // A result with neither project nor failure sentence leaves the label empty and hidden,
        // and cloning still ends below.
        m_failure->setText(failure.value_or(QString()));
        m_failure->setVisible(failure.has_value());
    }
    if (self)
        setCloning(false);
}

// Moves the whole page in or out of the cloning state. The flag and the button's text are set
// before the controls are updated, because the update reads the flag and measures the button with
// its current text. The signal comes last, so listeners see a page that is already consistent.
void GitHubRepositoryDetailView::setCloning(bool cloning)
{
    m_isCloning = cloning;
    if (m_destination.setChoosingDisabled)
        m_destination.setChoosingDisabled(cloning);
    m_clone->setText(cloning ? QStringLiteral("Cloning…") : QStringLiteral("Clone"));
    m_spinner->setVisible(cloning);
    updateCloneControls();
    emit cloningChanged(cloning);
}

std::optional<QString> GitHubRepositoryDetailView::location() const
{
    // A destination without a location function counts as no folder chosen, which spares the
    // callers a separate check.
    return m_destination.location ? m_destination.location() : std::nullopt;
}

void GitHubRepositoryDetailView::locationChanged()
{
    updateCloneControls();
}

// Brings the note, the button's enabled state and the spinner's place in line with the current
// folder and cloning flag. It keeps no state of its own, so calling it again is harmless.
void GitHubRepositoryDetailView::updateCloneControls()
{
    const std::optional<QString> folder = location();
    const std::optional<QString> note = GitHubRepositoryDetailText::renamingNote(
        m_repository.name, ProjectIntake::availableName(m_repository.name, true, folder));
    // Without a note the label is emptied as well as hidden, so wording for an earlier folder does
    // not linger.
    m_note->setText(note.value_or(QString()));
    m_note->setVisible(note.has_value());
    m_clone->setEnabled(!m_isCloning && folder.has_value());
    const QSize spinner = m_spinner->sizeHint();
    // The spinner is in no layout, so it is placed by hand: a fixed inset from the left and
    // centred in height. With a button hint 32 high and a spinner 16 high, it sits at y = (32 -
    // 16) / 2 = 8.
    m_spinner->move(cloneButtonInset, (m_clone->sizeHint().height() - spinner.height()) / 2);
    // Room for the spinner is added only while cloning. A text hint 90 wide and a spinner 16 wide
    // give 90 + 16 + 6 = 112; once cloning ends the minimum falls back to the plain hint.
    m_clone->setMinimumWidth(m_clone->sizeHint().width() + (m_isCloning ? spinner.width() + spinnerGap : 0));
}

// Folders come and go while the page is away: the note is worked out again.
void GitHubRepositoryDetailView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Only shows made by the program recompute the controls.
    if (!event->spontaneous())
        updateCloneControls();
}

// Uses the same test that chose the button's icon and name in the card, so the click does what the
// button announces. Change both together.
void GitHubRepositoryDetailView::openPage()
{
    if (GitHubPageLink::opensInBrowser(m_repository.htmlURL))
        m_opener.open(m_repository.htmlURL);
    else
        copyLink();
}

void GitHubRepositoryDetailView::copyLink()
{
    QApplication::clipboard()->setText(m_repository.htmlURL.toString());
}

QWidget* GitHubRepositoryDetailView::makeCard()
{
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("repositoryCard"));
    card->setFrameShape(QFrame::StyledPanel);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(18, 18, 18, 18);
    rows->setSpacing(14);

    m_name = detailLabel(m_repository.name, TextStyle::Title2, card);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(8);
    nameLine->addWidget(m_name, 1);
    // For a public repository no lock is made and its pointer stays null, so users of the accessor
    // must test it. The description and marks labels follow the same rule.
    if (m_repository.isPrivate) {
        m_lock = new QLabel(card);
        m_lock->setPixmap(SystemSymbols::icon(QStringLiteral("lock.fill")).pixmap(16, 16));
        m_lock->setAccessibleName(QStringLiteral("Private"));
        nameLine->addWidget(m_lock, 0, Qt::AlignTop);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addLayout(nameLine);
    if (const std::optional<QString> summary = m_repository.trimmedSummary()) {
        m_description = detailLabel(*summary, TextStyle::Subheadline, card, true);
        texts->addWidget(m_description);
    }
    if (const std::optional<QString> marks = GitHubRepositoryDetailText::statusMarks(m_repository)) {
        m_marks = detailLabel(*marks, TextStyle::Footnote, card, true);
        texts->addWidget(m_marks);
    }

    const bool opens = GitHubPageLink::opensInBrowser(m_repository.htmlURL);
    m_pageButton = new QToolButton(card);
    m_pageButton->setAutoRaise(true);
    m_pageButton->setFixedSize(32, 32);
    m_pageButton->setIcon(SystemSymbols::icon(opens ? QStringLiteral("arrow.up.right") : QStringLiteral("doc.on.doc")));
    m_pageButton->setAccessibleName(opens ? QStringLiteral("View on GitHub") : QStringLiteral("Copy Link"));
    m_pageButton->setToolTip(m_pageButton->accessibleName());
    // Copying is always offered, as sharing is on this desktop.
    m_copyLink = new QAction(QStringLiteral("Copy Link"), this);
    connect(m_copyLink, &QAction::triggered, this, &GitHubRepositoryDetailView::copyLink);
    m_pageButton->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pageButton, &QToolButton::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu lives only for this call, since exec returns once it closes. Adding the action
        // does not hand over ownership: it belongs to the page and survives for the next menu.
        QMenu menu(m_pageButton);
        menu.addAction(m_copyLink);
        menu.exec(m_pageButton->mapToGlobal(at));
    });
    connect(m_pageButton, &QToolButton::clicked, this, &GitHubRepositoryDetailView::openPage);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addLayout(texts, 1);
    titleRow->addWidget(m_pageButton, 0, Qt::AlignTop);
    rows->addLayout(titleRow);
    rows->addWidget(makeCounts());
    // The note and the failure label are made once, empty and hidden, and later only get new text
    // and visibility.
    m_note = detailLabel(QString(), TextStyle::Footnote, card, true);
    m_note->hide();
    rows->addWidget(m_note);
    m_failure = detailLabel(QString(), TextStyle::Footnote, card);
    QPalette red = m_failure->palette();
    red.setColor(QPalette::WindowText, standardColor(StandardColor::red, red));
    m_failure->setPalette(red);
    m_failure->hide();
    rows->addWidget(m_failure);
    return card;
}

// Lays out the counts on the left and the clone button on the right of one line. The stretch
// between them takes the spare width.
QWidget* GitHubRepositoryDetailView::makeCounts()
{
    auto* line = new QWidget(this);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    for (const GitHubRepositoryDetailText::Count& count : GitHubRepositoryDetailText::counts(m_repository)) {
        auto* icon = new QLabel(line);
        icon->setPixmap(SystemSymbols::icon(count.symbol).pixmap(14, 14));
        icon->setAccessibleName(QString());
        QLabel* shown = detailLabel(count.shown, TextStyle::Subheadline, line, true);
        shown->setWordWrap(false);
        // Assistive technology gets this fuller label in place of the short text on screen.
        shown->setAccessibleName(count.accessibleLabel);
        auto* pair = new QHBoxLayout;
        pair->setSpacing(4);
        pair->addWidget(icon);
        pair->addWidget(shown);
        row->addLayout(pair);
        m_counts.append(shown);
    }
    row->addStretch(1);
    row->addSpacing(8);
    m_clone = new ProminentButton(QStringLiteral("Clone"), line);
    QFont semibold = TextStyles::font(TextStyle::Subheadline);
    semibold.setWeight(QFont::DemiBold);
    m_clone->setFont(semibold);
    // A child of the button rather than an item in the row, so it is drawn over the button and
    // takes no part in the layout.
    m_spinner = new ProminentButtonSpinner(m_clone);
    m_spinner->hide();
    connect(m_clone, &QPushButton::clicked, this, &GitHubRepositoryDetailView::clone);
    row->addWidget(m_clone);
    return line;
}

QWidget* GitHubRepositoryDetailView::makeDetails()
{
    auto* group = new QWidget(this);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(0);
    column->addWidget(detailSectionLabel(QStringLiteral("Details"), group));
    column->addSpacing(8);
    // The current time is read once while the page is built, so the rows are not worked out again
    // while it stays open.
    for (const GitHubRepositoryDetailText::Row& row :
         GitHubRepositoryDetailText::detailRows(m_repository, duzudevi::Date::now())) {
        QLabel* title = detailLabel(row.title, TextStyle::Subheadline, group);
        title->setWordWrap(false);
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 11, 0, 11);
        line->setSpacing(12);
        line->addWidget(title, 0, Qt::AlignTop);
        line->addStretch(1);
        // A row with a link becomes a button and is left out of the stored label pairs, which hold
        // plain text rows only.
        if (row.link) {
            line->addWidget(makeWebsiteButton(row.value, *row.link, group), 0, Qt::AlignTop);
        } else {
            QLabel* value = detailLabel(row.value, TextStyle::Subheadline, group, true);
            value->setAlignment(Qt::AlignRight | Qt::AlignTop);
            // The monospaced font is chosen by the row's literal title, so changing that title
            // where the rows are made would silently lose the font here.
            if (row.title == QLatin1StringView("Default Branch"))
                value->setFont(TextStyles::monospacedFont(TextStyle::Subheadline));
            line->addWidget(value, 1, Qt::AlignTop);
            m_details.append(qMakePair(title, value));
        }
        column->addLayout(line);
        auto* divider = new QFrame(group);
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        column->addWidget(divider);
    }
    return group;
}

QToolButton* GitHubRepositoryDetailView::makeWebsiteButton(const QString& text, const QUrl& link, QWidget* parent)
{
    // The address is already limited to http and https with a host.
    m_website = new QToolButton(parent);
    m_website->setText(text);
    m_website->setAutoRaise(true);
    m_website->setCursor(Qt::PointingHandCursor);
    m_website->setAccessibleName(text);
    // The link is captured by value: the parameter refers to a row that is gone once the table has
    // been built, long before a click.
    connect(m_website, &QToolButton::clicked, this, [this, link] { m_opener.open(link); });
    return m_website;
}

QWidget* GitHubRepositoryDetailView::makeTopics()
{
    auto* group = new QWidget(this);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(8);
    column->addWidget(detailSectionLabel(QStringLiteral("Topics"), group));
    // Relies on the constructor's check that topics are present. Two topics "qt" and "audio"
    // become the single wrapping text "qt · audio".
    m_topics = detailLabel(m_repository.topics->join(QStringLiteral(" · ")), TextStyle::Subheadline, group, true);
    column->addWidget(m_topics);
    return group;
}

} // namespace vosk
