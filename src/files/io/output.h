#pragma once
// What a command makes as it reads: the bytes of its output, and notes for standard error (UTF-8,
// without a line end).
#include <functional>
#include <string>
#include <string_view>

namespace kestran::files {

using BytesSink = std::function<void(std::string_view bytes)>;
using NoteSink = std::function<void(const std::string& note)>;

}  // namespace kestran::files
