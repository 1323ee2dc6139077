#include "vexa/core/fileversion.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>

namespace vexa {

namespace {

// Resource texts are UTF-16 little-endian.
std::string utf16le(std::string_view ascii) {
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in;
    in.exceptions(std::ios::badbit);
    in.open(path, std::ios::binary);
    if (!in) return {};
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::string getFileVersion(const std::filesystem::path& path) {
    std::string bytes;
    try {
        bytes = readAll(path);
    } catch (const std::exception&) {
        // A directory or an unreadable file has no version either.
        return {};
    }

    // A version resource opens with the key "VS_VERSION_INFO"; its string
    // table follows with keys and values separated by zero padding, so
    // dropping every zero byte puts each value right after its key.
    std::size_t start = bytes.find(utf16le("VS_VERSION_INFO"));
    if (start == std::string::npos) return {};
    std::string text;
    text.reserve(bytes.size() - start);
    std::copy_if(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end(), std::back_inserter(text),
                 [](char c) { return c != '\0'; });

    const std::string_view key = "FileVersion";
    std::size_t at = text.find(key);
    if (at == std::string::npos) return {};
    std::string version;
    for (std::size_t i = at + key.size(); i < text.size(); ++i) {
        char c = text[i];
        if ((c >= '0' && c <= '9') || c == '.')
            version += c;
        else
            break;
    }
    return version;
}

}  // namespace vexa
