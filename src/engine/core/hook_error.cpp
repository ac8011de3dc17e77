/*
 * Composes the full message at construction and keeps the original exception beside its parts.
 */
#include "engine/core/hook_error.h"

namespace engine {

// The base is initialised first, so the message reads the strings before they are moved; cause is
// likewise moved last.
HookError::HookError(std::string objectPath, std::string componentType, std::string hook,
                     std::exception_ptr cause)
    : std::runtime_error(objectPath + ": " + componentType + "." + hook + ": " + MessageOf(cause)),
      m_objectPath(std::move(objectPath)),
      m_componentType(std::move(componentType)),
      m_hook(std::move(hook)),
      m_causeMessage(MessageOf(cause)),
      m_cause(std::move(cause)) {}

std::string HookError::MessageOf(const std::exception_ptr& error) {
    // Rethrowing a null exception_ptr is undefined, so it is answered here.
    if (!error) return "no exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

}  // namespace engine
