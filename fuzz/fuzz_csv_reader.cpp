// Arbitrary bytes through the data-table CSV reader: it must never crash, hang or read
// out of bounds, and its rows must hold together.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/content/CsvReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::CsvReader reader(text);
    engine::CsvReader::Row row;
    size_t rows = 0, bytes = 0;
    while (reader.ReadRow(row)) {
        if (row.empty()) std::abort();  // a row has at least one cell
        for (const std::string& cell : row) {
            // Every line end inside a cell becomes '\n'; a CR never survives.
            if (cell.find('\r') != std::string::npos) std::abort();
            bytes += cell.size();
        }
        if (++rows > size) std::abort();  // every row consumes input
    }
    if (bytes > size) std::abort();  // cells never hold more than the text
    return 0;
}
