/*
 * Checks what is read from Mach-O files: the architectures, the UUID and the run paths, for single
 * images and for universal files with several slices. The images are built in memory, written to a
 * temporary folder and read back by path. Damage behind a recognised magic number gives a
 * descriptor with whatever could be read, while a missing file, a folder or an unknown magic
 * number raises an error that names the path.
 */
#include "RADurerirEdad/Binaries/BinaryDescriptor.h"

#include "Support/MachOBuilder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace radureriredad;
using simtest::MachOImage;

namespace {

// Mach-O CPU types with the 64-bit flag 0x01000000 set: 12 is ARM and 7 is x86.
constexpr quint32 arm64 = 0x0100000C;
constexpr quint32 x86_64 = 0x01000007;

const QByteArray uuidBytes = QByteArray::fromHex("00112233445566778899aabbccddeeff");

// An empty result means that the read succeeded, which matches none of the expected texts. Errors
// of other types pass on to the test.
QString messageOf(const QString& path)
{
    try {
        BinaryDescriptor::read(path);
    } catch (const BinaryDescriptorError& error) {
        return error.message();
    }
    return {};
}

} // namespace

TEST(BinaryDescriptor, ThinImagesOfBothByteOrdersAndWidths)
{
    QTemporaryDir folder;
    for (const bool bigEndian : {false, true}) {
        for (const bool is64 : {false, true}) {
            // The first command carries neither a UUID nor a run path, so the reader has to step
            // over it by its size to reach the ones that count.
            const QString path = simtest::writeFile(folder.filePath("tool"), MachOImage(arm64, is64, bigEndian)
                                                                                  .withCommand(0x19, 16)
                                                                                  .withUuid(uuidBytes)
                                                                                  .withRunPath("@executable_path/Frameworks")
                                                                                  .withRunPath("@loader_path", false)
                                                                                  .bytes());
            const BinaryDescriptor descriptor = BinaryDescriptor::read(path);
            EXPECT_EQ(descriptor.architectures, ArchitectureSet{BinaryArchitecture::arm64()}) << bigEndian << is64;
            // UUID bytes are taken in file order, whatever the byte order.
            ASSERT_TRUE(descriptor.uuid);
            EXPECT_EQ(descriptor.uuid->toRfc4122(), uuidBytes);
            EXPECT_EQ(descriptor.rpaths(), QStringList({"@executable_path/Frameworks", "@loader_path"}));
            EXPECT_EQ(descriptor.name, "tool");
        }
    }
}

TEST(BinaryDescriptor, UniversalFilesStopAtTheFirstSliceThatIsNoImage)
{
    QTemporaryDir folder;
    const QByteArray first = MachOImage(x86_64, true, false).withRunPath("/first").bytes();
    const QByteArray second = MachOImage(arm64, true, false).withUuid(uuidBytes).withRunPath("/second").withRunPath("/second").bytes();
    // A well-formed image whose CPU type does not show up in the architectures expected below.
    const QByteArray arm64_32 = MachOImage(0x0200000C, false, false).bytes();
    const QString fat = simtest::writeFile(folder.filePath("fat"), simtest::universalFile({first, second, arm64_32}));
    const BinaryDescriptor descriptor = BinaryDescriptor::read(fat);
    EXPECT_EQ(descriptor.architectures, (ArchitectureSet{BinaryArchitecture::arm64(), BinaryArchitecture::x86_64()}));
    // The first slice has no UUID, so this one was taken from the second.
    EXPECT_EQ(descriptor.uuid->toRfc4122(), uuidBytes);
    // Only the run path of the first slice appears; "/second" is left out although its slice
    // carries it twice.
    EXPECT_EQ(descriptor.rpaths(), QStringList({"/first"}));
    // The architectures are not listed in slice order: x86_64 comes first in the file but last in
    // the text.
    EXPECT_EQ(descriptor.description(), "Name: fat | Path: " + fat + " | Architectures: [arm64, x86_64]");

    // The second slice holds the signature of a static archive and not an image. It ends the walk
    // without an error, and the slice before it still counts.
    const QString withArchive = simtest::writeFile(folder.filePath("archive"),
                                                   simtest::universalFile({second, QByteArray("!<arch>\n")}));
    EXPECT_EQ(BinaryDescriptor::read(withArchive).architectures, ArchitectureSet{BinaryArchitecture::arm64()});
}

