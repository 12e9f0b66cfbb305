#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ridergen {

// Expands the compact outfit descriptions (content/riders/outfits.json) into pieces in
// the form rider.json writes them: {name: {"folder", "root"?, "parts": [[name, bone,
// mesh, offset, "#colour", rotation, scale], ...]}}. A piece is a list of styles (named
// part lists shared between pieces) painted with the piece's own colours; a part's
// colour "$role" takes the piece's colour of that role. `bones` are the skeleton's bone
// names (a part names its bone without the "Bip001 " prefix when it likes).
// Throws std::runtime_error naming the piece and the problem.
nlohmann::ordered_json ExpandOutfits(const nlohmann::ordered_json& outfits,
                                     const nlohmann::ordered_json& palette,
                                     const std::vector<std::string>& bones);

// The body's optional outfit parts (scarf, cloak halves), each {"name", "bone",
// "parts"} with its parts expanded as above.
nlohmann::ordered_json ExpandBodyExtras(const nlohmann::ordered_json& outfits,
                                        const nlohmann::ordered_json& palette,
                                        const std::vector<std::string>& bones);

}  // namespace ridergen
