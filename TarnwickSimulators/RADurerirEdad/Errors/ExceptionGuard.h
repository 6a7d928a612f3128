#pragma once

#include "Foundation/UserFacingError.h"

#include <exception>
#include <typeinfo>

namespace radureriredad {

// An exception of a third-party call, turned into an error of ours: its
// reason as the sentence, its type's name kept apart.
class GuardedException : public duzudevi::UserFacingError {
public:
    GuardedException(const QString& reason, QString exceptionName);

    const QString& exceptionName() const { return m_exceptionName; }

private:
    QString m_exceptionName;
};

// Runs the work; errors of our own pass through unchanged, any other
// exception comes back as GuardedException ("Unknown exception" when it
// carries no reason), so none unwinds through code that cannot handle it.
template<class Work>
auto guarded(Work work) -> decltype(work())
{
    try {
        return work();
    } catch (const duzudevi::UserFacingError&) {
        throw;
    } catch (const std::exception& exception) {
        throw GuardedException(QString::fromUtf8(exception.what()), QString::fromLatin1(typeid(exception).name()));
    } catch (...) {
        throw GuardedException(QString(), QString());
    }
}

} // namespace radureriredad
