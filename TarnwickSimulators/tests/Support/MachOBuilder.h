/*
 * Builds Mach-O bytes in memory for tests of code that reads them. The with... calls append
 * encoded load commands in call order and return the image for chaining, and bytes() then puts a
 * matching header in front. The results can be wrapped together by universalFile and put on disk
 * by writeFile.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

namespace simtest {

// Writes Mach-O files byte by byte: a thin image of either width and byte
// order with UUID and run-path commands, or a universal file of images.
class MachOImage {
public:
    MachOImage(quint32 cpuType, bool is64, bool bigEndian)
        : m_cpuType(cpuType)
        , m_is64(is64)
        , m_bigEndian(bigEndian)
    {
    }

    MachOImage& withUuid(QByteArray sixteenBytes)
    {
        // The size 24 is two 4-byte words plus the 16 bytes of the UUID. The argument's length
        // isn't checked, so it must be exactly 16.
        QByteArray command = word(0x1B) + word(24) + sixteenBytes;
        m_commands.append(command);
        return *this;
    }
    // The text always starts 12 bytes in, after three words; the offset only changes what the
    // command claims. A different offset, or no terminator, thus makes a malformed command on
    // purpose. "/a" with its terminator is 3 bytes, for a size of 15.
    MachOImage& withRunPath(const QByteArray& path, bool terminated = true, quint32 offset = 12)
    {
        QByteArray text = path + (terminated ? QByteArray(1, '\0') : QByteArray());
        QByteArray command = word(0x8000001C) + word(12 + text.size()) + word(offset) + text;
        m_commands.append(command);
        return *this;
    }
    MachOImage& withCommand(quint32 command, quint32 size)
    {
        // The size is written as given. Below 8 the guard stops the unsigned subtraction from
        // wrapping, so a size of 4 still yields the two words.
        m_commands.append(word(command) + word(size) + QByteArray(size > 8 ? size - 8 : 0, '\0'));
        return *this;
    }

    QByteArray bytes() const
    {
        const quint32 magic = m_is64 ? 0xFEEDFACF : 0xFEEDFACE;
        QByteArray header;
        // The magic itself is written in the image's byte order.
        header += m_bigEndian ? big(magic) : little(magic);
        header += word(m_cpuType) + word(0) + word(2) + word(m_commands.size());
        QByteArray commands;
        for (const QByteArray& command : m_commands)
            commands += command;
        // Counts the bytes really appended, whatever sizes the commands claim.
        header += word(commands.size()) + word(0);
        // The 64-bit header has one more word, 32 bytes against 28.
        if (m_is64)
            header += word(0);
        return header + commands;
    }

private:
    static QByteArray little(quint32 value)
    {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    }
    static QByteArray big(quint32 value)
    {
        QByteArray bytes(4, '\0');
        qToBigEndian(value, bytes.data());
        return bytes;
    }
    QByteArray word(quint32 value) const { return m_bigEndian ? big(value) : little(value); }

    quint32 m_cpuType;
    bool m_is64;
    bool m_bigEndian;
    QList<QByteArray> m_commands;
};

// A universal file as found on disk: the header big-endian, slices at 4 KiB steps.
inline QByteArray universalFile(const QList<QByteArray>& slices)
{
    const auto big = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToBigEndian(value, bytes.data());
        return bytes;
    };
    QByteArray file = big(0xCAFEBABE) + big(slices.size());
    QList<qsizetype> offsets;
    qsizetype next = 4096;
    for (const QByteArray& slice : slices) {
        offsets.append(next);
        // Rounds up to whole steps: a 5000-byte slice takes 8192, so the one after it starts at
        // 12288.
        next += ((slice.size() + 4095) / 4096) * 4096;
    }
    // Each entry is 20 bytes after an 8-byte header, and the table must end before 4096, which
    // leaves room for 204 slices. The last word is the alignment as a power of two: 2^12 is 4096.
    for (qsizetype index = 0; index < slices.size(); ++index)
        file += big(0x0100000C) + big(0) + big(offsets[index]) + big(slices[index].size()) + big(12);
    for (qsizetype index = 0; index < slices.size(); ++index) {
        file.resize(offsets[index], '\0');
        file += slices[index];
    }
    return file;
}

inline QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    return path;
}

} // namespace simtest
