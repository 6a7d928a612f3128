#include "Foundation/PropertyList.h"

#include "TemporaryFolder.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace duzudevi {
namespace {

PropertyList everyKind()
{
    return PropertyList(PropertyList::Dictionary{
        {"text", "a & <b>"},
        {"flag", true},
        {"count", qint64(42)},
        {"below", qint64(-3)},
        {"ratio", 1.5},
        {"bytes", QByteArray("\x00\x01\xff", 3)},
        {"when", PropertyList::Date{700000000}},
        {"list", PropertyList::Array{"one", false}},
        {"nested", PropertyList::Dictionary{{"empty", PropertyList::Dictionary{}}}},
    });
}

TEST(PropertyListTest, EveryKindComesBackFromItsXml)
{
    const PropertyList value = everyKind();
    const std::optional<PropertyList> read = PropertyList::read(value.xml());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, value);
    const QByteArray xml = value.xml();
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
                               "1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n"));
    // Members are written in key order.
    EXPECT_LT(xml.indexOf("<key>below</key>"), xml.indexOf("<key>text</key>"));
}

TEST(PropertyListTest, TheBinaryFormIsReadToo)
{
    testsupport::TemporaryFolder folder;
    const QString xml = folder.writeFile("in.plist", everyKind().xml());
    QProcess plistutil;
    plistutil.start("plistutil", {"-i", xml, "-o", folder.filePath("out.plist"), "-f", "bin"});
    ASSERT_TRUE(plistutil.waitForFinished(30000));
    if (plistutil.exitCode() != 0)
        GTEST_SKIP() << "plistutil is not installed";
    const QByteArray binary = folder.readFile("out.plist");
    EXPECT_TRUE(binary.startsWith("bplist00"));
    EXPECT_EQ(PropertyList::read(binary), everyKind());
}

TEST(PropertyListTest, AnythingElseIsNoPropertyList)
{
    for (const char* bytes : {"", "not a plist", "<plist version=\"1.0\"><dict><key>a</key></plist>", "{\"a\": 1}"})
        EXPECT_EQ(PropertyList::read(bytes), std::nullopt) << bytes;
}

} // namespace
} // namespace duzudevi
