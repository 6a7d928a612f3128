#pragma once

#include "Foundation/UserFacingError.h"
#include "Json/Json.h"
#include "Json/JsonView.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace vosk {

// A binary glTF 2.0 file split into its JSON chunk, edited as an untyped
// object, and its binary chunk. Knows accessors and buffer views only: it
// never decodes meshes, images or extensions. Every offset and length the
// file states is checked in 64-bit arithmetic before it is used.
class GLBFile {
public:
    class Failure : public duzudevi::UserFacingError {
    public:
        static Failure malformed(const QString& reason);
        static Failure notGLB();
        // The reason of a malformed file; none when it is no GLB at all.
        const std::optional<QString>& reason() const { return m_reason; }

    private:
        Failure(const QString& message, const QString& code, std::optional<QString> reason);
        std::optional<QString> m_reason;
    };

    // Where an accessor's elements lie in bin.
    struct AccessorView {
        qint64 start = 0;
        qint64 stride = 0;
        qint64 count = 0;
        int components = 0;
        int componentType = 0;
        qint64 elementSize = 0;
    };

    duzudevi::Json json = duzudevi::Json::object();
    QByteArray bin;

    // Throws Failure.
    static GLBFile read(QByteArrayView bytes);
    // The JSON chunk alone, parsed under the depth limit; throws Failure.
    static duzudevi::Json readJsonChunk(QByteArrayView bytes);
    // The same checks and limit, the chunk's root object handed to reader as
    // the parser left it, for readers of a few members: no tree is built.
    // Throws Failure; what reader throws goes to the caller.
    static void viewJsonChunk(QByteArrayView bytes, const std::function<void(const duzudevi::JsonView& root)>& reader);
    // The little-endian number at the offset; the caller checked the length.
    static quint32 uint32(QByteArrayView bytes, qint64 offset);
    // Byte size of a glTF component type; 0 for a type not in the table.
    static int componentSize(qint64 componentType);
    // Components of one element of an accessor type; 0 for an unknown type.
    static int componentCount(std::string_view type);

    // The objects stored under the top-level key; empty when it is missing
    // or not an array of objects.
    const duzudevi::Json& list(std::string_view key) const;
    AccessorView accessorView(qint64 index) const;
    // Every value of the accessor as a float, element by element.
    std::vector<float> floats(qint64 index) const;
    // Appends the floats as a new accessor of the type, with "min" and "max"
    // when asked; gives its index.
    qint64 appendFloatAccessor(const std::vector<float>& values, const QString& type, bool withBounds);
    void updateBufferLength();
    // Keeps only the data the meshes, skins, animations and images use, each
    // block on a 4-byte boundary, and renumbers every reference. The file is
    // unchanged when it throws.
    void compact();
    // The GLB bytes of the file.
    QByteArray data() const;

    bool operator==(const GLBFile&) const = default;
};

} // namespace vosk
