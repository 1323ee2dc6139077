// The correspondence commands of the persons, organisations and positions
// cards: a letter from a template, removing, viewing, finding, opening and
// copying a letter's document, letters to a position of the card's
// positions list, the mailing to a collection or selection, sending a
// merged letter as e-mail, the filter of the correspondence list and the
// correspondence label. A card owns one CorrespondenceCommands and offers
// its operations under the names the description files call.
//
// The rules and the files are in correspondentieregels.h and letters.h;
// here are the checks, the questions (through the dialog seam) and the
// record and find dialogs. Everything runs on the GUI thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "stdapp/correspondentie/correspondentieregels.h"
#include "vexa/exchange/desktopopen.h"
#include "vexa/exchange/textexport.h"
#include "vexa/exchange/wordprocessor.h"
#include "vexa/gui/tableview/operationscope.h"

class wxWindow;

namespace stdapp {
class FormViewStdapp;
}

namespace stdapp::correspondentie {

// What shows letters and documents to the user: the desktop's handler,
// unless another one is installed for the lifetime of a ScopedDocumentOpener.
const vexa::exchange::DocumentOpener& documentOpener();
class ScopedDocumentOpener {
public:
    explicit ScopedDocumentOpener(vexa::exchange::DocumentOpener opener);
    ~ScopedDocumentOpener();
    ScopedDocumentOpener(const ScopedDocumentOpener&) = delete;
    ScopedDocumentOpener& operator=(const ScopedDocumentOpener&) = delete;

private:
    vexa::exchange::DocumentOpener previous_;
};

// A new word processor as the letters use it: documents shown through
// documentOpener(), e-mail merges sent over SMTP with the mail settings.
std::unique_ptr<vexa::exchange::DocumentWordProcessor> startWordProcessor();

// Opens `file` with the desktop's program for its type, telling the user
// when it is missing or nothing can open it. Answers whether it was opened.
bool openDocumentFile(wxWindow* parent, const std::filesystem::path& file);

// The company data as merge fields ("Bedrijfs gegevens_land"), empty until it is filled in.
vexa::exchange::ExtraData companyMergeData(Database& database);

// The company's country (`land` of the company data), "" without one.
std::string companyCountry(Database& database);

class CorrespondenceCommands {
public:
    // `card` shows records of the table of `kind`; its correspondence list
    // is the linked list "Correspondentie.<listColumn>" (by default the
    // column that refers to the card's table).
    CorrespondenceCommands(FormViewStdapp& card, CardKind kind, std::string listColumn = {});
    ~CorrespondenceCommands();

    // Offers every command through `offer` (the card's addOperation).
    using Offer = std::function<void(const std::string&, vexa::gui::OperationScope::Operation)>;
    void offerOperations(const Offer& offer);

    // A letter to record `id` of the card's table (the current record when
    // none) from template `sjabloonId` (chosen when none). Answers the new
    // correspondence record, or none when nothing was stored.
    std::optional<std::int64_t> addCorrespondentie(std::optional<std::int64_t> id = std::nullopt,
                                                   std::optional<std::int64_t> project = std::nullopt,
                                                   bool ignoreSettings = false,
                                                   std::optional<std::int64_t> sjabloonId = std::nullopt,
                                                   const std::string& addressKind = "post");
    // The same for a record of another card's table (a position).
    std::optional<std::int64_t> addLetter(CardKind kind, std::optional<std::int64_t> id,
                                          std::optional<std::int64_t> project, bool ignoreSettings,
                                          std::optional<std::int64_t> sjabloonId, const std::string& addressKind);
    void removeCorrespondentie();
    void viewCorrespondentie();
    void searchCorrespondentie();
    // Opens the document of correspondence record `record` (the list's
    // current one when none).
    void openCorrespondentieDocument(std::optional<std::int64_t> record = std::nullopt);
    // Copies the list's current document to `target` (asked with a save
    // dialog when none).
    void saveCorrespondentieDocumentAs(std::optional<std::filesystem::path> target = std::nullopt);
    void addCorrespondentieFunctie();
    // The mailing to the card's collection or selection; answers what was
    // made, none when it stopped.
    std::optional<std::int64_t> verstuurMailing(std::optional<std::int64_t> sjabloonId = std::nullopt);
    void sendCorrespondentieMail(const std::filesystem::path& document, const std::filesystem::path& dataFile,
                                 const std::string& subject);
    // Pops up the filter menu under `button`; the button shows the choice.
    void OnFilterDocumentButton(wxWindow* button);
    // Applies one filter choice to the correspondence list; answers the
    // button's new label, none when nothing changed.
    std::optional<std::string> applyDocumentFilter(DocumentFilter filter);
    void printDymoLabelCorrespondentie();

    // The document directory of a correspondence record as this card files it.
    std::filesystem::path documentDirectoryFor(const ValuesMap& correspondence) const;
    // The list's current correspondence record, none without one.
    std::optional<std::int64_t> currentCorrespondence() const;
    std::string listKey() const;

private:
    bool refuseInEditState(const std::string& message) const;
    std::optional<std::filesystem::path> locateDocument(std::int64_t correspondenceId, const std::string& noDocument);
    std::optional<std::int64_t> chooseRecord(const std::string& table, const std::string& title);
    void mergeFailed(const std::exception& error);

    FormViewStdapp& card_;
    CardKind kind_;
    std::string listColumn_;
    vexa::persistence::ConditionPtr filter_;
};

}  // namespace stdapp::correspondentie
