// The readers under test take file paths: each input is written to one file of a private folder first.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Writes the input as the file `name` of a folder that lives as long as the process; returns its path.
QString writeInput(const char* name, const uint8_t* data, size_t size);

} // namespace fuzz
