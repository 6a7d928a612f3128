#pragma once

#include "ScreenHarness/ModelMenuDriving.h"
#include "ScreenHarness/WidgetDriving.h"

#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Views/Controls/AnchoredPopover.h"
#include "Screens/ModelPicker/ModelMenuButton.h"
#include "Screens/ModelPicker/ModelPickerActionRow.h"
#include "Screens/ModelPicker/ModelPickerHeadingRow.h"
#include "Screens/ModelPicker/ModelPickerMenu.h"
#include "Screens/ModelPicker/ModelPickerPage.h"
#include "Screens/ModelPicker/ModelPickerPanel.h"
#include "Screens/ModelPicker/ModelPickerRootList.h"
#include "Screens/ModelPicker/ModelPickerTransitionLayer.h"
#include "Screens/Premium/ManagePremiumSheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>

// Reaching the app's sheets the way a person does, and reading what they
// show: the plan sheet through the model picker, licence pages against the
// files the system installed.
namespace vosk::screens {

// Whether the label is lower than its text needs at its width.
inline bool isCut(QLabel* label)
{
    const int needed = label->hasHeightForWidth() ? label->heightForWidth(label->width()) : label->sizeHint().height();
    return label->height() < needed;
}

// Whether each row of the list is no wider than the list shows.
inline bool rowsFitTheirList(QListWidget* list)
{
    for (int index = 0; index < list->count(); ++index) {
        if (list->itemWidget(list->item(index))->width() > list->viewport()->width())
            return false;
    }
    return true;
}

// The plan sheet opened from the premium page's "Manage", once it has read
// the balance and the plan; none (and a failed test) when it does not come.
inline ManagePremiumSheet* openPlanSheet(ChatScreen* screen)
{
    ModelPickerPanel* panel = openModelMenu(screen);
    ModelPickerPage* page = panel ? showModelMenuPage(panel, ModelPickerHeading::premium) : nullptr;
    if (!page)
        return nullptr;
    ModelPickerActionRow* manage = nullptr;
    for (auto* row : page->findChildren<ModelPickerActionRow*>()) {
        if (row->isVisible() && row->row().title == QStringLiteral("Manage"))
            manage = row;
    }
    if (!manage) {
        ADD_FAILURE() << "the premium page offers no Manage";
        return nullptr;
    }
    click(manage);
    ManagePremiumSheet* sheet = nullptr;
    if (!waitUntil([&] { return (sheet = find<ManagePremiumSheet>()) && !sheet->isLoading(); })) {
        ADD_FAILURE() << "Manage opened no plan sheet that finished reading";
        return nullptr;
    }
    return sheet;
}

// The sheet's question's button of the title; none while there is none.
inline QAbstractButton* questionButton(QMessageBox* question, const QString& title)
{
    for (QAbstractButton* button : question->buttons()) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

// The file's text read as UTF-8; empty (and a failed test) when it cannot be read.
inline QString installedText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return QStringDecoder(QStringDecoder::Utf8).decode(file.readAll());
}

inline const QString installedCommonLicenses = QStringLiteral("/usr/share/common-licenses");

inline QString installedCopyrightPath(const QString& package)
{
    return QStringLiteral("/usr/share/doc/%1/copyright").arg(package);
}

// A line of a copyright file that stands for an empty line within a field (" .").
inline bool isEmptyLineMark(const QString& line)
{
    return (line.startsWith(u' ') || line.startsWith(u'\t')) && line.trimmed() == QStringLiteral(".");
}

// The common licence texts the copyright file names by their path, in order
// of first mention; a sentence's full stop after a name is not part of it.
inline QStringList commonLicensesNamedIn(const QString& copyright)
{
    static const QRegularExpression path(QStringLiteral(R"(/usr/share/common-licenses/([A-Za-z0-9][A-Za-z0-9.+_-]*))"));
    QStringList names;
    for (const QRegularExpressionMatch& match : path.globalMatch(copyright)) {
        QString name = match.captured(1);
        while (name.endsWith(u'.') && !QFileInfo(QDir(installedCommonLicenses).filePath(name)).isFile())
            name.chop(1);
        if (QFileInfo(QDir(installedCommonLicenses).filePath(name)).isFile() && !names.contains(name))
            names.append(name);
    }
    return names;
}

// What the package's licence page is made of: its copyright file with its
// " ." lines empty, then each common licence text the file names.
inline QString installedLicenseText(const QString& package)
{
    const QString copyright = installedText(installedCopyrightPath(package));
    QStringList lines = copyright.split(u'\n');
    for (QString& line : lines) {
        if (isEmptyLineMark(line))
            line.clear();
    }
    QString text = lines.join(u'\n');
    for (const QString& name : commonLicensesNamedIn(copyright))
        text += u'\n' + installedText(QDir(installedCommonLicenses).filePath(name));
    return text;
}

// The License of the copyright file's paragraph whose Files are "*".
inline QString installedLicenseOfAllFiles(const QString& package)
{
    static const QRegularExpression paragraphBreak(QStringLiteral(R"(\n[ \t]*\n)"));
    for (const QString& paragraph : installedText(installedCopyrightPath(package)).split(paragraphBreak)) {
        const QStringList lines = paragraph.split(u'\n');
        const bool coversAll = std::any_of(lines.begin(), lines.end(), [](const QString& line) {
            return line.startsWith(QStringLiteral("Files:"))
                && line.mid(6).split(u' ', Qt::SkipEmptyParts).contains(u"*");
        });
        for (const QString& line : lines) {
            if (coversAll && line.startsWith(QStringLiteral("License:")))
                return line.mid(8).trimmed();
        }
    }
    return {};
}

// The text's words in order: what a layout into paragraphs keeps.
inline QStringList wordsOf(const QString& text)
{
    return text.simplified().split(u' ', Qt::SkipEmptyParts);
}

// The text view's paragraphs as shown, each with its own lines.
inline QStringList shownParagraphs(QTextBrowser* view)
{
    QStringList paragraphs;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
        paragraphs.append(block.text().replace(QChar::LineSeparator, u'\n'));
    return paragraphs;
}

// The pairs of lines a " ." line stands between in the copyright file, where
// both are text: the first must end a shown paragraph and the second begin the next.
inline QList<std::pair<QString, QString>> linesAroundEmptyLineMarks(const QString& package)
{
    const QStringList lines = installedText(installedCopyrightPath(package)).split(u'\n');
    QList<std::pair<QString, QString>> pairs;
    for (qsizetype index = 1; index + 1 < lines.size(); ++index) {
        const QString before = lines[index - 1].trimmed();
        const QString after = lines[index + 1].trimmed();
        if (isEmptyLineMark(lines[index]) && !before.isEmpty() && !after.isEmpty() && !isEmptyLineMark(lines[index - 1])
            && !isEmptyLineMark(lines[index + 1]))
            pairs.append({before, after});
    }
    return pairs;
}

// Whether some shown paragraph ends with the first line and the next begins with the second.
inline bool breaksParagraphBetween(const QStringList& paragraphs, const std::pair<QString, QString>& lines)
{
    for (qsizetype index = 0; index + 1 < paragraphs.size(); ++index) {
        if (paragraphs[index].endsWith(lines.first) && paragraphs[index + 1].startsWith(lines.second))
            return true;
    }
    return false;
}

} // namespace vosk::screens
