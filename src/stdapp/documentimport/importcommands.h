// The document import commands of the persons, organisations and positions
// cards: files chosen from disk are filed as incoming correspondence of the
// card's record (or of the current position of the card's positions list),
// each with its `Document` record and a copy in the document directory.
// A card owns one DocumentImportCommands and offers its operations under
// the names the description files call.
//
// The rules and the file handling are in documentimport.h; here are the
// checks, the questions and the file chooser (through the dialog seam) and
// the record dialog. Everything runs on the GUI thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "stdapp/correspondentie/correspondentieregels.h"
#include "vexa/gui/tableview/operationscope.h"

class wxWindow;

namespace stdapp {
class FormViewStdapp;
}

namespace stdapp::documentimport {

using correspondentie::CardKind;
using correspondentie::ValuesMap;

class DocumentImportCommands {
public:
    // `card` shows records of the table of `kind` (persons, organisations or positions).
    DocumentImportCommands(FormViewStdapp& card, CardKind kind);

    // Offers every command through `offer` (the card's addOperation).
    using Offer = std::function<void(const std::string&, vexa::gui::OperationScope::Operation)>;
    void offerOperations(const Offer& offer);

    // Files files against record `record` of the card's table (the current
    // record when none): `importPath` alone, or the files chosen in the file
    // chooser. Answers the correspondence records made, in the order filed.
    std::vector<std::int64_t> addExternalDocument(std::optional<std::int64_t> record = std::nullopt,
                                                  std::optional<std::int64_t> project = std::nullopt,
                                                  bool ignoreSettings = false,
                                                  std::optional<std::filesystem::path> importPath = std::nullopt);
    // The same for the current position of the card's positions list
    // (persons and organisations cards).
    std::vector<std::int64_t> addExternalDocumentFunctie(
        std::optional<std::filesystem::path> importPath = std::nullopt);

    // Files one file as correspondence with the link columns and `naam` of
    // `values`; `fromScanner` files a scan (no subject, source always
    // removed). Answers the stored correspondence record, none when nothing
    // was filed.
    std::optional<std::int64_t> buildCorrespondentieDialogAndAddExternalDocument(
        const ValuesMap& values, CardKind kind, std::optional<std::int64_t> project, bool ignoreSettings,
        const std::filesystem::path& file, bool fromScanner);

    // The import button: remembers `target` (an operation of the card;
    // addExternalDocument when empty) and pops up the import menu under
    // `button`.
    void onImportDocumentButton(wxWindow* button, const std::string& target = {});
    // The import menu's "File": the remembered target without a path.
    void importFile();
    const std::string& scanTarget() const { return target_; }

    // The values a document filed for record `id` of the table of `kind` is
    // given: its link columns and `naam`.
    ValuesMap valuesFor(CardKind kind, std::int64_t id) const;

private:
    std::vector<std::int64_t> fileAll(CardKind kind, std::int64_t id, std::optional<std::int64_t> project,
                                      bool ignoreSettings, const std::optional<std::filesystem::path>& importPath);
    std::optional<std::int64_t> chooseProject();
    // Whether `file` must stay because it is another document's file; tells
    // the user so when it is.
    bool keptAsAnotherDocument(const std::filesystem::path& file, const correspondentie::DocumentSettings& settings);

    FormViewStdapp& card_;
    CardKind kind_;
    std::string target_ = "addExternalDocument";
};

}  // namespace stdapp::documentimport
