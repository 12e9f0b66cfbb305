/*
 * Turns a JSON value into laid-out text in two passes: numbers are rounded first, then the tree is
 * walked recursively. At each node the walk renders the whole value on one line and keeps that
 * text if it fits; otherwise it opens the value one entry per line and puts the same question to
 * each child. Keys keep their insertion order, since ordered_json does.
 */
#include "JsonText.h"

#include <cmath>

namespace coursegen {

using json = nlohmann::ordered_json;

namespace {

constexpr size_t kLineWidth = 96;

std::string OneLine(const json& v) {
    if (v.is_object()) {
        std::string out = "{";
        bool first = true;
        for (auto& [key, item] : v.items()) {
            out += first ? "" : ", ";
            // Building a json string from the key gets it quoted and escaped.
            out += json(key).dump() + ": " + OneLine(item);
            first = false;
        }
        return out + "}";
    }
    if (v.is_array()) {
        std::string out = "[";
        for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + OneLine(v[i]);
        return out + "]";
    }
    return v.dump();
}

bool AllScalars(const json& v) {
    for (const json& item : v)
        if (item.is_structured()) return false;
    return true;
}

void Write(const json& v, int indent, std::string& out) {
    // The width test counts the indent but not the key before the value or the comma after it.
    std::string line = OneLine(v);
    // Arrays of plain numbers (collider vertices) stay on one line however long.
    if (line.size() + static_cast<size_t>(indent) <= kLineWidth || !v.is_structured() ||
        (v.is_array() && AllScalars(v))) {
        out += line;
        return;
    }
    std::string pad(static_cast<size_t>(indent + 2), ' ');
    if (v.is_object()) {
        out += "{\n";
        size_t i = 0;
        for (auto& [key, item] : v.items()) {
            out += pad + json(key).dump() + ": ";
            Write(item, indent + 2, out);
            out += ++i < v.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<size_t>(indent), ' ') + "}";
        return;
    }
    out += "[\n";
    for (size_t i = 0; i < v.size(); ++i) {
        out += pad;
        Write(v[i], indent + 2, out);
        out += i + 1 < v.size() ? ",\n" : "\n";
    }
    out += std::string(static_cast<size_t>(indent), ' ') + "]";
}

}  // namespace

std::string ToText(const json& value) {
    // Rounding works on a copy and comes before Write, so widths are measured on the digits that
    // get written.
    json rounded = value;
    RoundNumbers(rounded);
    std::string out;
    Write(rounded, 0, out);
    return out + "\n";
}

void RoundNumbers(json& value) {
    if (value.is_structured()) {
        for (json& item : value) RoundNumbers(item);
        return;
    }
    if (!value.is_number_float()) return;
    double r = std::round(value.get<double>() * 10000.0) / 10000.0;
    if (r == 0) r = 0;  // no "-0.0"
    // A whole value becomes an integer, so 3.00001 is written as 3, not 3.0. The bound keeps the
    // cast within long long.
    if (r == std::floor(r) && std::fabs(r) < 1e9)
        value = static_cast<long long>(r);
    else
        value = r;
}

}  // namespace coursegen
