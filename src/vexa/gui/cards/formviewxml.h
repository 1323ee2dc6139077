// The card built from its description: the fourth child of the table's
// view description. Every element creates one window inside the window of
// its parent element (notebook, page, panel, grpanel, button, genbutton,
// genbmptxtbutton, staticbox, statictext, staticbitmap, field, combobox,
// hline, vline, refereelist, referencefield, iepanel), with the common
// attributes applied after it is made. Call texts (onclick, onenter,
// onleave, ondoubleclick) are parsed while building and checked once the
// card class has offered its operations (checkCallTexts); they run with
// the card as their scope.
//
// The description is read first (carddescription.h); the windows are built
// from what it read. A faulty description (unknown element, missing
// attribute, unknown column, a column twice, an unreadable value, a bad call
// text) stops the building with a DescriptionError naming the element.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "vexa/gui/cards/carddescription.h"
#include "vexa/gui/cards/formview.h"
#include "vexa/gui/tableview/calltext.h"

class wxWindow;

namespace vexa::gui {

class BrowserPanel;

class FormViewXml : public FormView {
public:
    FormViewXml(wxWindow* parent, std::shared_ptr<model::Collection> collection, pugi::xml_node description);

    // DescriptionError for a call text whose operation the card does not
    // offer. Called by whoever made the card, after construction, when the
    // card class has added its operations.
    void checkCallTexts() const;

    const std::map<std::string, BrowserPanel*>& getBrowserPanels() const { return browserPanels_; }
    // The columns of the editable fields, in document order.
    const std::vector<std::string>& getEditableColumns() const { return editableColumns_; }
    // The window made for an element with the attribute name="..." (buttons,
    // panels), or nullptr.
    wxWindow* findNamedWindow(const std::string& name) const;

    // Runs a call text with the card as its scope; failures of click calls
    // are shown as unexpected errors, those of enter and leave calls logged.
    void runClick(const CallText& call, wxObject* subject);

private:
    void build(const std::vector<CardElement>& elements, wxWindow* parent);
    wxWindow* create(const CardElement& element, wxWindow* parent);
    void applyCommon(const CardElement& element, wxWindow* window);
    wxWindow* createField(const CardElement& element, wxWindow* parent);
    wxWindow* createRefereeList(const CardElement& element, wxWindow* parent);
    wxWindow* createReferenceField(const CardElement& element, wxWindow* parent);
    // Keeps a call text for checkCallTexts.
    CallText keep(const CallText& call);
    // "card of <table>", the start of every message about the description.
    std::string cardPrefix() const;
    [[noreturn]] void fail(const CardElement& element, const std::string& what) const;

    CardDescription description_;
    bool tooltips_ = false;
    std::vector<CallText> callTexts_;
    std::vector<std::string> editableColumns_;
    std::vector<Subscription> fieldCalls_;  // the onenter and onleave calls of the fields
    std::map<std::string, BrowserPanel*> browserPanels_;
    std::map<std::string, wxWindow*> named_;
};

}  // namespace vexa::gui
