// Feeds arbitrary bytes to the preference-store reader. It must never crash, read out of
// bounds or allocate from a corrupt length, and whatever it accepts must re-encode to the very
// same bytes (the format is canonical). Inputs are also tried with their checksum repaired, so
// the fuzzer gets past the checksum into the entry parser.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/storage/Crc32c.h"
#include "platform/storage/StoreFormat.h"

namespace {

void Check(std::string_view bytes) {
    using namespace QXGame::Platform;
    StoreFormat::DecodeResult result = StoreFormat::Decode(bytes);
    if (!result.Ok()) {
        if (!result.entries.empty()) std::abort();
        return;
    }
    if (StoreFormat::Encode(result.entries) != bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    if (size >= QXGame::Platform::StoreFormat::kHeaderSize + QXGame::Platform::StoreFormat::kTrailerSize) {
        std::string repaired(bytes);
        const std::uint32_t crc = QXGame::Platform::Crc32c(std::string_view(repaired).substr(0, size - 4));
        for (int i = 0; i < 4; ++i) repaired[size - 4 + i] = static_cast<char>((crc >> (8 * i)) & 0xFFu);
        Check(repaired);
    }
    return 0;
}
