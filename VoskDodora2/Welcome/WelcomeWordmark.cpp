/*
 * Sets the product's name and domain suffix as separate labels side by side without a gap, because
 * a plain-text label has one font weight; the full text is read back from the labels.
 */
#include "Welcome/WelcomeWordmark.h"

#include "Style/TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vosk {

namespace {

// The part of the product's domain after its last point, with the point.
QString domainSuffix()
{
    const QString domain = QStringLiteral(TARNWICK_PRODUCT_DOMAIN);
    // With a domain such as "shop.example.org" this finds the second point and the suffix is
    // ".org"; without a point there is no suffix.
    const qsizetype point = domain.lastIndexOf(u'.');
    return point < 0 ? QString() : domain.mid(point);
}

QLabel* run(const QString& text, QFont::Weight weight, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = TextStyles::font(TextStyle::LargeTitle);
    font.setWeight(weight);
    label->setFont(font);
    return label;
}

} // namespace

WelcomeWordmark::WelcomeWordmark(QWidget* parent)
    : QWidget(parent)
    , m_runs{run(QStringLiteral("Tarn"), QFont::ExtraLight, this), run(QStringLiteral("wick"), QFont::Bold, this)}
{
    // Without a suffix there are just two runs, not a third, empty label.
    if (const QString suffix = domainSuffix(); !suffix.isEmpty())
        m_runs.push_back(run(suffix, QFont::ExtraLight, this));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QLabel* label : m_runs)
        layout->addWidget(label);
    layout->addStretch(1);
    // Has to follow the filling of m_runs, since text() joins what the labels hold at that moment.
    setAccessibleName(text());
}

QString WelcomeWordmark::text() const
{
    QString whole;
    for (const QLabel* label : m_runs)
        whole += label->text();
    return whole;
}

} // namespace vosk
