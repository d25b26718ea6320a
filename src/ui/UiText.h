#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace zenkaru {

// The caption of every message box and the start of the main window's caption.
inline const QString kApplicationTitle = QStringLiteral("Zenkaru");

// The core keeps texts as UTF-8 bytes (file names as the file system gave them).
inline QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string toStdString(const QString& text)
{
    return text.toStdString();
}

} // namespace zenkaru
