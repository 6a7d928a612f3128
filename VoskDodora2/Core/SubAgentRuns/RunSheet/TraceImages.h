#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <optional>

namespace vosk {

// The pictures kept by the tool calls of a shown trace, decoded once each:
// off the GUI thread, then held for as long as the sheet lives, so that a
// row that comes back on screen, or a reload that keeps a step, shows its
// pictures at once. A picture is known by its step and its position among
// the step's pictures, together with its bytes. GUI thread only.
class TraceImages final : public QObject {
    Q_OBJECT

public:
    struct Key {
        int stepID = 0;
        int index = 0;

        bool operator==(const Key&) const = default;
    };

    // Wider pictures are scaled down to this width as they are decoded: the
    // sheet never draws them wider.
    static constexpr int widestDecoded = 1600;

    using QObject::QObject;

    // The decoded picture, once decoding has finished; a null image when the
    // bytes are no picture.
    std::optional<QImage> decoded(const Key& key, const QByteArray& data) const;
    // Starts decoding unless the picture is decoded or being decoded.
    void request(const Key& key, const QByteArray& data);
    // How many decodings were started: each picture once.
    int decodingsStarted() const { return m_started; }

    // The bytes decoded as a picture and prepared for display; a null image
    // when either fails. Any thread.
    static QImage decode(const QByteArray& data);

signals:
    void decodedPicture(int stepID, int index);

private:
    struct Entry {
        QByteArray data;
        std::optional<QImage> image;
    };

    static QCoro::Task<> decodeLater(QPointer<TraceImages> images, Key key, QByteArray data);
    void store(const Key& key, const QByteArray& data, QImage image);

    QHash<quint64, Entry> m_entries;
    int m_started = 0;
};

} // namespace vosk
