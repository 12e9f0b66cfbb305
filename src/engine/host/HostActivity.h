#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The host the game runs inside (on a phone, the Android activity): ads, analytics,
// store rating, notifications and device facts, reached by method name. Replies flow
// back as messages (a method name on the game's bridge object and one string), which
// the host queues and the app delivers on the main thread.
class HostActivity {
public:
    virtual ~HostActivity() = default;

    virtual void CallVoid(std::string_view method, const std::vector<std::string>& args = {}) = 0;
    virtual bool CallBool(std::string_view method) = 0;
    virtual int CallInt(std::string_view method) = 0;
    virtual int64_t CallLong(std::string_view method) = 0;
    virtual std::string CallString(std::string_view method) = 0;

    // Advances the host's own clocks (an ad countdown, say), in real seconds.
    virtual void Update(float /*unscaledSeconds*/) {}

    struct Message {
        std::string method;
        std::string argument;
    };
    // Hands over the messages queued since the last call.
    void TakeMessages(std::vector<Message>& out) {
        out.insert(out.end(), queued_.begin(), queued_.end());
        queued_.clear();
    }

protected:
    void Send(std::string method, std::string argument) {
        queued_.push_back({std::move(method), std::move(argument)});
    }

private:
    std::vector<Message> queued_;
};

}  // namespace engine
