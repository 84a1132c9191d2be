// The quick calculator: the area of n bars of one diameter, as text.
#pragma once

#include <string>
#include <string_view>

namespace main_arm {

// FormatNumber(QuickArea(diameter, count)) with both texts read by ParseNumber, the count
// first, so that when both are bad the error quotes the count. Any number is accepted: a
// fractional, zero or negative count, or a diameter outside the catalogue. Throws
// arith::EConvertError or arith::EOverflow.
std::string QuickAreaText(std::string_view count, std::string_view diameter, char32_t separator);

}  // namespace main_arm
