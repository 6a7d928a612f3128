/*
 * Decodes the pictures of a trace in the background and caches them by step and index, together
 * with the bytes they came from. A view asks decoded first and calls request when nothing is
 * there; decodedPicture then tells it to ask again. Comparing the bytes at each stage keeps an
 * outdated picture from being shown or stored.
 */
#include "Core/SubAgentRuns/RunSheet/TraceImages.h"

#include "Foundation/BackgroundWork.h"
#include "Foundation/TaskLauncher.h"

#include <QBuffer>
#include <QImageReader>

namespace vosk {

namespace {

quint64 packed(const TraceImages::Key& key)
{
    // Step 2 with index 1 gives 0x200000001. The inner quint32 casts keep a negative value from
    // spreading its sign bits into the other half.
    return (quint64(quint32(key.stepID)) << 32) | quint32(key.index);
}

} // namespace

std::optional<QImage> TraceImages::decoded(const Key& key, const QByteArray& data) const
{
    const auto found = m_entries.constFind(packed(key));
    if (found == m_entries.constEnd() || found->data != data)
        return std::nullopt;
    // Empty while decoding is pending; a failed decoding instead yields a null QImage inside the
    // optional.
    return found->image;
}

void TraceImages::request(const Key& key, const QByteArray& data)
{
    const auto found = m_entries.constFind(packed(key));
    if (found != m_entries.constEnd() && found->data == data)
        return;
    // The entry goes in before the task starts, so a repeated request with the same bytes returns
    // early above, even after a failed decoding.
    m_entries.insert(packed(key), {data, std::nullopt});
    ++m_started;
    duzudevi::launchTask(this, QStringLiteral("decode_trace_picture"),
                         [images = QPointer<TraceImages>(this), key, data] { return decodeLater(images, key, data); });
}

QCoro::Task<> TraceImages::decodeLater(QPointer<TraceImages> images, Key key, QByteArray data)
{
    // The work captures only the bytes, so it never touches the cache or this object, which may be
    // destroyed during the wait.
    std::function<QImage()> work = [data] { return decode(data); };
    QImage image = co_await duzudevi::runInBackground(std::move(work));
    // A decoded picture is kept whoever asked for it; the views that show it
    // hear of it.
    if (images)
        images->store(key, data, std::move(image));
}

void TraceImages::store(const Key& key, const QByteArray& data, QImage image)
{
    auto found = m_entries.find(packed(key));
    // A newer picture took the place meanwhile; its own decoding answers for it.
    if (found == m_entries.end() || found->data != data)
        return;
    found->image = std::move(image);
    emit decodedPicture(key.stepID, key.index);
}

QImage TraceImages::decode(const QByteArray& data)
{
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // An unreadable size is -1 by -1 and skips the scaling. Otherwise the full height is allowed,
    // so the width sets the scale: twice the limit halves both sides.
    if (size.width() > widestDecoded)
        reader.setScaledSize(size.scaled(widestDecoded, size.height(), Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace vosk
