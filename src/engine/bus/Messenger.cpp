#include "engine/bus/Messenger.h"

#include "engine/core/Log.h"

namespace Messenger {

engine::MessageBus* CurrentBus() {
    // One line per stretch without a bus, not one per message of every frame.
    constexpr std::string_view kMissingBus = "bus.missing";
    engine::MessageBus* bus = engine::Service<engine::MessageBus>::Get();
    if (bus)
        Debug::RearmOnce(kMissingBus);
    else
        Debug::LogErrorOnce(kMissingBus,
                            "Messenger: no message bus is installed; messages are ignored");
    return bus;
}

}  // namespace Messenger
