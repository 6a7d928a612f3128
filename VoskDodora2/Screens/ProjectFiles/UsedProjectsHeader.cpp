/*
 * Makes a plain label and marks it as a heading; its text comes from DirectoryRowsModel, so a
 * change of wording there reaches this header too.
 */
#include "Screens/ProjectFiles/UsedProjectsHeader.h"

#include "Screens/ProjectFiles/DirectoryRowsModel.h"
#include "Screens/FileDetail/FileEntryLines.h"
#include "Views/Controls/AccessibleHeading.h"
#include "Views/Style/TextStyles.h"

#include <QLabel>

namespace vosk::UsedProjectsHeader {

QLabel* make(QWidget* parent)
{
    QLabel* label = FileEntryLines::plain(DirectoryRowsModel::usedProjectsHeader, TextStyles::font(TextStyle::Subheadline),
                                          FileEntryLines::Tone::secondary, parent);
    markAsHeading(label);
    return label;
}

} // namespace vosk::UsedProjectsHeader
