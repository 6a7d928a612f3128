#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace servicewire {

// A simulator's screen shared between processes: a sealed memfd (it cannot
// shrink, grow or be sealed further) holding a 4096-byte header and the
// pixels after it, 32-bit BGRA premultiplied, rows `bytesPerRow` apart (a
// multiple of 4, so each pixel is aligned). The
// producer makes the frame counter odd while it writes a frame and even
// when the frame is whole. A doorbell eventfd may travel beside it.
class SharedSurface {
public:
    static constexpr std::uint32_t magic = 0x46535754; // "TWSF" in memory order
    static constexpr std::uint32_t version = 1;
    static constexpr std::size_t headerBytes = 4096;

    struct Header {
        std::uint32_t magic;
        std::uint32_t version;
        std::uint64_t surfaceID;
        std::uint32_t width;
        std::uint32_t height;
        std::uint32_t bytesPerRow;
        std::uint32_t pixelFormat; // 0: BGRA premultiplied
        std::uint64_t frameCounter;
    };

    // Maps a received memfd read-only after checking its seals and its size
    // against its header; takes both descriptors over. None when the
    // descriptor is no such surface (it is closed then).
    static std::shared_ptr<const SharedSurface> adopt(int memfd, int doorbell = -1);

    ~SharedSurface();
    SharedSurface(const SharedSurface&) = delete;
    SharedSurface& operator=(const SharedSurface&) = delete;

    std::uint64_t surfaceID() const { return m_header.surfaceID; }
    QSize size() const { return QSize(int(m_header.width), int(m_header.height)); }
    int doorbell() const { return m_doorbell; }
    // The memfd, for passing the surface on to another process.
    int descriptor() const { return m_memfd; }
    // The pixels as they lie in the shared memory, which the simulator may be
    // writing; the image keeps the mapping alive and cannot change it.
    static QImage liveImage(const std::shared_ptr<const SharedSurface>& surface);
    // A copy of one whole frame; none while the producer keeps writing.
    std::optional<QImage> frame() const;
    // The same, brought down to a smaller size by taking the nearest pixels,
    // so that only the pixels kept are read; at full size when not smaller.
    std::optional<QImage> frame(QSize atMost) const;

private:
    SharedSurface(int memfd, int doorbell, const uchar* mapping, std::size_t length, Header header);

    std::uint64_t frameCounter() const;
    // What the copy made of the pixels, when the counter shows that no
    // frame was written meanwhile.
    std::optional<QImage> wholeFrame(const std::function<QImage()>& copy) const;
    QImage pixels() const;
    QImage nearestPixels(QSize target) const;
    const uchar* sourceRow(int row) const;

    int m_memfd;
    int m_doorbell;
    const uchar* m_mapping;
    std::size_t m_length;
    Header m_header;
};

// The producer's side, for the simulator's frame source and the tests'
// stand-in service: a fresh sealed surface of the size, all transparent.
class WritableSurface {
public:
    static std::unique_ptr<WritableSurface> create(std::uint64_t surfaceID, QSize size);
    ~WritableSurface();

    int descriptor() const { return m_memfd; }
    QSize size() const;
    // Writes the image (converted to the surface's format and size) as one frame.
    void draw(const QImage& image);
    // For producers that write the pixels themselves: the counter is odd
    // from beginFrame() to endFrame(), and the rows lie at pixels().
    void beginFrame();
    void endFrame();
    uchar* pixels() const { return m_mapping + SharedSurface::headerBytes; }
    int bytesPerRow() const { return size().width() * 4; }

private:
    WritableSurface(int memfd, uchar* mapping, std::size_t length);

    int m_memfd;
    uchar* m_mapping;
    std::size_t m_length;
};

} // namespace servicewire
