/*
 * Builds the failure with the main module named until LeaveModule replaces it.
 */
#include "platform/core/fatal_error.h"

namespace platform {

FatalError::FatalError(const std::string& message, int dos_error)
    : std::runtime_error(message), message_(message), module_(kMainModule), dos_error_(dos_error) {}

}  // namespace platform
