#pragma once
// Base of every panel and pop-up: a screen is shown exactly while its object is active.
// Screens that prepare their contents override Open / Close and call these defaults
// at the point their own sequence needs.
#include "engine/core/component.h"

class ContentBase : public engine::Component {
public:
    virtual void Open();   // activates this screen's object
    virtual void Close();  // deactivates this screen's object
    bool IsOpen() const;   // the object is active in itself
};
