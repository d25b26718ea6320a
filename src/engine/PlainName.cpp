#include "engine/PlainName.h"

namespace zenkaru {

PlainNameFault CheckPlainName(std::string_view name)
{
    if (name.empty()) {
        return PlainNameFault::Empty;
    }
    if (name == "." || name == "..") {
        return PlainNameFault::DotName;
    }
    if (name.find('/') != std::string_view::npos) {
        return PlainNameFault::Slash;
    }
    if (name.find('\0') != std::string_view::npos) {
        return PlainNameFault::Nul;
    }
    return PlainNameFault::None;
}

} // namespace zenkaru
