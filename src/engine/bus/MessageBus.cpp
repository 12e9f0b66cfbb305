/*
 * Keeps one channel of listeners per message name and calls them in the order they were added. The
 * first listener sets the channel's signature, which later listeners, removals and broadcasts must
 * match by address; it is dropped with the last live listener, so the name can then carry other
 * types. Handlers may add, remove, clear or broadcast while a delivery runs: removals then only
 * stamp entries from clock_, and EndDelivery erases them once no delivery walks that channel.
 */
#include "engine/bus/MessageBus.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::string Quoted(std::string_view message) {
    std::string s = "\"";
    s += message;
    s += "\"";
    return s;
}

}  // namespace

ListenerHandle MessageBus::Add(std::string_view message, Listener&& listener) {
    auto it = channels_.find(message);
    // The owning string is built only for a name that has no channel yet; the lookup itself works
    // on the view.
    if (it == channels_.end()) it = channels_.try_emplace(std::string(message)).first;
    Channel& channel = it->second;
    if (channel.live > 0 && channel.signature != listener.signature) {
        Debug::LogError("Messenger: listener of " + std::string(listener.signature->describe()) +
                        " not added to " + Quoted(message) + ", whose listeners take " +
                        std::string(channel.signature->describe()));
        // 0 is no listener: nextHandle_ values go to accepted ones, and RemoveListener refuses 0.
        return 0;
    }
    channel.signature = listener.signature;
    listener.handle = nextHandle_++;
    const ListenerHandle handle = listener.handle;
    channel.listeners.push_back(std::move(listener));
    ++channel.live;
    return handle;
}

void MessageBus::Remove(std::string_view message, const void* owner, const void* methodType,
                        const MethodBytes& method, const MessageSignature* signature) {
    auto it = channels_.find(message);
    // An emptied channel can stay in the map with live at 0 and a null signature, so it must be
    // caught here, before the mismatch message below describes that signature.
    if (it == channels_.end() || it->second.live == 0) {
        Debug::LogError("Messenger: cannot remove a listener from " + Quoted(message) +
                        ", which has no listeners");
        return;
    }
    Channel& channel = it->second;
    if (channel.signature != signature) {
        Debug::LogError("Messenger: listener of " + std::string(signature->describe()) +
                        " not removed from " + Quoted(message) + ", whose listeners take " +
                        std::string(channel.signature->describe()));
        return;
    }
    // Searches from the newest entry, so of several equal registrations the latest is removed and
    // the others stay.
    for (std::size_t i = channel.listeners.size(); i-- > 0;) {
        const Listener& l = channel.listeners[i];
        if (l.removedAt == kLive && l.owner == owner && l.methodType == methodType &&
            l.method == method) {
            RemoveAt(channel, i);
            return;
        }
    }
    // This pair is not registered (already removed, or never added): nothing to undo.
}

bool MessageBus::RemoveListener(ListenerHandle handle) {
    if (handle == 0) return false;
    // A handle does not tell which channel it belongs to, so the channels are searched one after
    // another.
    for (auto& [name, channel] : channels_) {
        for (std::size_t i = 0; i < channel.listeners.size(); ++i) {
            if (channel.listeners[i].handle == handle) {
                // Already removed during a delivery and only waiting to be compacted; a second
                // removal would lower live twice.
                if (channel.listeners[i].removedAt != kLive) return false;
                RemoveAt(channel, i);
                return true;
            }
        }
    }
    return false;
}

// Erasing during a delivery would move the next listener into the index just visited, and the walk
// would skip it. live drops at once in both cases, so counts and signature checks do not wait for
// the compaction.
void MessageBus::RemoveAt(Channel& channel, std::size_t index) {
    if (channel.delivering > 0) {
        // A broadcast of this name is walking the list by index: mark, compact later.
        channel.listeners[index].removedAt = ++clock_;
        channel.hasRemoved = true;
    } else {
        channel.listeners.erase(channel.listeners.begin() + static_cast<std::ptrdiff_t>(index));
    }
    if (--channel.live == 0) channel.signature = nullptr;  // the name is forgotten
}

void MessageBus::Deliver(std::string_view message, const MessageSignature* signature,
                         const void* args) {
    auto it = channels_.find(message);
    if (it == channels_.end() || it->second.live == 0) return;
    Channel& channel = it->second;
    if (channel.signature != signature) {
        Debug::LogError("Messenger: broadcast of " + Quoted(message) + " with " +
                        std::string(signature->describe()) + " ignored, its listeners take " +
                        std::string(channel.signature->describe()));
        return;
    }
    // Removals draw from the same counter, so comparing stamps tells whether an entry was removed
    // before or after this broadcast began.
    const std::uint64_t stamp = ++clock_;
    // Listeners added from now on are appended past `count`; removed ones keep their
    // place until the delivery ends. So indices below `count` are this broadcast's set.
    const std::size_t count = channel.listeners.size();
    // The channel's counter protects its list from erasing, the bus-wide one keeps Clear from
    // destroying the map.
    ++channel.delivering;
    ++delivering_;
    for (std::size_t i = 0; i < count; ++i) {
        Listener& l = channel.listeners[i];
        // With stamp 7, an entry removed at 6 is skipped, while one removed at 8, by a handler of
        // this broadcast, is still called. That needs kLive to compare above the stamps. The
        // arguments are untyped here, so an entry of another signature must not receive them.
        if (l.removedAt < stamp || l.signature != signature) continue;
        if (l.life && !l.life->alive) {
            // Its owner was destroyed without removing it: never call into it.
            if (l.removedAt == kLive) RemoveAt(channel, i);
            continue;
        }
        // The handler may add listeners and so move the vector: call through copies.
        const Thunk thunk = l.thunk;
        void* const target = l.target;
        const MethodBytes method = l.method;
        thunk(target, method, args);
    }
    --delivering_;
    EndDelivery(channel);
}

void MessageBus::EndDelivery(Channel& channel) {
    // A handler that broadcasts the same name starts a second walk over this list; only the
    // outermost one may compact, since the outer walk still relies on its indexes.
    if (--channel.delivering > 0 || !channel.hasRemoved) return;
    std::erase_if(channel.listeners, [](const Listener& l) { return l.removedAt != kLive; });
    channel.hasRemoved = false;
}

int MessageBus::ListenerCount(std::string_view message) const {
    auto it = channels_.find(message);
    // live leaves out entries that are marked removed but not yet erased, which the list's size
    // would include.
    return it == channels_.end() ? 0 : it->second.live;
}

void MessageBus::Clear() {
    for (auto& [name, channel] : channels_) {
        channel.live = 0;
        channel.signature = nullptr;
        // A mark of 0 lies below the stamp of a running delivery, so unlike an ordinary removal it
        // also cancels the calls still due in that delivery.
        if (channel.delivering == 0) {
            channel.listeners.clear();
        } else {
            // Still being walked: stop every remaining delivery and compact afterwards.
            for (Listener& l : channel.listeners) l.removedAt = 0;
            channel.hasRemoved = true;
        }
    }
    // Deliver holds a reference to its channel across the handler calls, so channels may be
    // destroyed only when no delivery is running on the whole bus.
    if (delivering_ == 0) channels_.clear();
}

void MessageBus::LogNoOwner(std::string_view message) {
    Debug::LogError("Messenger: listener of " + Quoted(message) + " has no owner and is ignored");
}

}  // namespace engine
