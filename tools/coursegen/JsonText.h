#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace coursegen {

// Writes content JSON the way a person would lay it out: short values (vectors, small
// field sets, one shape) on one line, longer ones opened up one entry per line, so a
// reviewer can read a generated piece and a diff shows which object changed.
std::string ToText(const nlohmann::ordered_json& value);

// Rounds every number in place to four decimals, so the files do not depend on the
// last bits of a float and a regeneration reproduces them byte for byte.
void RoundNumbers(nlohmann::ordered_json& value);

}  // namespace coursegen
