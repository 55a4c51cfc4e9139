// The short date and time pictures of a Windows locale ("dd/MM/yyyy",
// "h:mm:ss tt") written as the strftime formats the country settings read.
#pragma once

#include <string>
#include <string_view>

namespace keb {

// d dd day, M MM month (MMM MMMM its name), y yy yyyy year, h hh 12-hour,
// H HH 24-hour, m mm minutes, s ss seconds, t tt the AM/PM mark; text in
// single quotes is literal. Day names (ddd dddd) and the era (g) drop out.
std::string StrftimeOfPicture(std::string_view picture);

}  // namespace keb
