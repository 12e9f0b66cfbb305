// A write the store acknowledged survives the process being killed at any moment: a child
// process writes as fast as it can and tells the parent about every Set that returned;
// the parent kills it with SIGKILL at a random instant, reopens the store and expects
// every acknowledged write, over and over on the same file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "PrefsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/prefs/SqlitePreferencesStore.h"

using namespace engine;

namespace {

// What the child reports after each Set returned. 8 bytes: a pipe write this small is
// atomic, so a kill never leaves half a record.
struct Ack {
    int32_t kind;  // 0 int key, 1 float key, 2 string key, 3 counter update
    int32_t index;
};

std::string IntKey(int round, int i) {
    return "r" + std::to_string(round) + "_k" + std::to_string(i);
}
std::string FloatKey(int round, int i) {
    return "r" + std::to_string(round) + "_f" + std::to_string(i);
}
std::string StringKey(int round, int i) {
    return "r" + std::to_string(round) + "_s" + std::to_string(i);
}
float FloatValue(int i) {
    return static_cast<float>(i) * 0.25f + 0.125f;
}
std::string StringValue(int i) {
    return "value " + std::to_string(i) + std::string(i % 50, '#');
}

bool WriteAck(int fd, Ack ack) {
    return write(fd, &ack, sizeof ack) == static_cast<ssize_t>(sizeof ack);
}

// The child: no gtest, no return to the caller, only _exit.
[[noreturn]] void ChildWrites(const std::filesystem::path& file, int round, int fd) {
    DefaultLogger().SetEcho(false);
    auto store = SqlitePreferencesStore::Open(file);
    if (!store) _exit(3);
    for (int i = 0; i < 1000000; ++i) {
        store->SetInt(IntKey(round, i), i);
        if (!WriteAck(fd, {0, i})) _exit(4);
        if (i % 3 == 0) {
            store->SetFloat(FloatKey(round, i), FloatValue(i));
            if (!WriteAck(fd, {1, i})) _exit(4);
        }
        if (i % 5 == 0) {
            store->SetString(StringKey(round, i), StringValue(i));
            if (!WriteAck(fd, {2, i})) _exit(4);
        }
        // One key rewritten over and over, switching type now and then.
        if (i % 7 == 6) {
            store->SetString("counter", "s" + std::to_string(i));
        } else {
            store->SetInt("counter", i);
        }
        if (!WriteAck(fd, {3, i})) _exit(4);
    }
    _exit(0);
}

struct RoundResult {
    int ints = -1;  // highest acknowledged index per kind (writes are in order)
    std::vector<int> floats;
    std::vector<int> strings;
    int counter = -1;
};

TEST(SigkillDurability, EveryAcknowledgedWriteSurvivesAKill) {
    prefs_test::TempDir dir;
    const std::filesystem::path file = dir / "prefs.db";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    constexpr int kRounds = 40;
    std::vector<RoundResult> results;
    int totalAcks = 0;

    for (int round = 0; round < kRounds; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // Short delays kill the child while it opens (and, on round 0, creates) the store.
        const int delayUs =
            round % 5 == 0 ? static_cast<int>(rng() % 3000) : static_cast<int>(rng() % 150000);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            ChildWrites(file, round, fds[1]);
        }
        close(fds[1]);

        RoundResult result;
        auto take = [&](const Ack& ack) {
            ++totalAcks;
            switch (ack.kind) {
                case 0:
                    result.ints = ack.index;
                    break;
                case 1:
                    result.floats.push_back(ack.index);
                    break;
                case 2:
                    result.strings.push_back(ack.index);
                    break;
                case 3:
                    result.counter = ack.index;
                    break;
            }
        };
        // Drain the pipe until the kill time so the child never blocks on it.
        const auto killAt = std::chrono::steady_clock::now() + std::chrono::microseconds(delayUs);
        std::vector<char> pending;
        auto drain = [&](int timeoutMs) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0) return false;
            char buf[4096];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) return false;
            pending.insert(pending.end(), buf, buf + n);
            size_t used = 0;
            for (; pending.size() - used >= sizeof(Ack); used += sizeof(Ack)) {
                Ack ack;
                std::memcpy(&ack, pending.data() + used, sizeof ack);
                take(ack);
            }
            pending.erase(pending.begin(), pending.begin() + static_cast<long>(used));
            return true;
        };
        while (std::chrono::steady_clock::now() < killAt) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                killAt - std::chrono::steady_clock::now());
            drain(static_cast<int>(std::max<int64_t>(0, left.count())));
        }
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        while (drain(0)) {
        }
        close(fds[0]);
        EXPECT_TRUE(pending.empty()) << "a partial record in the pipe";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the child ended on its own, status " << status;
        results.push_back(result);

        // Reopen: never moved aside, and every acknowledged write of every round so far.
        // Every other round checks a copy, so the next child starts on exactly what the
        // kill left behind (an unfinished journal) rather than on a file closed cleanly.
        std::filesystem::path checked = file;
        if (round % 2 == 1) {
            const auto copyDir = dir / "check";
            std::filesystem::remove_all(copyDir);
            std::filesystem::create_directories(copyDir);
            for (const char* suffix : {"", "-wal"}) {
                const std::filesystem::path from = file.string() + suffix;
                if (std::filesystem::exists(from)) {
                    std::filesystem::copy_file(from, copyDir / ("prefs.db" + std::string(suffix)));
                }
            }
            checked = copyDir / "prefs.db";
        }
        LogCapture log;
        auto store = SqlitePreferencesStore::Open(checked);
        ASSERT_NE(store, nullptr) << "round " << round;
        ASSERT_TRUE(log.Lines().empty()) << "round " << round << ": " << log.Lines()[0].text;
        ASSERT_TRUE(dir.Matching(".broken-").empty()) << "round " << round;
        for (int r = 0; r <= round; ++r) {
            const RoundResult& got = results[r];
            for (int i = 0; i <= got.ints; ++i) {
                ASSERT_EQ(store->GetInt(IntKey(r, i), -1), i) << "round " << r << " key " << i;
            }
            for (int i : got.floats) {
                ASSERT_EQ(store->GetFloat(FloatKey(r, i), -1.0f), FloatValue(i)) << r << " " << i;
            }
            for (int i : got.strings) {
                ASSERT_EQ(store->GetString(StringKey(r, i), "-"), StringValue(i)) << r << " " << i;
            }
        }
        // The rewritten key holds the last acknowledged value, or the one after it whose
        // acknowledgement the kill cut off.
        if (result.counter >= 0) {
            const int last = result.counter;
            auto holds = [&](int i) {
                return i % 7 == 6 ? store->GetString("counter", "") == "s" + std::to_string(i)
                                  : store->GetInt("counter", -1) == i;
            };
            EXPECT_TRUE(holds(last) || holds(last + 1))
                << "round " << round << " counter acknowledged " << last << " store has int "
                << store->GetInt("counter", -1) << " string " << store->GetString("counter", "");
        }
        store.reset();
        if (checked != file) {
            EXPECT_TRUE(prefs_test::TempDir::Empty(checked.parent_path(), ".broken-"));
        }
    }
    int killedWhileWriting = 0;
    for (const RoundResult& r : results) killedWhileWriting += r.ints >= 0 ? 1 : 0;
    // The delays must actually land in the middle of the writing, not only before it.
    EXPECT_GE(killedWhileWriting, kRounds / 2);
    EXPECT_GT(totalAcks, 0);
    std::printf("sigkill rounds %d, killed while writing %d, acknowledged writes %d\n", kRounds,
                killedWhileWriting, totalAcks);
}

}  // namespace
