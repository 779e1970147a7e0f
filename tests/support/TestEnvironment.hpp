#pragma once
// Paths of the checkout for tests.
#include <filesystem>

inline std::filesystem::path sourceDir() { return TUVEK_SOURCE_DIR; }
