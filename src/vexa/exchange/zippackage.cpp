/*
 * Wraps one libzip archive handle for the life of a package. Reads go straight to the handle,
 * while writes and removals are only queued in it until commit() closes the archive. The bytes
 * given to write() stay in buffers_ that long, because libzip reads them during the close.
 * commit() is the last step: it leaves zip_ null, so no part can be reached through the object
 * afterwards.
 */
#include "vexa/exchange/zippackage.h"

#include <zip.h>

#include "vexa/core/errors.h"
#include "vexa/languages/languages.h"

namespace vexa::exchange {

namespace {
std::string zipError(zip_t* z) {
    return z ? zip_strerror(z) : "";
}
}  // namespace

ZipPackage::ZipPackage(const std::filesystem::path& file, bool create) : file_(file) {
    int error = 0;
    zip_ = zip_open(file.c_str(), create ? (ZIP_CREATE | ZIP_TRUNCATE) : 0, &error);
    if (!zip_) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const std::string reason = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        throw IOError(_I("Unable to read file") + ": " + file.string() + " (" + reason + ")");
    }
}

ZipPackage::~ZipPackage() {
    // After commit(), successful or not, zip_ is null, so the handle is not released twice.
    if (zip_) zip_discard(zip_);
}

bool ZipPackage::has(const std::string& name) const {
    return zip_name_locate(zip_, name.c_str(), 0) >= 0;
}

std::string ZipPackage::read(const std::string& name) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip_, name.c_str(), 0, &st) != 0) throw IOError(_I("Missing part in file") + ": " + name);
    zip_file_t* f = zip_fopen(zip_, name.c_str(), 0);
    if (!f) throw IOError(_I("Unable to read file") + ": " + name + " (" + zipError(zip_) + ")");
    std::string data(static_cast<std::size_t>(st.size), '\0');
    // st.size is the uncompressed size, so one read must fill the buffer; a shorter count is an
    // error, not a truncated part.
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) throw IOError(_I("Unable to read file") + ": " + name);
    return data;
}

void ZipPackage::write(const std::string& name, std::string data, bool store) {
    // A std::list does not move its elements when it grows, so the pointer handed to libzip stays
    // valid over later writes. The last argument 0 leaves the bytes owned by buffers_.
    std::string& kept = buffers_.emplace_back(std::move(data));
    zip_source_t* source = zip_source_buffer(zip_, kept.data(), kept.size(), 0);
    if (!source) throw IOError(zipError(zip_));
    const zip_int64_t index = zip_name_locate(zip_, name.c_str(), 0);
    zip_int64_t at = index;
    if (index >= 0) {
        if (zip_file_replace(zip_, static_cast<zip_uint64_t>(index), source, 0) != 0) {
            // libzip takes over the source only when the call succeeds; after a failure it is
            // still ours to free.
            zip_source_free(source);
            throw IOError(zipError(zip_));
        }
    } else {
        at = zip_file_add(zip_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (at < 0) {
            zip_source_free(source);
            throw IOError(zipError(zip_));
        }
    }
    zip_set_file_compression(zip_, static_cast<zip_uint64_t>(at), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
}

void ZipPackage::remove(const std::string& name) {
    const zip_int64_t index = zip_name_locate(zip_, name.c_str(), 0);
    if (index >= 0) zip_delete(zip_, static_cast<zip_uint64_t>(index));
}

std::vector<std::string> ZipPackage::names() const {
    std::vector<std::string> out;
    const zip_int64_t n = zip_get_num_entries(zip_, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        if (const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0)) out.emplace_back(name);
    }
    return out;
}

void ZipPackage::commit() {
    if (zip_close(zip_) != 0) {
        const std::string reason = zipError(zip_);
        // A failed zip_close leaves the handle open. The reason was copied first because its text
        // belongs to the handle.
        zip_discard(zip_);
        zip_ = nullptr;
        buffers_.clear();
        throw IOError(_I("Unable to write to file") + ": " + file_.string() + " (" + reason + ")");
    }
    zip_ = nullptr;
    buffers_.clear();
}

}  // namespace vexa::exchange
