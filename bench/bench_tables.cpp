// Loading every data table the game ships, from a cold DataManager each time: the cost
// a fresh start pays on the first look-ups (file reads included). Also the reading
// alone, from text already in memory, so the two can be compared.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/content/ResourceService.h"
#include "engine/core/Core.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/DataReader.h"

using namespace game;

namespace {

struct QuietTables {
    engine::Logger quiet;
    engine::ScopedService<engine::Logger> installedLog{&quiet};
    engine::ResourceService resources{PD_CONTENT_DIR};
    engine::ScopedService<engine::ResourceService> installed{&resources};
    QuietTables() { quiet.SetEcho(false); }
};

// Touches every table, as the managers do at start-up; returns the rows seen.
size_t LoadEveryTable() {
    size_t rows = DataManager::GetHelmetKeyList().size() + DataManager::GetClothesKeyList().size() +
                  DataManager::GetSkateKeyList().size();
    for (int type = 0; type < 3; ++type) rows += DataManager::GetUpgrade(type) != nullptr;
    for (int id = 1; id <= 3; ++id) rows += DataManager::GetShop(id) != nullptr;
    rows += static_cast<size_t>(DataManager::GetRobotSpeedMaxLevel());
    for (int type = 0; type < 8; ++type) rows += DataManager::GetDailyMission(type) != nullptr;
    rows += DataManager::GetContentItemPath(101).size();
    return rows;
}

void BM_LoadEveryTable(benchmark::State& state) {
    QuietTables tables;
    for (auto _ : state) {
        DataManager::Reset();
        benchmark::DoNotOptimize(LoadEveryTable());
    }
    DataManager::Reset();
}
BENCHMARK(BM_LoadEveryTable)->Unit(benchmark::kMicrosecond);

void BM_ReadOutfitTextsFromMemory(benchmark::State& state) {
    QuietTables tables;
    const std::string helmets = *DataReader::GetBytes("DataTable/Skin/Helmet");
    const std::string clothes = *DataReader::GetBytes("DataTable/Skin/Clothes");
    const std::string skates = *DataReader::GetBytes("DataTable/Skin/Skate");
    for (auto _ : state) {
        benchmark::DoNotOptimize(DataReader::ReadRecords<Helmet>(helmets, "Skin/Helmet"));
        benchmark::DoNotOptimize(DataReader::ReadRecords<Clothes>(clothes, "Skin/Clothes"));
        benchmark::DoNotOptimize(DataReader::ReadRecords<Skate>(skates, "Skin/Skate"));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(helmets.size() + clothes.size() + skates.size()));
}
BENCHMARK(BM_ReadOutfitTextsFromMemory)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
