// What the fuzz targets share: a private scratch directory (the program
// directory points into it, so log lines and files the readers write stay
// out of the source tree) and writing an input to a file for the readers
// that take a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "vexa/core/paths.h"

namespace fuzzsupport {

// The scratch directory, made once per process.
inline const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessivo-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        std::filesystem::path base(pattern);
        std::filesystem::create_directories(base / "program" / "xml");
        std::filesystem::create_directories(base / "user-data" / "xml");
        std::filesystem::create_directories(base / "log");
        vexa::setProgramDirectory(base / "program");
        // libFuzzer ends a bounded run with exit(); a crash leaves the directory.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratch(), ignored);
        });
        return base;
    }();
    return dir;
}

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Replaces the file `name` in the scratch directory by `content`.
inline std::filesystem::path writeScratchFile(const std::string& name, std::string_view content) {
    const std::filesystem::path path = scratch() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) std::abort();
    return path;
}

}  // namespace fuzzsupport
