#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace vosk {

// The image beside a files-browser entry: a system symbol or the app's
// picture of a repository, centred in a square frame and drawn in one tone
// of the current palette.
class FileEntrySymbol final : public QWidget {
    Q_OBJECT

public:
    enum class Tone { primary, secondary, tertiary, tint };

    // frameSide: the square the widget takes; imageSide: the image's side in it.
    FileEntrySymbol(QString image, Tone tone, int frameSide, int imageSide, QWidget* parent = nullptr);

    const QString& image() const { return m_image; }
    Tone tone() const { return m_tone; }
    QColor color() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_image;
    Tone m_tone;
    int m_frameSide;
    int m_imageSide;
};

} // namespace vosk
