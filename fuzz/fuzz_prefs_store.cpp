// Two properties of the preferences store under arbitrary input:
// 1. Whatever bytes sit where the store file lives (garbage, or a real store with bytes
//    overwritten), Open yields a working store, and that store reopens without being
//    moved aside again.
// 2. A sequence of operations decoded from the input gives the same answers from the SQLite
//    store as from the memory store, including after the SQLite store is closed and reopened.
#include <stdlib.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/MemoryPreferencesStore.h"
#include "engine/prefs/SqlitePreferencesStore.h"

namespace fs = std::filesystem;
using engine::MemoryPreferencesStore;
using engine::SqlitePreferencesStore;

namespace {

// Scratch directory that LLVMFuzzerInitialize creates once per process. Both checks put their
// database files here, and Clean empties it without removing it.
fs::path gDir;
std::string gTemplate;  // the bytes of a real store with a few keys of every type

// Traps instead of throwing or exiting, so the fuzzer records the current input as a crash. The
// flush comes first because a trap skips the normal exit work.
[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz_prefs_store: %s\n", what.c_str());
    std::fflush(stderr);
    __builtin_trap();
}

// Decodes the fuzz data front to back. Running out is not an error: Byte then gives 0 and Bytes a
// shorter or empty string, so every input, even an empty one, decodes to something.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint32_t U32() {
        uint32_t v = 0;
        // The first byte ends up highest: 00 00 01 02 gives 258. Bytes past the end count as 0, so
        // a lone last 01 gives 0x01000000.
        for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
        return v;
    }
    std::string Bytes(size_t n) {
        // Cuts the request to what is left, which keeps pos_ from passing size_. With 10 bytes and
        // pos_ at 8, asking for 5 returns 2.
        n = std::min(n, size_ - std::min(pos_, size_));
        std::string out(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Leftovers of one input, files moved aside included, would change what BrokenCount sees for the
// next. The error_code overloads keep a failed removal from throwing.
void Clean() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(gDir, ec)) fs::remove_all(e.path(), ec);
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int BrokenCount() {
    int n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(gDir, ec)) {
        if (e.path().filename().string().find(".broken-") != std::string::npos) ++n;
    }
    return n;
}

