/*
 * Finds the failure kind of a captured exception by rethrowing it and asking it, if it implements
 * SimulatorFailureClassifying.
 */
#include "RIDuzudidodUravavi/Errors/SimulatorFailureKind.h"

namespace riduzudidoduravavi {

SimulatorFailureKind SimulatorFailureKind::of(const std::exception_ptr& error)
{
    // Rethrowing a null pointer is undefined, so it is handled first.
    if (!error)
        return failed();
    try {
        std::rethrow_exception(error);
    } catch (const SimulatorFailureClassifying& classifying) {
        SimulatorFailureKind kind = classifying.failureKind();
        if (kind.kind == Kind::unsupported && kind.capability.isEmpty())
            return failed();
        return kind;
    } catch (...) {
        return failed();
    }
}

} // namespace riduzudidoduravavi
