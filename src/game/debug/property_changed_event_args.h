#pragma once
// The record handed to listeners of a property-changed notification: which property changed.
#include <string>

struct PropertyChangedEventArgs {
    std::string PropertyName;
};