// Any NaN matches any other NaN, whatever its payload. Everything else is compared bit by bit, so
// 0.0 and -0.0 count as different, which == would miss.
bool SameFloat(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void CheckOpensAndStaysOpen(Input& in) {
    const fs::path file = gDir / "prefs.db";
    // Bit 0 picks the patched template over raw bytes, bit 1 also shortens the template, and the
    // upper six bits say by how much.
    const uint8_t mode = in.Byte();
    const size_t length = (static_cast<size_t>(in.Byte()) << 8 | in.Byte()) % 16384;
    std::string image = in.Bytes(length);
    if (mode & 1) {
        // A real store with some bytes overwritten: reaches past SQLite's header checks.
        std::string patched = gTemplate;
        // Each group of three bytes is one patch: two for the offset, high byte first, and one for
        // the new value. 01 02 FF writes FF at offset 258, wrapped to the template's size. One or
        // two bytes left over are ignored.
        for (size_t i = 0; i + 2 < image.size(); i += 3) {
            const size_t at =
                (static_cast<uint8_t>(image[i]) << 8 | static_cast<uint8_t>(image[i + 1])) %
                patched.size();
            patched[at] = image[i + 2];
        }
        // mode >> 2 is 0 to 63, so the result is always shorter than the template and may be
        // empty. Mode 131 has both low bits set and 131 >> 2 = 32, which keeps half.
        if (mode & 2) patched.resize(patched.size() * (mode >> 2) / 64);
        image = std::move(patched);
    }
    WriteFile(file, image);

    {
        // This store lives only to the end of the block, so it is closed before the same file is
        // opened again below.
        auto store = SqlitePreferencesStore::Open(file);
        if (!store) Fail("Open gave null in a writable directory");
        // Whatever it loaded, the store reads what it was just given.
        store->SetInt("probe", 12345);
        if (store->GetInt("probe", 0) != 12345) Fail("probe not read back");
        store->SetString("probe text", "abc");
    }
    // The first open may have moved the bad file aside, so a count of 0 or 1 is fine. The second
    // open must leave that count unchanged.
    const int broken = BrokenCount();
    if (broken > 1) Fail("more than one file moved aside");
    auto store = SqlitePreferencesStore::Open(file);
    if (!store) Fail("reopen gave null");
    if (BrokenCount() != broken) Fail("the store the first open made was moved aside");
    if (store->GetInt("probe", 0) != 12345 || store->GetString("probe text", "") != "abc") {
        Fail("probe lost across reopen");
    }
}

std::string KeyFor(Input& in) {
    // Awkward keys on purpose: empty, a quote, "a" and "A" differing only in case, and one with a
    // NUL inside, which needs its explicit length because a plain literal would end at the NUL.
    static const std::string kKeys[] = {
        "",
        "a",
        "PlayerPrefs_CurrentLevel",
        "PlayerPrefs_ThemeData : 1",
        std::string("n\0l", 3),
        "'",
        "A",
        "PlayerPrefs_CurrencyCoinCount",
    };
    const uint8_t b = in.Byte();
    // The fixed keys get 224 of the 256 byte values, 28 each, so operations often meet on the same
    // key. The rest take 0 to 15 raw bytes from the input: 230 takes 6.
    if (b < 224) return kKeys[b % std::size(kKeys)];
    return in.Bytes(b % 16);
}

void CheckAgreesWithMemory(Input& in) {
    Clean();
    const fs::path file = gDir / "ops.db";
    MemoryPreferencesStore model;
    auto store = SqlitePreferencesStore::Open(file);
    if (!store) Fail("fresh store did not open");
    std::vector<std::string> keys;

    // Reads the key as every type, whichever type was last written, so both stores must also agree
    // on mismatched reads. The unusual defaults make a missing value stand out from a stored one.
    auto compareKey = [&](const std::string& key) {
        if (store->HasKey(key) != model.HasKey(key)) Fail("HasKey differs");
        if (store->GetInt(key, -77) != model.GetInt(key, -77)) Fail("GetInt differs");
        if (!SameFloat(store->GetFloat(key, -7.5f), model.GetFloat(key, -7.5f))) {
            Fail("GetFloat differs");
        }
        if (store->GetString(key, "dflt") != model.GetString(key, "dflt")) {
            Fail("GetString differs");
        }
    };
    auto reopen = [&] {
        // The old store must be closed first; assigning directly would open the file a second time
        // while the first store still held it.
        store.reset();
        store = SqlitePreferencesStore::Open(file);
        if (!store) Fail("reopen gave null");
        // The size check catches surplus keys, which the loop over the written keys would never
        // ask about.
        if (store->size() != model.size()) Fail("reopened store has another number of keys");
        for (const auto& key : keys) compareKey(key);
    };

    for (int ops = 0; ops < 64 && !in.empty(); ++ops) {
        // 0 to 2 write, 7 reopens and 3 to 6 compare. A key is decoded for all of them, so a
        // reopen uses up key bytes too.
        const uint8_t op = in.Byte() % 8;
        const std::string key = KeyFor(in);
        switch (op) {
            case 0: {
                const int v = static_cast<int>(in.U32());
                store->SetInt(key, v);
                model.SetInt(key, v);
                keys.push_back(key);
                break;
            }
            case 1: {
                const uint32_t bits = in.U32();
                float v;
                // Copies raw bits, so NaNs, infinities and denormals are reached as well as
                // ordinary numbers.
                std::memcpy(&v, &bits, sizeof v);
                store->SetFloat(key, v);
                model.SetFloat(key, v);
                keys.push_back(key);
                break;
            }
            case 2: {
                const std::string v = in.Bytes(in.Byte() % 64);
                store->SetString(key, v);
                model.SetString(key, v);
                keys.push_back(key);
                break;
            }
            case 7:
                reopen();
                break;
            default:
                compareKey(key);
                break;
        }
    }
    // Checks the last writes from disk even if the input never asked for a reopen.
    reopen();
    if (store->failedWrites() != 0) Fail("a write failed");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // PD_FUZZ_LOG=1 shows the store's log lines when replaying a crash input.
    engine::DefaultLogger().SetEcho(std::getenv("PD_FUZZ_LOG") != nullptr);
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    // mkdtemp replaces the X characters in place, so the string itself becomes the directory's
    // name.
    std::string pattern = (base / "pd-fuzz-prefs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) Fail("mkdtemp failed");
    gDir = pattern;
    // gDir was constructed before this handler was registered, so it is destroyed after the
    // handler runs. A trap skips the handler and leaves the directory behind.
    std::atexit([] {
        std::error_code e;
        fs::remove_all(gDir, e);
    });
    {
        auto store = SqlitePreferencesStore::Open(gDir / "template.db");
        if (!store) Fail("template store did not open");
        // Writes 120 keys, with strings from 0 to 117 characters long. The block closes the store
        // before its file is read into gTemplate.
        for (int i = 0; i < 40; ++i) {
            store->SetInt("PlayerPrefs_LockedHeadID" + std::to_string(2000 + i), i);
            store->SetFloat("f" + std::to_string(i), static_cast<float>(i) * 1.5f);
            store->SetString("s" + std::to_string(i), std::string(i * 3, 'x'));
        }
    }
    gTemplate = ReadFile(gDir / "template.db");
    if (gTemplate.empty()) Fail("template store is empty");
    Clean();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Clean();
    // Both checks draw from one Input: the first takes its mode, length and image, and what
    // remains drives the operations of the second.
    Input in(data, size);
    CheckOpensAndStaysOpen(in);
    CheckAgreesWithMemory(in);
    return 0;
}
