// Feeds arbitrary bytes to the table readers. The first byte picks the table, the second the
// form (binary or text); the rest is the file. Whatever decodes must encode back to bytes that
// decode to the same rows, and must print; nothing may crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "tables/DataRows.h"
#include "tables/TableCodec.h"

namespace {

using namespace QXGame;

template <class Row>
void Exercise(std::span<const std::uint8_t> file, bool binary) {
    std::vector<Row> rows;
    auto add = [&rows](Row&& row, std::string&) {
        rows.push_back(std::move(row));
        return true;
    };
    std::string error;
    bool ok = binary ? TableCodec::ParseBinaryTable<Row>(file, add, error)
                     : TableCodec::ParseTextTable<Row>(
                           std::string_view(reinterpret_cast<const char*>(file.data()), file.size()), add, error);
    if (!ok && error.empty()) std::abort();  // every failure says why

    std::vector<std::uint8_t> bytes, scratch;
    ByteWriter writer(bytes);
    for (const Row& row : rows) TableCodec::EncodeRow(writer, row, scratch);
    std::vector<Row> again;
    auto addAgain = [&again](Row&& row, std::string&) {
        again.push_back(std::move(row));
        return true;
    };
    if (!TableCodec::ParseBinaryTable<Row>(bytes, addAgain, error) || again.size() != rows.size()) std::abort();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!TableCodec::RowsEqual(rows[i], again[i])) std::abort();
        std::string line;
        std::vector<std::string> problems;
        TableCodec::PrintRowText(rows[i], line, problems);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    int pick = data[0] % DataTableTypeCount;
    bool binary = (data[1] & 1) == 0;
    std::span<const std::uint8_t> file(data + 2, size - 2);
    int index = 0;
    ForEachRowType([&]<class Row>(std::type_identity<Row>) {
        if (index++ == pick) Exercise<Row>(file, binary);
    });
    return 0;
}
