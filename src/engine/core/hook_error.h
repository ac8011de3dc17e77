#pragma once
// A failure that escaped a component hook, named with where it happened: the object's path,
// the component's type and the hook, then the original message. The world wraps an exception
// once, as it leaves the frame, after the innermost hook it came out of, so a fault inside
// nested hooks names the one that failed.
#include <exception>
#include <stdexcept>
#include <string>

namespace engine {

class HookError : public std::runtime_error {
public:
    // what() reads "<objectPath>: <componentType>.<hook>: <message of cause>".
    HookError(std::string objectPath, std::string componentType, std::string hook, std::exception_ptr cause);

    const std::string& ObjectPath() const { return m_objectPath; }
    const std::string& ComponentType() const { return m_componentType; }
    const std::string& Hook() const { return m_hook; }
    const std::string& CauseMessage() const { return m_causeMessage; }
    const std::exception_ptr& Cause() const { return m_cause; }  // the exception the hook threw

    static std::string MessageOf(const std::exception_ptr& error);  // what() of any exception

private:
    std::string m_objectPath;
    std::string m_componentType;
    std::string m_hook;
    std::string m_causeMessage;
    std::exception_ptr m_cause;
};

}  // namespace engine
