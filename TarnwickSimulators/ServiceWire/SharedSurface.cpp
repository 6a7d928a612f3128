/*
 * Passes image frames between processes through a memfd that both sides map.
 * WritableSurface::create() sizes, maps and seals the memory and writes its header;
 * SharedSurface::adopt() checks a received descriptor and maps it read-only. The sides share no
 * lock, only the frame counter in the header: the writer adds one before and one after its pixels,
 * and frame() discards its copy if the counter was odd or moved meanwhile. liveImage() skips that
 * check and shows the memory as it is.
 */
#include "ServiceWire/SharedSurface.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace servicewire {

namespace {

// The shrink seal matters most to a reader: touching mapped pages beyond the end of a shortened
// file raises SIGBUS.
constexpr int requiredSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;
constexpr std::size_t frameCounterOffset = offsetof(SharedSurface::Header, frameCounter);

void closeSurfaceDescriptor(int descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
}

// The const_cast is there because atomic_ref needs a non-const object. On a mapping made by
// adopt() only loads are possible, since those pages are read-only.
std::atomic_ref<std::uint64_t> counterAt(const uchar* mapping)
{
    // The header is page-aligned, so the counter is naturally aligned.
    return std::atomic_ref<std::uint64_t>(*reinterpret_cast<std::uint64_t*>(const_cast<uchar*>(mapping) + frameCounterOffset));
}

std::size_t surfaceLength(std::uint32_t bytesPerRow, std::uint32_t height)
{
    // Widened before multiplying, so the product is not cut to 32 bits. Rows of 400 bytes and a
    // height of 50 give 4096 + 20000 = 24096.
    return SharedSurface::headerBytes + std::size_t(bytesPerRow) * height;
}

// The index of the source pixel under the centre of pixel `index` of
// `count` laid over `extent` source pixels.
int nearestSourceIndex(int index, int count, int extent)
{
    // Two pixels over eight take sources 1 * 8 / 4 = 2 and 3 * 8 / 4 = 6. As 2 * index + 1 stays
    // below 2 * count, the result stays below extent.
    return int((2 * qint64(index) + 1) * extent / (2 * qint64(count)));
}

// Asks for the bytes ahead of reading them.
void prefetch(const uchar* bytes, std::size_t length)
{
    constexpr std::size_t cacheLineBytes = 64;
    for (std::size_t offset = 0; offset < length; offset += cacheLineBytes)
        __builtin_prefetch(bytes + offset);
}

} // namespace

std::shared_ptr<const SharedSurface> SharedSurface::adopt(int memfd, int doorbell)
{
    // Asking for seals fails on a descriptor that does not support them. With the shrink and grow
    // seals confirmed, the size read by fstat stays true for the life of the mapping.
    const int seals = ::fcntl(memfd, F_GET_SEALS);
    struct stat status {};
    if (seals < 0 || (seals & requiredSeals) != requiredSeals || ::fstat(memfd, &status) != 0
        || std::size_t(status.st_size) < headerBytes) {
        // Both descriptors belong to this function from the call on, so each failing path closes
        // them; a doorbell of -1 is skipped.
        closeSurfaceDescriptor(memfd);
        closeSurfaceDescriptor(doorbell);
        return nullptr;
    }
    const std::size_t length = std::size_t(status.st_size);
    void* mapping = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, memfd, 0);
    if (mapping == MAP_FAILED) {
        closeSurfaceDescriptor(memfd);
        closeSurfaceDescriptor(doorbell);
        return nullptr;
    }
    // The checks and all later geometry use this one copy. The producer can still write to the
    // header, so values read again might not be the ones checked.
    Header header{};
    std::memcpy(&header, mapping, sizeof header);
    // The sides are limited before width * 4 is formed, which therefore is at most 65536 and
    // cannot wrap. A file longer than the pixels need is accepted.
    const bool wellFormed = header.magic == magic && header.version == version && header.pixelFormat == 0 && header.width > 0
        && header.height > 0 && header.width <= 16384 && header.height <= 16384 && header.bytesPerRow >= header.width * 4
        && header.bytesPerRow % 4 == 0 && surfaceLength(header.bytesPerRow, header.height) <= length;
    if (!wellFormed) {
        ::munmap(mapping, length);
        closeSurfaceDescriptor(memfd);
        closeSurfaceDescriptor(doorbell);
        return nullptr;
    }
    return std::shared_ptr<const SharedSurface>(new SharedSurface(memfd, doorbell, static_cast<const uchar*>(mapping), length, header));
}

