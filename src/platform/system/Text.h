#pragma once
// Text literals of the sources are UTF-8: u8("Convênios") is the QString.

#include <QString>

namespace vitaro::system {

inline QString u8(const char* s) { return QString::fromUtf8(s); }

}  // namespace vitaro::system
