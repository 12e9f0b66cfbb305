#include "engine/bus/Messenger.h"

#include "engine/core/Log.h"

namespace Messenger {

engine::MessageBus* CurrentBus() {
    // One line per stretch without a bus, not one per message of every frame.
    static bool reported = false;
    engine::MessageBus* bus = engine::Service<engine::MessageBus>::Get();
    if (bus) {
        reported = false;
    } else if (!reported) {
        reported = true;
        Debug::LogError("Messenger: no message bus is installed; messages are ignored");
    }
    return bus;
}

}  // namespace Messenger