SharedSurface::SharedSurface(int memfd, int doorbell, const uchar* mapping, std::size_t length, Header header)
    : m_memfd(memfd)
    , m_doorbell(doorbell)
    , m_mapping(mapping)
    , m_length(length)
    , m_header(header)
{
}

SharedSurface::~SharedSurface()
{
    ::munmap(const_cast<uchar*>(m_mapping), m_length);
    closeSurfaceDescriptor(m_memfd);
    closeSurfaceDescriptor(m_doorbell);
}

std::uint64_t SharedSurface::frameCounter() const
{
    return counterAt(m_mapping).load(std::memory_order_acquire);
}

QImage SharedSurface::pixels() const
{
    // Only a view of the mapping, without a hold on it; frame() therefore makes a deep copy before
    // it returns.
    return QImage(m_mapping + headerBytes, int(m_header.width), int(m_header.height), qsizetype(m_header.bytesPerRow),
                  QImage::Format_ARGB32_Premultiplied);
}

QImage SharedSurface::liveImage(const std::shared_ptr<const SharedSurface>& surface)
{
    // The last copy of the image lets go of the mapping.
    auto* holder = new std::shared_ptr<const SharedSurface>(surface);
    // Qt runs the cleanup function when the last image sharing this data goes, which deletes the
    // holder and its reference to the surface.
    return QImage(
        surface->m_mapping + headerBytes, int(surface->m_header.width), int(surface->m_header.height),
        qsizetype(surface->m_header.bytesPerRow), QImage::Format_ARGB32_Premultiplied,
        [](void* held) { delete static_cast<std::shared_ptr<const SharedSurface>*>(held); }, holder);
}

std::optional<QImage> SharedSurface::frame() const
{
    return wholeFrame([this] { return pixels().copy(); });
}

std::optional<QImage> SharedSurface::frame(QSize atMost) const
{
    // An empty limit means no limit. Otherwise each side is bounded on its own, so the proportions
    // may change: 100 x 50 limited to 200 x 20 gives 100 x 20.
    if (atMost.isEmpty() || (atMost.width() >= size().width() && atMost.height() >= size().height()))
        return frame();
    return wholeFrame([this, atMost] { return nearestPixels(atMost.boundedTo(size())); });
}

std::optional<QImage> SharedSurface::wholeFrame(const std::function<QImage()>& copy) const
{
    // An odd count means a frame is being written. If the count is 4 here and 5 or 6 after the
    // copy, the pixels may mix two frames and are dropped. There is one attempt per call; trying
    // again is up to the caller.
    const std::uint64_t before = frameCounter();
    if (before % 2 != 0)
        return std::nullopt;
    QImage copied = copy();
    // Keeps the pixel reads ahead of the second look at the counter: on a
    // weakly ordered processor they could otherwise see a later frame's
    // pixels under an unchanged counter.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (counterAt(m_mapping).load(std::memory_order_relaxed) != before)
        return std::nullopt;
    return copied;
}