TEST(BinaryDescriptor, DamageEndsTheWalkQuietly)
{
    QTemporaryDir folder;
    const QByteArray whole = MachOImage(arm64, true, false).withUuid(uuidBytes).withRunPath("/kept").bytes();
    // Cut inside the UUID command: the architecture stays, the UUID is gone.
    const BinaryDescriptor cut = BinaryDescriptor::read(simtest::writeFile(folder.filePath("cut"), whole.left(40)));
    // A 64-bit Mach-O header takes 32 bytes, so 40 bytes end 8 bytes into the UUID command, after
    // its type and size but before the UUID.
    EXPECT_EQ(cut.architectures, ArchitectureSet{BinaryArchitecture::arm64()});
    EXPECT_FALSE(cut.uuid);
    // A command of size 0 would not move the walk forward, so the walk has to stop there; the UUID
    // command behind it is not reached.
    const BinaryDescriptor zeroSized =
        BinaryDescriptor::read(simtest::writeFile(folder.filePath("zero"), MachOImage(arm64, true, false).withCommand(0x19, 0).withUuid(uuidBytes).bytes()));
    EXPECT_FALSE(zeroSized.uuid);
    EXPECT_TRUE(zeroSized.rpaths().isEmpty());
    // The offset of 400 points past the end of its own command, so "/x" is dropped. The command's
    // size is still usable, and the walk goes on to "/y".
    const BinaryDescriptor pastCommand = BinaryDescriptor::read(simtest::writeFile(
        folder.filePath("offset"), MachOImage(arm64, true, false).withRunPath("/x", true, 400).withRunPath("/y").bytes()));
    EXPECT_EQ(pastCommand.rpaths(), QStringList({"/y"}));
    // Truncated in the middle of the slice table of a universal file.
    const QByteArray fat = simtest::universalFile({whole});
    // The universal header takes 8 bytes and a slice entry 20, so 18 bytes hold the header and
    // half of the only entry.
    const BinaryDescriptor shortFat = BinaryDescriptor::read(simtest::writeFile(folder.filePath("shortfat"), fat.left(18)));
    EXPECT_TRUE(shortFat.architectures.empty());
    EXPECT_TRUE(shortFat.rpaths().isEmpty());
}

TEST(BinaryDescriptor, ErrorsNameThePath)
{
    QTemporaryDir folder;
    EXPECT_EQ(messageOf(folder.filePath("none")), "Binary does not exist at path " + folder.filePath("none"));
    EXPECT_EQ(messageOf(folder.path()), "Could not fopen file at path " + folder.path());
    // This file and the three-byte one below are too short for a four-byte magic number, which is
    // then reported as 0.
    EXPECT_EQ(messageOf(simtest::writeFile(folder.filePath("empty"), "")), "Could not interpret magic '0' in file " + folder.filePath("empty"));
    EXPECT_EQ(messageOf(simtest::writeFile(folder.filePath("abc"), "abc")), "Could not interpret magic '0' in file " + folder.filePath("abc"));
    // The file's bytes CA FE BA BF appear in the message as a little-endian number, 0xBFBAFECA,
    // printed in decimal.
    EXPECT_EQ(messageOf(simtest::writeFile(folder.filePath("fat64"), QByteArray::fromHex("cafebabf00000000"))),
              QStringLiteral("Could not interpret magic '%1' in file ").arg(0xBFBAFECAu) + folder.filePath("fat64"));
}

TEST(BinaryDescriptor, EqualityIgnoresTheUuid)
{
    const BinaryDescriptor first{"a", {BinaryArchitecture::arm64()}, QUuid::createUuid(), "/a"};
    BinaryDescriptor second = first;
    // A descriptor without a UUID still equals one that has it. The path does count, as the
    // changed one below shows.
    second.uuid.reset();
    EXPECT_EQ(first, second);
    second.path = "/b";
    EXPECT_FALSE(first == second);
}
