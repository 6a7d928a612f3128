#pragma once

#include <QString>
#include <QStringList>
#include <map>

namespace radureriredad {

using EnvironmentMap = std::map<QString, QString>;

// How a child's environment is made from a base (the service's own).
struct SubprocessEnvironment {
    enum class Kind { exact, additions, dodDefault, inherit };

    Kind kind = Kind::dodDefault;
    EnvironmentMap entries;

    static SubprocessEnvironment exact(EnvironmentMap entries) { return {Kind::exact, std::move(entries)}; }
    static SubprocessEnvironment additions(EnvironmentMap entries) { return {Kind::additions, std::move(entries)}; }
    static SubprocessEnvironment dodDefault() { return {Kind::dodDefault, {}}; }
    static SubprocessEnvironment inherit() { return {Kind::inherit, {}}; }

    // `dodDefault` keeps only DEVELOPER_DIR, HOME and PATH of the base;
    // `additions` puts its entries over those.
    EnvironmentMap resolved(const EnvironmentMap& base) const;

    bool operator==(const SubprocessEnvironment&) const = default;
};

enum class SubprocessLaunchMode { standard, posixSpawn, launchd };

// A process to run: the executable (also argument zero, never looked up on
// PATH), its arguments, its environment and how a launcher should start it.
struct Subprocess {
    QString executable;
    QStringList arguments;
    SubprocessEnvironment environment;
    SubprocessLaunchMode mode = SubprocessLaunchMode::standard;

    // The executable's last path component, as logs and errors name it.
    QString displayName() const;

    bool operator==(const Subprocess&) const = default;
};

// The service's own environment as a map, each entry split at its first "="
// (so "OPTS=a=b" keeps "a=b").
EnvironmentMap processEnvironment();
EnvironmentMap environmentFromEntries(const QStringList& entries);

} // namespace radureriredad
