#include "Foundation/PropertyList.h"

#include "RADurerirEdad/Subprocess/HostSubprocessLauncher.h"
#include "RADurerirEdad/Subprocess/SubprocessRunner.h"

#include "Support/MachOBuilder.h"
#include "RunTask.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using duzudevi::PropertyList;

namespace {

const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>com.example.demo</string>
<key>Count</key><integer>-3</integer>
<key>Ratio</key><real>0.5</real>
<key>Flag</key><true/>
<key>Blob</key><data>AAEC</data>
<key>List</key><array><string>a</string><dict/></array>
</dict></plist>)";

} // namespace

// The service reads Info.plist files in both forms; the binary one is made by libplist's own tool.
TEST(PropertyList, ReadsTheXmlAndTheBinaryForm)
{
    const std::optional<PropertyList> read = PropertyList::read(xml);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->textMember("CFBundleIdentifier"), QString("com.example.demo"));
    EXPECT_EQ(*read->member("Count")->integer(), -3);
    EXPECT_EQ(*read->member("Ratio")->real(), 0.5);
    EXPECT_TRUE(*read->member("Flag")->flag());
    EXPECT_EQ(*read->member("Blob")->data(), QByteArray::fromHex("000102"));
    EXPECT_EQ(read->member("List")->array()->size(), 2u);
    EXPECT_FALSE(read->textMember("Count"));

    QTemporaryDir folder;
    const QString source = simtest::writeFile(folder.filePath("Info.plist"), xml);
    static const radureriredad::HostSubprocessLauncher host;
    const radureriredad::Subprocess convert{"/usr/bin/plistutil", {"-i", source, "-o", folder.filePath("binary.plist"), "-f", "bin"},
                                            radureriredad::SubprocessEnvironment::inherit(), {}};
    testsupport::runTask(radureriredad::runForText(convert, &host, radureriredad::SubprocessInput::closed(),
                                               radureriredad::ExitPolicy::mustExitZero(), 30.0, nullptr, duzudevi::CancellationToken()));
    QFile binary(folder.filePath("binary.plist"));
    ASSERT_TRUE(binary.open(QIODevice::ReadOnly));
    const QByteArray bytes = binary.readAll();
    ASSERT_TRUE(bytes.startsWith("bplist00"));
    EXPECT_EQ(PropertyList::read(bytes), read);

    EXPECT_FALSE(PropertyList::read("not a property list"));
    EXPECT_FALSE(PropertyList::read(QByteArray()));
}

TEST(PropertyList, WritesTheBinaryFormThatReadsBackWhole)
{
    const PropertyList value(PropertyList::Dictionary{
        {QStringLiteral("Servers"), PropertyList(PropertyList::Array{PropertyList("1.1.1.1"), PropertyList(qint64(53))})},
        {QStringLiteral("Enabled"), PropertyList(true)},
        {QStringLiteral("Weight"), PropertyList(0.25)},
        {QStringLiteral("Data"), PropertyList(QByteArray("\x00\x01", 2))}});
    const QByteArray binary = value.binary();
    EXPECT_TRUE(binary.startsWith("bplist00"));
    EXPECT_EQ(PropertyList::read(binary), value);
}
