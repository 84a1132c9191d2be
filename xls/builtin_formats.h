#pragma once

// The number formats every workbook knows by id without a FORMAT record.

#include <cstdint>
#include <optional>
#include <string_view>

namespace xls {

// Ids from 164 up are free for a workbook's own format codes.
inline constexpr std::uint16_t kFirstCustomFormatId = 164;

// The standard code of built-in format `id` (0 to 49), or an empty view for the ids the
// format leaves to the locale (23 to 36) and ids beyond 49.
std::string_view BuiltInFormatCode(std::uint16_t id);
// The built-in id whose standard code is `code`.
std::optional<std::uint16_t> BuiltInFormatId(std::string_view code);
// Built-in formats whose text depends on the locale (currency and accounting): Excel writes
// FORMAT records for them, and so do we.
bool IsLocaleDependentFormat(std::uint16_t id);

}  // namespace xls
