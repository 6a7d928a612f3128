#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// The model picker's text colours and fonts, one place for every row.
namespace vosk::ModelPickerStyle {

QColor primary(const QWidget* widget);
QColor secondary(const QWidget* widget);
QColor tertiary(const QWidget* widget);
QColor destructive(const QWidget* widget);
QColor tint(const QWidget* widget);

// Everything in the panel is set in the subheadline style.
QFont body();
QFont body(QFont::Weight weight);
QFont caption(QFont::Weight weight = QFont::Normal);
QFont footnote(QFont::Weight weight);

// The opacity of a row that cannot be chosen.
inline constexpr qreal dimmedOpacity = 0.45;

} // namespace vosk::ModelPickerStyle
