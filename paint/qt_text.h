#pragma once

#include <QString>
#include <string>

// The core's UTF-8 text as Qt's.
inline QString fromStd(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline QString fromStd(const char* s) { return QString::fromUtf8(s); }
