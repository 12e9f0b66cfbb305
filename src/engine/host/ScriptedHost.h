#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/host/HostActivity.h"

namespace engine {

// A host for tests: every answer is set by the test, every call is recorded, and the
// test decides when the host's callbacks arrive.
class ScriptedHost : public HostActivity {
public:
    struct Call {
        std::string method;
        std::vector<std::string> args;
    };

    void CallVoid(std::string_view method, const std::vector<std::string>& args = {}) override;
    bool CallBool(std::string_view method) override;
    int CallInt(std::string_view method) override;
    int64_t CallLong(std::string_view method) override;
    std::string CallString(std::string_view method) override;

    void SetBool(const std::string& method, bool value) { bools_[method] = value; }
    void SetInt(const std::string& method, int value) { ints_[method] = value; }
    void SetLong(const std::string& method, int64_t value) { longs_[method] = value; }
    void SetString(const std::string& method, std::string value) {
        strings_[method] = std::move(value);
    }
    // Queues a host callback such as ("VideoAdsClosedCallBack", "reward").
    void SendCallback(std::string method, std::string argument) {
        Send(std::move(method), std::move(argument));
    }

    const std::vector<Call>& calls() const { return calls_; }
    int CountCalls(std::string_view method) const;
    void ClearCalls() { calls_.clear(); }

private:
    std::vector<Call> calls_;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, int64_t, std::less<>> longs_;
    std::map<std::string, std::string, std::less<>> strings_;
};

}  // namespace engine
