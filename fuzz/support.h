#pragma once

// What the fuzz targets share: a private directory for the readers that take paths, the shipped
// bar table, the example inputs, and the way a broken invariant is reported.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/window_inputs.h"

namespace fuzzing {

// A directory of this process alone (several fuzzing jobs may run side by side), created on
// first use under $TMPDIR. libFuzzer ends the process without exit handlers, so whoever runs the
// target clears it (scripts/fuzz.sh points TMPDIR at build-fuzz/tmp and empties it).
const std::filesystem::path& privateDir();

// Writes the bytes to privateDir()/name, replacing what was there, and returns the path.
std::filesystem::path writeInput(const std::string& name, const std::uint8_t* data, std::size_t size);

// data/rebar_data.dat of the source tree, as the program holds it.
const std::vector<std::string>& barTable();
// The same, shared as calculate takes it.
const std::shared_ptr<const std::vector<std::string>>& sharedBarTable();

// The window's defaults, then every examples/*.twall in name order.
const std::vector<WindowInputs>& baseInputs();

// A property that must hold whatever the input: prints what broke and aborts, so libFuzzer
// keeps the input as a crash.
[[noreturn]] void finding(const std::string& what);

} // namespace fuzzing
