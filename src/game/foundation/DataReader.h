#pragma once
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/CsvReader.h"
#include "engine/core/Log.h"
#include "game/foundation/DataTable.h"
#include "game/foundation/RecordFields.h"
#include "game/foundation/TypeName.h"

namespace game {

// Turns the CSV text assets under "DataTable/" into records. A record class T lists its
// fields with `static const RecordFields<T>& Fields()`.
//
// Table layout: the first cell of every meaningful row is a marker. The header row is
// the first row whose marker contains '*'; everything before it (titles, design notes)
// is ignored. After it only rows whose marker contains '*' are data. The other header
// cells name the fields; a column that names no field (a designer's comment) is
// ignored in every row.
class DataReader {
public:
    static constexpr const char* kFolder = "DataTable/";

    // The records of "DataTable/" + fileName in file order; nothing (and the warning
    // "load data file error = " + fileName) when the text asset does not exist.
    template <class T>
    static std::optional<std::vector<T>> LoadImportData(std::string_view fileName);

    // The records keyed by their integer field `keyName`, in file order. Nothing when the
    // file does not exist; an empty table when T has no such integer field. A record
    // whose key is already present is left out (the first one stays) and four lines are
    // logged: key field and key name, record class, record index and, as an error, the key.
    template <class T>
    static std::optional<DataTable<T>> LoadTable(std::string_view fileName,
                                                 std::string_view keyName);

    // Like LoadTable, but every record is kept: the records of each key, in file order.
    template <class T>
    static std::optional<DataTable<std::vector<T>>> LoadTableList(std::string_view fileName,
                                                                  std::string_view keyName);

    // The record under `key`, or nullptr (also for a missing table).
    template <class T>
    static T* GetTableRow(DataTable<T>* dict, int key) {
        return dict ? dict->Find(key) : nullptr;
    }
    // The records under `key`, or nullptr (also for a missing table).
    template <class T>
    static std::vector<T>* GetTableList(DataTable<std::vector<T>>* dict, int key) {
        return dict ? dict->Find(key) : nullptr;
    }

    // The bytes of a text asset by resource path, or nothing when it does not exist.
    static std::optional<std::string> GetBytes(std::string_view resourcePath);

    // The records of a table text (the reading step of LoadImportData); `fileName`
    // only names the table in log lines.
    template <class T>
    static std::vector<T> ReadRecords(std::string_view text, std::string_view fileName);

private:
    static void WarnBadCell(std::string_view fieldName, std::string_view cell, bool isEnum,
                            std::string_view firstCell);
    static void WarnNoHeader(std::string_view fileName);
    static void WarnUnclosedQuote(std::string_view fileName, size_t line);
    static void WarnNoKeyField(std::string_view fileName, std::string_view keyName);
    static void LogDuplicateKey(std::string_view fieldName, std::string_view keyName,
                                std::string_view className, size_t index, int key);
    static bool IsMarked(const std::string& markerCell);
};

template <class T>
std::vector<T> DataReader::ReadRecords(std::string_view text, std::string_view fileName) {
    std::vector<T> records;
    const RecordFields<T>& fields = T::Fields();
    std::vector<const RecordField<T>*> columns;
    bool haveHeader = false;

    engine::CsvReader reader(text);
    engine::CsvReader::Row row;
    while (reader.ReadRow(row)) {
        if (row.empty() || !IsMarked(row[0])) continue;
        if (!haveHeader) {
            haveHeader = true;
            columns.reserve(row.size() - 1);
            for (size_t i = 1; i < row.size(); ++i) columns.push_back(fields.Find(row[i]));
            continue;
        }
        T record{};
        const size_t cells = std::min(row.size() - 1, columns.size());
        for (size_t i = 0; i < cells; ++i) {
            const RecordField<T>* field = columns[i];
            const std::string& cell = row[i + 1];
            if (!field || cell.empty()) continue;
            if (!field->set(record, cell))
                WarnBadCell(field->name, cell, field->isEnum, row.size() > 1 ? row[1] : "");
        }
        records.push_back(std::move(record));
    }
    // The dialect lets such a cell run to the end of the text; say so, or the rows it
    // swallowed would vanish without a word.
    if (auto line = reader.UnclosedQuoteLine()) WarnUnclosedQuote(fileName, *line);
    if (!haveHeader) WarnNoHeader(fileName);
    return records;
}

template <class T>
std::optional<std::vector<T>> DataReader::LoadImportData(std::string_view fileName) {
    std::optional<std::string> text = GetBytes(std::string(kFolder) + std::string(fileName));
    if (!text) {
        Debug::LogWarning("load data file error = " + std::string(fileName));
        return std::nullopt;
    }
    return ReadRecords<T>(*text, fileName);
}

template <class T>
std::optional<DataTable<T>> DataReader::LoadTable(std::string_view fileName,
                                                  std::string_view keyName) {
    std::optional<std::vector<T>> list = LoadImportData<T>(fileName);
    if (!list) return std::nullopt;
    DataTable<T> table;
    const RecordField<T>* keyField = T::Fields().Find(keyName);
    if (!keyField || !keyField->key) {
        WarnNoKeyField(fileName, keyName);
        return table;
    }
    table.Reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        const int key = keyField->key((*list)[i]);
        if (table.ContainsKey(key)) {
            LogDuplicateKey(keyField->name, keyName, ReadableTypeName(typeid(T)), i, key);
            continue;
        }
        table.Add(key, std::move((*list)[i]));
    }
    return table;
}

template <class T>
std::optional<DataTable<std::vector<T>>> DataReader::LoadTableList(std::string_view fileName,
                                                                   std::string_view keyName) {
    std::optional<std::vector<T>> list = LoadImportData<T>(fileName);
    if (!list) return std::nullopt;
    DataTable<std::vector<T>> table;
    const RecordField<T>* keyField = T::Fields().Find(keyName);
    if (!keyField || !keyField->key) {
        WarnNoKeyField(fileName, keyName);
        return table;
    }
    for (T& record : *list) {
        const int key = keyField->key(record);
        if (std::vector<T>* rows = table.Find(key))
            rows->push_back(std::move(record));
        else
            table.Add(key, std::vector<T>{std::move(record)});
    }
    return table;
}

}  // namespace game
