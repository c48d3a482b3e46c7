#pragma once
// How a failure reads to the program: the message of its fatal error for
// each DOS extended error number, and the FatalError that carries both.
// (What the host's faults are in DOS's terms: platform/files/host_faults.h.)
#include <string>

#include "platform/host/dos_error_codes.h"
#include "platform/host/host.h"

namespace platform {

// The fatal message for a DOS extended error number (32 is the sharing
// violation, "Permission denied").
const char* MessageForDosError(int dos_error);

// Throw the FatalError with the message, carrying the DOS error. (The file
// services keep the last one: FileServices::LastDosError.)
[[noreturn]] void FailWithDosError(int dos_error);
[[noreturn]] void FailWithFault(host::Fault fault, Missing missing);
// A failure that has a message of its own ("Bad record number", "Bad file
// number"): the DOS error recorded beside it is `dos_error`.
[[noreturn]] void FailWithMessage(const char* message, int dos_error);
[[noreturn]] void FailWithMessage(const std::string& message, int dos_error);

}  // namespace platform
