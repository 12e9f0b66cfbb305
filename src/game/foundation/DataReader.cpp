/*
 * Supplies the parts of table reading that do not depend on the record type: fetching a table's
 * text, recognising the header marker and wording the log lines for bad tables.
 */
#include "game/foundation/DataReader.h"

#include "engine/content/Resources.h"

namespace game {

std::optional<std::string> DataReader::GetBytes(std::string_view resourcePath) {
    return Resources::LoadText(resourcePath);
}

// The asterisk may stand anywhere in the cell, so "*" and "id*" both count; an empty cell does
// not.
bool DataReader::IsMarked(const std::string& markerCell) {
    return markerCell.find('*') != std::string::npos;
}

void DataReader::WarnBadCell(std::string_view fieldName, std::string_view cell, bool isEnum,
                             std::string_view firstCell) {
    std::string line =
        " fieldinfo=" + std::string(fieldName) + " fieldinfoValue=" + std::string(cell);
    // The row's first cell is added to help find the row; for enum cells it is left out.
    if (!isEnum) line += "  ID " + std::string(firstCell);
    Debug::LogWarning(line);
}

void DataReader::WarnNoHeader(std::string_view fileName) {
    Debug::LogWarning(std::string(kFolder) + std::string(fileName) +
                      " has no header row (no marker with '*')");
}

void DataReader::WarnUnclosedQuote(std::string_view fileName, size_t line) {
    Debug::LogWarning(std::string(kFolder) + std::string(fileName) + ": the quote opened on line " +
                      std::to_string(line) +
                      " is never closed; its cell runs to the end of the table");
}

void DataReader::WarnNoKeyField(std::string_view fileName, std::string_view keyName) {
    Debug::LogWarning(std::string(kFolder) + std::string(fileName) +
                      ": the record has no integer key field \"" + std::string(keyName) + "\"");
}

void DataReader::LogDuplicateKey(std::string_view fieldName, std::string_view keyName,
                                 std::string_view className, size_t index, int key) {
    // Writes four separate entries, and just the last, the bare key, is an error. With a log
    // filtered to errors, the field and class it belongs to are not visible.
    Debug::Log(std::string(fieldName) + " " + std::string(keyName));
    Debug::Log(className);
    Debug::Log(std::to_string(index));
    Debug::LogError(std::to_string(key));
}

}  // namespace game
