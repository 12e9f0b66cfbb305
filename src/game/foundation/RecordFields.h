#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "game/foundation/EnumNames.h"
#include "game/foundation/TextValue.h"

namespace game {

// One column a record class can be filled from: its name and how a cell sets it.
template <class T>
struct RecordField {
    std::string name;
    bool isEnum = false;
    // Sets the field from a non-empty cell; false (field untouched) when the cell does
    // not convert to the field's type.
    std::function<bool(T&, std::string_view)> set;
    // The field as a table key; empty for fields that are not integers or enumerations.
    std::function<int(const T&)> key;
};

// The small reflection of a record class: its fields by name, in declaration order.
// A record class lists them once:
//   static const RecordFields<Shop>& Fields() {
//       static const auto fields = RecordFields<Shop>().Field("id", &Shop::id)...;
//       return fields;
//   }
// Supported member types: int, float, bool, std::string, char (a one-byte cell),
// std::vector<char> (every byte of the cell) and enumerations with EnumNames.
template <class T>
class RecordFields {
public:
    template <class M>
    RecordFields& Field(std::string name, M T::*member) {
        RecordField<T> f;
        f.name = std::move(name);
        if constexpr (std::is_same_v<M, int>) {
            f.set = [member](T& r, std::string_view cell) {
                return Assign(r.*member, ParseIntText(cell));
            };
            f.key = [member](const T& r) { return r.*member; };
        } else if constexpr (std::is_same_v<M, float>) {
            f.set = [member](T& r, std::string_view cell) {
                return Assign(r.*member, ParseFloatText(cell));
            };
        } else if constexpr (std::is_same_v<M, bool>) {
            f.set = [member](T& r, std::string_view cell) {
                return Assign(r.*member, ParseBoolText(cell));
            };
        } else if constexpr (std::is_same_v<M, std::string>) {
            f.set = [member](T& r, std::string_view cell) {
                r.*member = std::string(cell);
                return true;
            };
        } else if constexpr (std::is_same_v<M, char>) {
            f.set = [member](T& r, std::string_view cell) {
                if (cell.size() != 1) return false;
                r.*member = cell[0];
                return true;
            };
        } else if constexpr (std::is_same_v<M, std::vector<char>>) {
            f.set = [member](T& r, std::string_view cell) {
                (r.*member).assign(cell.begin(), cell.end());
                return true;
            };
        } else if constexpr (NamedEnum<M>) {
            f.isEnum = true;
            f.set = [member](T& r, std::string_view cell) {
                return Assign(r.*member, ParseEnumText<M>(cell));
            };
            f.key = [member](const T& r) { return static_cast<int>(r.*member); };
        } else {
            static_assert(sizeof(M) == 0, "this member type cannot be read from a table");
        }
        fields_.push_back(std::move(f));
        return *this;
    }

    // The field with that exact name, or nullptr.
    const RecordField<T>* Find(std::string_view name) const {
        for (const auto& f : fields_)
            if (f.name == name) return &f;
        return nullptr;
    }
    const std::vector<RecordField<T>>& all() const { return fields_; }

private:
    template <class V>
    static bool Assign(V& target, const std::optional<V>& value) {
        if (!value) return false;
        target = *value;
        return true;
    }
    std::vector<RecordField<T>> fields_;
};

}  // namespace game
