/*
 * Prints a label by filling a gLabels template, having an external program render it to PDF and
 * passing that to CUPS. printDymo runs the whole path and stops at the first step that fails,
 * checking the renderer, server, printer, template and field before it writes anything to disk.
 * templateFields and fillTemplate share one parser and one field scanner, so a field that is found
 * can also be filled. The intermediate files live in a temporary directory that disappears when
 * printDymo returns, whatever the result.
 */
#include "stdapp/etiket/labelprinter.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "vexa/core/logger.h"
#include "vexa/core/platform.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"

// Handed to posix_spawnp so that the renderer inherits this process's environment, including
// variables such as HOME and PATH.
extern char** environ;

namespace fs = std::filesystem;

namespace stdapp::etiket {

namespace {

// A bare program name: both onPath and posix_spawnp search PATH for it.
const char* const kRenderer = "glabels-3-batch";
// How long rendering one label may take before it is given up.
constexpr auto kRenderTimeout = std::chrono::seconds(60);

void showError(const std::string& message) { vexa::gui::errormessage(message, _I("Error")); }

// Every "${name}" in `text`, in order.
template <class F>
void forEachField(const std::string& text, F&& f) {
    // The callback gets the start of the field, the position just past its brace, and the name. In
    // "a${X}b" that is 1, 5 and "X", and the search resumes at 5. An opening without a closing
    // brace ends the scan, so the remainder counts as ordinary text.
    std::size_t pos = 0;
    while ((pos = text.find("${", pos)) != std::string::npos) {
        std::size_t end = text.find('}', pos + 2);
        if (end == std::string::npos) break;
        f(pos, end + 1, text.substr(pos + 2, end - pos - 2));
        pos = end + 1;
    }
}

// The text nodes inside the template's text objects.
std::vector<pugi::xml_node> textNodes(const pugi::xml_document& doc) {
    // The nodes are gathered into a vector first, so a caller can insert and remove nodes while
    // walking the result. Matching on local-name() finds the objects whatever namespace prefix the
    // template uses.
    std::vector<pugi::xml_node> nodes;
    for (auto object : doc.select_nodes("//*[local-name()='Object-text']")) {
        for (auto text : object.node().select_nodes(".//text()")) nodes.push_back(text.node());
    }
    return nodes;
}

void parseTemplate(pugi::xml_document& doc, const std::string& xml) {
    // parse_ws_pcdata_single keeps a whitespace-only text when it is the sole child of its
    // element, such as a span holding one space, but drops the indentation between elements.
    // Without it such a space would vanish from the printed label.
    auto result = doc.load_string(xml.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result) throw std::runtime_error(result.description());
    auto root = doc.document_element();
    if (std::string(root.name()) != "Glabels-document") throw std::runtime_error("not a gLabels document");
}

// The file's contents, unpacked when it is gzip-compressed (as gLabels
// saves by default). None when it cannot be read.
std::optional<std::string> readMaybeCompressed(const fs::path& path) {
    // gzopen also reads files that are not compressed and passes their bytes through unchanged, so
    // one path serves both forms.
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string out;
    char buffer[1 << 14];
    int n;
    while ((n = gzread(f, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
    // gzread gives 0 at the end of the data and a negative number on an error. Only the first
    // counts as success, so a partly read template is not used.
    bool ok = n == 0;
    gzclose(f);
    if (!ok) return std::nullopt;
    return out;
}

bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    // Without PATH the usual system directories are tried. Empty entries, which a shell would take
    // as the current directory, are skipped.
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        if (::access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// A directory under the temporary directory, removed with its contents.
class TempDir {
public:
    TempDir() {
        std::string pattern = (vexa::tempDirectory() / "tessivo-label-XXXXXX").string();
        // mkdtemp replaces the X characters in the string's own buffer, so `pattern` holds the
        // real name afterwards. On failure `path_` stays empty, which callers must check before
        // using it.
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    // Not copyable, because two owners would both delete the same directory.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Runs the renderer on `input`, writing `output`; its messages go to `log`.
// False when it cannot be started, fails, or takes too long.
bool render(const fs::path& input, const fs::path& output, const fs::path& log) {
    // `argv` holds pointers into these strings, so `args` must stay alive and unchanged until the
    // process has been started. The list ends with a null pointer, as posix_spawnp requires.
    std::vector<std::string> args = {kRenderer, "-o", output.string(), input.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Actions run in the order they were added: standard output must already point to the log when
    // standard error is duplicated from it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, kRenderer, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, hence strerror on `rc` and not on errno.
    if (rc != 0) {
        vexa::debug("printDymo(): cannot start", kRenderer, std::strerror(rc));
        return false;
    }
    auto deadline = std::chrono::steady_clock::now() + kRenderTimeout;
    int status = 0;
    for (;;) {
        // WNOHANG makes waitpid return 0 while the renderer is still running, so the loop can
        // watch the deadline, sleeping 20 ms between looks. After a kill, a blocking wait collects
        // the process so that no zombie remains.
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        if (r < 0 && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            vexa::debug("printDymo(): rendering took too long, stopped");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::error_code ec;
    // Exit code 0 is not enough: the PDF must exist and hold data. On an error file_size returns
    // the largest possible value, which passes the "> 0" test, so `ec` is checked after it.
    bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::file_size(output, ec) > 0 && !ec;
    if (!ok) {
        std::ifstream in(log);
        std::string messages((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        vexa::debug("printDymo(): rendering failed", input.string(), messages);
    }
    return ok;
}

// Lets a unique_ptr close the connection on each early return of printDymo; a unique_ptr doesn't
// call its deleter for a null pointer.
struct HttpCloser {
    void operator()(http_t* h) const { httpClose(h); }
};
struct DestFreer {
    void operator()(cups_dest_t* d) const { cupsFreeDests(1, d); }
};

}  // namespace

LabelSettings labelSettingsFrom(const std::map<std::string, std::string>& settings) {
    auto value = [&](const char* name) {
        auto it = settings.find(name);
        return it == settings.end() ? std::string() : it->second;
    };
    // The values are assigned by position, so this order must match the declaration order of
    // LabelSettings.
    return {value("dymo_filenaam"), value("dymo_printernaam"), value("dymo_field1")};
}

std::vector<std::string> templateFields(const std::string& xml) {
    pugi::xml_document doc;
    // Throws when the XML is malformed or has another root element; printDymo turns that into a
    // file error.
    parseTemplate(doc, xml);
    std::vector<std::string> fields;
    for (auto node : textNodes(doc)) {
        forEachField(node.value(), [&](std::size_t, std::size_t, const std::string& name) {
            // A linear search keeps the order of first use, which a set would lose. A template
            // using A, B and A again gives A, B.
            if (std::find(fields.begin(), fields.end(), name) == fields.end()) fields.push_back(name);
        });
    }
    return fields;
}

std::string fillTemplate(const std::string& xml, const std::string& field, const std::string& text) {
    pugi::xml_document doc;
    parseTemplate(doc, xml);
    for (auto node : textNodes(doc)) {
        std::string value = node.value();
        // Nodes without a field are left untouched, so their text keeps its original node.
        if (value.find("${") == std::string::npos) continue;
        pugi::xml_node parent = node.parent();
        auto addText = [&](const std::string& t) {
            if (!t.empty()) parent.insert_child_before(pugi::node_pcdata, node).set_value(t.c_str());
        };
        // A line feed in a text object is an empty "NL" element.
        auto addLines = [&](const std::string& t) {
            std::size_t start = 0;
            for (;;) {
                std::size_t nl = t.find('\n', start);
                // Two line feeds in a row give an empty piece, for which addText inserts nothing,
                // and two "NL" elements, so blank lines survive.
                addText(t.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
                if (nl == std::string::npos) break;
                parent.insert_child_before("NL", node);
                start = nl + 1;
            }
        };
        // New nodes are inserted before the old one, which serves as the anchor and is removed
        // last. "Aan ${ADRES}!" filled with "A\nB" becomes "Aan ", "A", NL, "B", "!". Other fields
        // add nothing and so disappear. Inserted text is not scanned again, so a "${X}" inside the
        // label text is printed as it stands.
        std::size_t last = 0;
        forEachField(value, [&](std::size_t begin, std::size_t end, const std::string& name) {
            addText(value.substr(last, begin - last));
            if (name == field) addLines(text);
            last = end;
        });
        addText(value.substr(last));
        parent.remove_child(node);
    }
    // One label per call: never a merge source that would print a sheet of them.
    auto root = doc.document_element();
    while (auto merge = root.find_child([](pugi::xml_node n) { return std::string(n.name()) == "Merge"; }))
        root.remove_child(merge);
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

PrintResult printDymo(const std::string& text, const LabelSettings& settings) {
    // 1. The renderer and the print server.
    std::unique_ptr<http_t, HttpCloser> http;
    // The connection is tried only when the renderer is present, with a limit of 5000
    // milliseconds. Either failure leaves `http` empty and gives the same message.
    if (onPath(kRenderer))
        http.reset(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr));
    if (!http) {
        vexa::debug("printDymo(): no renderer or print server", kRenderer, cupsServer());
        showError(_N("Failed to make COM connection with Dymo printer"));
        return PrintResult::NoConnection;
    }

    // 2. The printer: the named one, or the default printer.
    std::unique_ptr<cups_dest_t, DestFreer> dest(cupsGetNamedDest(
        http.get(), settings.printernaam.empty() ? nullptr : settings.printernaam.c_str(), nullptr));
    if (!dest) {
        showError(vexa::formatTexts(_I("Failed to connect to printer: %s"), {settings.printernaam}));
        return PrintResult::UnknownPrinter;
    }

    // 3. The label template.
    if (settings.filenaam.empty()) {
        vexa::debug("printDymo(): No file selected for printing");
        return PrintResult::NoFile;
    }
    std::error_code ec;
    fs::path file = fs::absolute(settings.filenaam, ec);
    auto fileError = [&] {
        showError(vexa::formatTexts(_I("Error opening file: %s"), {file.string()}));
        return PrintResult::FileError;
    };
    // On failure fs::absolute leaves an empty path, which is not a regular file, so that case ends
    // in the same file error.
    std::optional<std::string> xml = fs::is_regular_file(file, ec) ? readMaybeCompressed(file) : std::nullopt;
    if (!xml) return fileError();

    // 4. The field that receives the text.
    std::vector<std::string> fields;
    try {
        fields = templateFields(*xml);
    } catch (const std::exception& e) {
        vexa::debug("printDymo(): not a label template", file.string(), e.what());
        return fileError();
    }
    std::string field;
    // A single field is used even when the setting names another one. With fields A and B the
    // setting must match one of them exactly; a template without fields also ends in the message
    // below.
    if (fields.size() == 1) {
        field = fields.front();
    } else if (std::find(fields.begin(), fields.end(), settings.field1) != fields.end()) {
        field = settings.field1;
    } else {
        showError(vexa::formatTexts(_I("Field %s not found on selected dymolabel %s which is containing multiple "
                                       "fields.\nChange the field id or select a different label."),
                                    {settings.field1, file.string()}));
        return PrintResult::FieldMissing;
    }

    // Render the filled copy and print it.
    TempDir dir;
    if (dir.path().empty()) return fileError();
    fs::path filled = dir.path() / "label.glabels";
    fs::path pdf = dir.path() / "label.pdf";
    {
        // The inner block closes the file before the renderer opens it, and the flush brings write
        // errors, such as a full disk, to light in time.
        std::ofstream out(filled, std::ios::binary);
        out << fillTemplate(*xml, field, text);
        if (!out.flush()) return fileError();
    }
    if (!render(filled, pdf, dir.path() / "render.log")) return fileError();
    // Returns the job number, or 0 on failure. Success means that CUPS took the job, not that the
    // label has left the printer.
    int job = cupsPrintFile2(http.get(), dest->name, pdf.c_str(), "Label", 0, nullptr);
    if (job <= 0) {
        vexa::debug("printDymo(): printing failed", dest->name, cupsLastErrorString());
        showError(vexa::formatTexts(_I("Failed to connect to printer: %s"), {std::string(dest->name)}));
        return PrintResult::UnknownPrinter;
    }
    vexa::debug("printDymo(): label sent to", dest->name, "job", job);
    return PrintResult::Printed;
}

}  // namespace stdapp::etiket
