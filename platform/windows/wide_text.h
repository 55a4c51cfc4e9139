// UTF-8 names and texts as the UTF-16 the Windows calls take, and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace keb {

// Nothing when the bytes are not UTF-8.
std::optional<std::wstring> WideFromUtf8(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace keb
