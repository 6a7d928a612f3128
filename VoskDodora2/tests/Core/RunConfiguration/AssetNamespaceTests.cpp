/*
 * Checks that a name is accepted as a path component, unchanged, only when it is one plain file
 * name.
 */
#include "Core/RunConfiguration/AssetNamespace.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace vosk {
namespace {

TEST(AssetNamespaceTests, OnlyOneSafeFileNameBecomesAPathComponent)
{
    // "..x" passes because only the exact names "." and ".." are special.
    for (const QString& safe : {QStringLiteral("my-app-1a2b3c4d"), QStringLiteral("apps-ios-0f0f0f0f"),
                                QStringLiteral("café-12345678"), QStringLiteral("..x")})
        EXPECT_EQ(AssetNamespace::pathComponent(safe), safe) << safe.toStdString();
    // The last name holds nothing but letters, so its length alone gets it refused.
    const QStringList unsafe{QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../../Documents"),
                             QStringLiteral("a/b"), QStringLiteral("/etc"), QStringLiteral("a\\b"),
                             QStringLiteral("line\nbreak"), QString(256, u'a')};
    for (const QString& name : unsafe)
        EXPECT_FALSE(AssetNamespace::pathComponent(name)) << name.toStdString();
    EXPECT_FALSE(AssetNamespace::pathComponent(std::nullopt));
}

} // namespace
} // namespace vosk
