#include "engine/content/CsvReader.h"

namespace engine {

namespace {
bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}
bool IsControl(char c) {
    return static_cast<unsigned char>(c) < 32;
}
}  // namespace

void CsvReader::SkipControlBytes() {
    const size_t n = text_.size();
    while (pos_ < n && IsControl(text_[pos_])) {
        const char c = text_[pos_];
        // The LF of a CR LF ends no line of its own.
        if (c == '\r' || (c == '\n' && !(pos_ > 0 && text_[pos_ - 1] == '\r'))) ++line_;
        ++pos_;
    }
}

bool CsvReader::ReadRow(Row& row) {
    const size_t n = text_.size();
    SkipControlBytes();
    if (pos_ >= n) {
        row.clear();
        return false;
    }

    size_t cells = 0;
    // Reuse the strings already in the row so that a reader looping over a table
    // keeps its cell buffers warm.
    auto nextCell = [&]() -> std::string& {
        if (cells == row.size()) row.emplace_back();
        std::string& cell = row[cells++];
        cell.clear();
        return cell;
    };

    std::string* cell = &nextCell();
    bool atCellStart = true;
    bool inQuotes = false;
    std::size_t quoteLine = 0;
    while (pos_ < n) {
        const char c = text_[pos_];
        if (IsLineEnd(c)) {
            pos_ += (c == '\r' && pos_ + 1 < n && text_[pos_ + 1] == '\n') ? 2 : 1;
            ++line_;
            if (!inQuotes) break;
            // The quoted cell goes on in the next line; that line starts, like every
            // line, after the run of control bytes.
            SkipControlBytes();
            if (pos_ >= n) break;
            cell->push_back('\n');
            continue;
        }
        if (c == '\\' && pos_ + 1 < n && text_[pos_ + 1] == 'n') {
            cell->push_back('\n');
            pos_ += 2;
            atCellStart = false;
            continue;
        }
        if (inQuotes) {
            if (c == '"') {
                if (pos_ + 1 < n && text_[pos_ + 1] == '"') {
                    cell->push_back('"');
                    pos_ += 2;
                } else {
                    inQuotes = false;
                    ++pos_;
                }
                continue;
            }
            cell->push_back(c);
            ++pos_;
            continue;
        }
        if (c == ',') {
            ++pos_;
            // A comma that closes the line announces no further cell.
            if (pos_ >= n || IsLineEnd(text_[pos_])) continue;
            cell = &nextCell();
            atCellStart = true;
            continue;
        }
        if (c == '"' && atCellStart) {
            inQuotes = true;
            quoteLine = line_;
            atCellStart = false;
            ++pos_;
            continue;
        }
        cell->push_back(c);
        atCellStart = false;
        ++pos_;
    }
    // Still inside quotes: the text ran out before the cell was closed.
    if (inQuotes) unclosedQuoteLine_ = quoteLine;
    row.resize(cells);
    return true;
}

std::vector<CsvReader::Row> CsvReader::ReadAll(std::string_view text) {
    std::vector<Row> rows;
    CsvReader reader(text);
    Row row;
    while (reader.ReadRow(row)) rows.push_back(row);
    return rows;
}

}  // namespace engine
