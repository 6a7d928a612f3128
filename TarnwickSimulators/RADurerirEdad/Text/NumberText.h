#pragma once

#include <QString>

namespace radureriredad {

// A double as the service's messages show it: the shortest decimal text that
// reads back as the same number, a whole number keeping one zero after the
// point ("30.0", "0.5"), "inf", "-inf" and "nan" for the special values, and
// an exponent ("1e-05", "1e+16") outside the range where plain digits stay short.
QString doubleText(double value);

} // namespace radureriredad
