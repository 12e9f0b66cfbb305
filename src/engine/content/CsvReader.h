#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Splits UTF-8 CSV text into rows of cells, in the dialect our data tables are
// written in:
// - lines end with LF, CR or CR LF; before a line is read, any run of bytes below 32
//   (blank lines, stray line ends, leading tabs) is skipped;
// - cells are separated by commas; a comma at the very end of a line does not make an
//   empty last cell;
// - a cell that begins with a double quote runs to the next lone double quote and may
//   hold commas and line breaks (each line end inside it becomes one '\n'); a doubled
//   quote inside stands for one; text after the closing quote up to the next comma is
//   kept as written; a quote that is never closed runs to the end of the text (and
//   the reader remembers the line it opened on, for the caller to report);
// - the two characters backslash and 'n' anywhere become a line break.
// Any bytes are accepted. Nothing is allocated beyond the cells handed out.
class CsvReader {
public:
    using Row = std::vector<std::string>;

    explicit CsvReader(std::string_view text) : text_(text) {}

    // Reads the next row into `row`, reusing the storage of the cells already there.
    // Returns false (and leaves `row` empty) when the text has no more rows.
    bool ReadRow(Row& row);

    // Every row of `text`.
    static std::vector<Row> ReadAll(std::string_view text);

    // The line (counted from 1) on which a quoted cell opened that no quote closed,
    // once reading has reached the end of the text through it; nothing otherwise.
    std::optional<std::size_t> UnclosedQuoteLine() const { return unclosedQuoteLine_; }

private:
    // Skips a run of bytes below 32, counting the lines it ends.
    void SkipControlBytes();

    std::string_view text_;
    size_t pos_ = 0;
    std::size_t line_ = 1;  // the line pos_ is on; CR, LF and CR LF each end one
    std::optional<std::size_t> unclosedQuoteLine_;
};

}  // namespace engine
