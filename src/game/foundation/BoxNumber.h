#pragma once
#include <string>
#include <vector>

namespace game {

// The draw behind a box reward written "a" or "a-b": a single number as written, a
// range from a (included) up to b (excluded). The text is split on the first draw
// and kept, so a record parses its cell once.
class BoxNumber {
public:
    // `table` and `id` only name the row in the warning about a bad cell.
    int Draw(const std::string& number, const std::vector<char>& sep, const char* table, int id);

private:
    bool isInit_ = false;
    bool single_ = true;
    int low_ = 0;
    int high_ = 0;
};

}  // namespace game
