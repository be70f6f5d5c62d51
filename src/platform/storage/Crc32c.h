#pragma once
// CRC-32C (Castagnoli), the checksum of the store file. Table-driven, eight bytes per step, so a
// checksum costs well under a millisecond per megabyte and needs no CPU feature checks.
#include <cstdint>
#include <string_view>

namespace QXGame::Platform {

// Continues a running checksum: Crc32c(b, Crc32c(a)) == Crc32c(a + b). Start with 0.
std::uint32_t Crc32c(std::string_view bytes, std::uint32_t crc = 0);

}  // namespace QXGame::Platform
