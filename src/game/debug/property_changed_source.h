#pragma once
// The common form of an object that tells listeners when one of its properties changed:
// a listener is added and removed through this interface, whatever the object keeps inside.
#include <functional>

#include "engine/core/event.h"
#include "game/debug/property_changed_event_args.h"

class PropertyChangedSource {
public:
    using Handler =
        std::function<void(const PropertyChangedSource& sender, const PropertyChangedEventArgs& args)>;
    using Handle = engine::Event<const PropertyChangedSource&, const PropertyChangedEventArgs&>::Handle;

    virtual ~PropertyChangedSource() = default;
    virtual Handle AddPropertyChanged(Handler handler) = 0;  // keep the handle to remove it again
    virtual bool RemovePropertyChanged(Handle handle) = 0;   // false when it was not registered
};
