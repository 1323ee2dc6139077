/*
 * Turns the main window's state and the table views' settings and saved collections into XML
 * documents and back. The create functions only build documents in memory; the read functions
 * parse a file, then hand each "card" element to the table view that the caller's lookup finds by
 * name. Collection cards without a view go from readCollectionFile through `keptCards` to
 * createCollectionDocument, so the file has to be read before it is written if they are to
 * survive.
 */
#include "vexa/gui/shell/mainwindowfiles.h"

#include <set>
#include <string>
#include <system_error>

#include "vexa/core/errors.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/tableview/tableview.h"
#include "vexa/languages/languages.h"
#include "vexa/model/model.h"

namespace vexa::gui {

namespace {

// Skips comments and text between the tags. Without an element child it answers an empty node, and
// looping over the children of that runs zero times.
pugi::xml_node firstElement(pugi::xml_node parent) {
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element) return child;
    return {};
}

void loadDocument(pugi::xml_document& document, const std::filesystem::path& path) {
    pugi::xml_parse_result parsed = document.load_file(path.c_str());
    if (!parsed)
        throw DescriptionError(format(_I("The file %s could not be read: %s"), path.string(), parsed.description()));
}

}  // namespace

const char* truthText(bool value) { return value ? "True" : "False"; }

pugi::xml_document createConfigurationDocument(const MainWindowState& state, const std::vector<TableView*>& tableViews,
                                               const std::vector<View*>& panelViews) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("vexa");
    root.append_attribute("maximized") = truthText(state.maximized);
    // A missing URL is written as an empty attribute, which readConfigurationFile takes as "none"
    // again.
    root.append_attribute("url") = state.url.value_or("").c_str();
    root.append_attribute("user") = state.user.c_str();
    root.append_attribute("treeviewsashposition") = state.treePaneWidth;
    root.append_attribute("treeviewvisible") = truthText(state.treeVisible);
    // Has to stay the first child element of the root: readConfigurationFile finds the cards by
    // position, not by the name "cards".
    pugi::xml_node cards = root.append_child("cards");
    for (TableView* view : tableViews) view->createConfiguration(cards);
    pugi::xml_node panels = root.append_child("panelviews");
    for (View* view : panelViews) view->createConfiguration(panels);
    return document;
}

MainWindowState readConfigurationFile(const std::filesystem::path& path,
                                      const std::function<TableView*(const std::string&)>& tableViewByName) {
    pugi::xml_document document;
    loadDocument(document, path);
    pugi::xml_node root = document.document_element();
    MainWindowState state;
    state.maximized = std::string(root.attribute("maximized").value()) == "True";
    if (pugi::xml_attribute url = root.attribute("url"); url && *url.value()) state.url = url.value();
    if (pugi::xml_attribute width = root.attribute("treeviewsashposition")) {
        // stoi throws both for text that does not start with a number and for one beyond the range
        // of int. This runs before the card loop, so a bad width leaves every table view as it
        // was.
        try {
            state.treePaneWidth = std::stoi(width.value());
        } catch (const std::exception&) {
            throw DescriptionError(format(_I("The file %s could not be read: %s"), path.string(),
                                          format("treeviewsashposition=%r", std::string(width.value()))));
        }
    }
    // The two flags treat odd text differently: maximized needs exactly "True", while the tree
    // stays visible unless the text is exactly "False".
    if (pugi::xml_attribute visible = root.attribute("treeviewvisible"))
        state.treeVisible = std::string(visible.value()) != "False";
    for (pugi::xml_node card : firstElement(root).children("card")) {
        if (TableView* view = tableViewByName(card.attribute("name").value())) view->setConfiguration(card);
    }
    return state;
}

pugi::xml_document createCollectionDocument(const std::vector<TableView*>& tableViews, pugi::xml_node keptCards) {
    pugi::xml_document document;
    pugi::xml_node cards = document.append_child("cards");
    std::set<std::string> written;
    for (TableView* view : tableViews) {
        view->createCollection(cards);
        written.insert(view->getName());
    }
    // A view's own card wins over a kept one of the same name, so no table is written twice. With
    // views b and c and kept cards a and b, the file gets b, c, a.
    for (pugi::xml_node card : keptCards.children("card"))
        if (!written.contains(card.attribute("name").as_string())) cards.append_copy(card);
    return document;
}

// The answered node points into `document`, so it can be used only as long as the caller keeps
// that document.
pugi::xml_node loadCollectionFile(const std::filesystem::path& path, pugi::xml_document& document) {
    if (pugi::xml_parse_result parsed = document.load_file(path.c_str()); !parsed) {
        std::filesystem::path copy = path;
        copy += ".unreadable";
        std::error_code error;
        // The error_code form does not throw, so a failed copy cannot hide the parse error; the
        // message then just leaves out the name of the copy.
        std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, error);
        throw DescriptionError(format(_I("The file %s could not be read: %s"), path.string(), parsed.description()) +
                               (error ? "" : " (" + format(_I("kept as %s"), copy.string()) + ")"));
    }
    pugi::xml_node cards = document.child("cards");
    // Accepts a "cards" element deeper in the tree when it is not the root.
    if (!cards) cards = document.find_node([](pugi::xml_node n) { return std::string(n.name()) == "cards"; });
    return cards;
}

std::vector<std::string> readCollectionFile(const std::filesystem::path& path,
                                            const std::function<TableView*(const std::string&)>& tableViewByName,
                                            pugi::xml_document& keptCards) {
    pugi::xml_document document;
    pugi::xml_node cards = loadCollectionFile(path, document);
    // Comes after the loading, so a file that cannot be parsed leaves `keptCards` untouched. The
    // copies made below outlive the local document.
    pugi::xml_node kept = keptCards.append_child("cards");
    std::vector<std::string> problems;
    for (pugi::xml_node card : cards.children("card")) {
        TableView* view = tableViewByName(card.attribute("name").value());
        if (!view) {
            kept.append_copy(card);
            continue;
        }
        // Caught per card: one that throws adds its message and skips the view's update, and the
        // loop goes on with the next card.
        try {
            for (std::string& problem : view->getModel().setCollection(card)) problems.push_back(std::move(problem));
            view->updateCollections();
        } catch (const std::exception& e) {
            problems.push_back(e.what());
        }
    }
    return problems;
}

}  // namespace vexa::gui
