// The templates card: the card of `Sjabloon`, built from
// table-sjabloon.xml. A template stored for the first time gets its file
// in the template directory ("<id>.ott", or based on another template);
// editing opens the file with sample data attached; deleting offers to
// remove the file and leaves the letters made from it. Its linked list
// shows the correspondence made from the template, with commands to open,
// view, copy and remove it, and a new letter from the template.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "stdapp/formviewstdapp.h"

namespace stdapp::correspondentie {
class CorrespondenceCommands;
}
namespace vexa::persistence {
class Database;
}

namespace stdapp::sjabloon {

// The sample data: the first `count` correspondence records (all when
// fewer) with the company data, in a new temporary ".rtf" merge data file.
std::filesystem::path createExportRtf(vexa::persistence::Database& database, std::size_t count = 10);

// The file name the program gives a template: "<id>.ott", or "<id>.dotx"
// for a template based on an Office Open XML file.
std::string templateFileName(std::int64_t id, const std::filesystem::path& base = {});

class FormViewSjabloon : public FormViewStdapp {
public:
    FormViewSjabloon(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                     pugi::xml_node description);
    ~FormViewSjabloon() override;

    bool onPreStore() override;
    void onPostStore(std::int64_t id) override;
    bool onPreDelete() override;
    void onPostDelete(std::int64_t id) override;

    // Creates the file of template `id`; answers whether it was made.
    bool createWordDocument(std::int64_t id);
    // Opens the current template with sample data attached.
    void openSjabloon();
    // A letter from the current template to an organisation, person or
    // position chosen by the user.
    std::optional<std::int64_t> addCorrespondentie();
    void openCorrespondentieDocument();
    void viewDocument();
    void saveDoument(std::optional<std::filesystem::path> target = std::nullopt);
    void deleteDocument();

private:
    std::unique_ptr<correspondentie::CorrespondenceCommands> letters_;
};

}  // namespace stdapp::sjabloon
