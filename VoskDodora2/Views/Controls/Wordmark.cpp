/*
 * Sets the mark out as plain-text labels, one per run, edge to edge on a single line. The
 * accessible name is read back from those labels, so it is taken after the last run is added.
 */
#include "Views/Controls/Wordmark.h"

#include "Views/Controls/AccessibleHeading.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vosk {

Wordmark::Wordmark(TextStyle style, const std::vector<Run>& following, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    addRun({QStringLiteral("Tarn"), QFont::ExtraLight}, style);
    addRun({QStringLiteral("wick"), QFont::Bold}, style);
    for (const Run& run : following)
        addRun(run, style);
    // Takes up the spare width, which would otherwise be shared among the labels and pull the word
    // apart.
    layout->addStretch(1);
    setAccessibleName(text());
    markAsHeading(this);
}

void Wordmark::addRun(const Run& run, TextStyle style)
{
    auto* label = new QLabel(run.text, this);
    label->setTextFormat(Qt::PlainText);
    QFont font = TextStyles::font(style);
    font.setWeight(run.weight);
    label->setFont(font);
    layout()->addWidget(label);
    m_runs.push_back(label);
}

QString Wordmark::text() const
{
    QString whole;
    for (const QLabel* label : m_runs)
        whole += label->text();
    return whole;
}

} // namespace vosk
