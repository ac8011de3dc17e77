/*
 * Detaches std::cerr's buffer for an object's lifetime unless the environment asks for messages.
 */
#include "quiet_errors.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "engine/core/hook_error.h"

namespace {

bool IsVerbose() {
    // Read once, so constructor and destructor agree on whether a buffer was saved.
    static const bool verbose = [] {
        const char* value = std::getenv("SNOWROLL_FUZZ_VERBOSE");
        return value && std::strcmp(value, "0") != 0 && *value != '\0';
    }();
    return verbose;
}

}  // namespace

QuietErrors::QuietErrors() {
    // Without a buffer the stream goes bad, so writes are dropped.
    if (!IsVerbose()) m_saved = std::cerr.rdbuf(nullptr);
}

QuietErrors::~QuietErrors() {
    if (!IsVerbose()) {
        std::cerr.rdbuf(m_saved);
        std::cerr.clear();
    }
}

void QuietErrors::ShowRejection(const std::exception_ptr& error) {
    if (IsVerbose()) std::cerr << "rejected: " << engine::HookError::MessageOf(error) << "\n";
}