// Reads each kept pixel straight from the mapping: a general scaling would
// first clear the whole target and fetch each pixel through a transform.
QImage SharedSurface::nearestPixels(QSize target) const
{
    QImage smaller(target, QImage::Format_ARGB32_Premultiplied);
    // The source columns are the same for each row, so the divisions are done once.
    std::vector<int> columns(std::size_t(target.width()));
    for (int x = 0; x < target.width(); ++x)
        columns[std::size_t(x)] = nearestSourceIndex(x, target.width(), int(m_header.width));
    uchar* rows = smaller.bits();
    for (int y = 0; y < target.height(); ++y) {
        // The kept rows lie apart, where the processor's own prefetching does
        // not follow: the next one is asked for while this one is read.
        if (y + 1 < target.height())
            prefetch(sourceRow(nearestSourceIndex(y + 1, target.height(), int(m_header.height))), std::size_t(m_header.width) * 4);
        const auto* source = reinterpret_cast<const std::uint32_t*>(sourceRow(nearestSourceIndex(y, target.height(), int(m_header.height))));
        auto* row = reinterpret_cast<std::uint32_t*>(rows + qsizetype(y) * smaller.bytesPerLine());
        for (std::size_t x = 0; x < columns.size(); ++x)
            row[x] = source[columns[x]];
    }
    return smaller;
}

const uchar* SharedSurface::sourceRow(int row) const
{
    return m_mapping + headerBytes + std::size_t(row) * m_header.bytesPerRow;
}

std::unique_ptr<WritableSurface> WritableSurface::create(std::uint64_t surfaceID, QSize size)
{
    const auto bytesPerRow = std::uint32_t(size.width() * 4);
    const std::size_t length = surfaceLength(bytesPerRow, std::uint32_t(size.height()));
    // Without MFD_ALLOW_SEALING the memfd would start out sealed against further seals, and
    // F_ADD_SEALS below would fail.
    const int memfd = ::memfd_create("tarnwick-surface", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (memfd < 0)
        return nullptr;
    void* mapping = MAP_FAILED;
    // The length has to be set before the grow seal forbids it. The new bytes read as zero, which
    // makes the pixels transparent.
    if (::ftruncate(memfd, off_t(length)) == 0)
        mapping = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, memfd, 0);
    if (mapping == MAP_FAILED || ::fcntl(memfd, F_ADD_SEALS, requiredSeals) != 0) {
        if (mapping != MAP_FAILED)
            ::munmap(mapping, length);
        ::close(memfd);
        return nullptr;
    }
    // The counter starts at 0, which is even, so a reader can take the blank frame before anything
    // is drawn.
    const SharedSurface::Header header{SharedSurface::magic, SharedSurface::version, surfaceID, std::uint32_t(size.width()),
                                       std::uint32_t(size.height()), bytesPerRow, 0, 0};
    std::memcpy(mapping, &header, sizeof header);
    return std::unique_ptr<WritableSurface>(new WritableSurface(memfd, static_cast<uchar*>(mapping), length));
}

WritableSurface::WritableSurface(int memfd, uchar* mapping, std::size_t length)
    : m_memfd(memfd)
    , m_mapping(mapping)
    , m_length(length)
{
}

WritableSurface::~WritableSurface()
{
    ::munmap(m_mapping, m_length);
    ::close(m_memfd);
}

void WritableSurface::draw(const QImage& image)
{
    SharedSurface::Header header{};
    std::memcpy(&header, m_mapping, sizeof header);
    // Wraps the shared memory itself, so writing to its scan lines writes to the surface.
    QImage target(m_mapping + SharedSurface::headerBytes, int(header.width), int(header.height), qsizetype(header.bytesPerRow),
                  QImage::Format_ARGB32_Premultiplied);
    beginFrame();
    const QImage converted =
        image.convertToFormat(QImage::Format_ARGB32_Premultiplied).scaled(target.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Copied row by row because the two images may have different row lengths; only the visible
    // width * 4 bytes are written.
    for (int row = 0; row < target.height(); ++row)
        std::memcpy(target.scanLine(row), converted.constScanLine(row), std::size_t(target.width()) * 4);
    endFrame();
}

QSize WritableSurface::size() const
{
    SharedSurface::Header header{};
    std::memcpy(&header, m_mapping, sizeof header);
    return QSize(int(header.width), int(header.height));
}

void WritableSurface::beginFrame()
{
    counterAt(m_mapping).fetch_add(1, std::memory_order_acq_rel);
}

void WritableSurface::endFrame()
{
    counterAt(m_mapping).fetch_add(1, std::memory_order_acq_rel);
}

} // namespace servicewire
