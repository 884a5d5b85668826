#pragma once

// The program's version record.
namespace res {

constexpr int kVersion[4] = {1, 0, 0, 1};
constexpr const char* kVersionText = "1.0.0.1";
constexpr const char* kProductName = "ORVELIN Application";
constexpr const char* kLanguage = "U.S. English";

}  // namespace res
