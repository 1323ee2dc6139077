// A zip package (an Office Open XML or OpenDocument file) changed in place:
// parts are read, replaced, added or removed, and on commit libzip writes
// the archive anew, copying every untouched part as it stands (no
// recompression). Without a commit the file on disk is left unchanged.
#pragma once

#include <filesystem>
#include <list>
#include <string>
#include <vector>

struct zip;

namespace vexa::exchange {

class ZipPackage {
public:
    // Opens an existing package; `create` makes a new empty one instead
    // (replacing any file of that name). IOError when it cannot be opened or
    // is no zip archive.
    explicit ZipPackage(const std::filesystem::path& file, bool create = false);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    bool has(const std::string& name) const;
    // The part's bytes; IOError when there is no such part.
    std::string read(const std::string& name) const;
    // Replaces the part or adds it at the end; `store` keeps it uncompressed
    // (the OpenDocument "mimetype" part).
    void write(const std::string& name, std::string data, bool store = false);
    void remove(const std::string& name);
    std::vector<std::string> names() const;
    // Writes the changed archive; IOError when that fails.
    void commit();

private:
    std::filesystem::path file_;
    zip* zip_ = nullptr;
    std::list<std::string> buffers_;  // data of written parts, alive until commit
};

}  // namespace vexa::exchange
