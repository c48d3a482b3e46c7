#pragma once
// JSON documents on standard output: one per run, written with nlohmann/json.
// Long lists are written element by element so that memory stays flat.
#include <nlohmann/json.hpp>

#include <string>

namespace app::cli {

// The value as compact JSON text. Text that is no UTF-8 (a host file name)
// is written with replacement characters, and DEL, which JSON lets through,
// escaped like the other control codes.
std::string JsonText(const nlohmann::ordered_json& value);

}  // namespace app::cli
