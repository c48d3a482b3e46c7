#include "platform/core/fatal_error.h"

namespace platform {
namespace {
const char* current_module = kMainModule;
}

FatalError::FatalError(const std::string& message, int dos_error)
    : std::runtime_error(message), message_(message), module_(ModuleScope::Current()), dos_error_(dos_error) {}

ModuleScope::ModuleScope(const char* name) : previous_(current_module) { current_module = name; }
ModuleScope::~ModuleScope() { current_module = previous_; }
const char* ModuleScope::Current() { return current_module; }

}  // namespace platform
