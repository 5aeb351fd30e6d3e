#pragma once

#include <QString>

namespace zembo::testing {

// The QString of a literal a test writes (UTF-8).
inline QString q(const char* text) { return QString::fromUtf8(text); }

}  // namespace zembo::testing
