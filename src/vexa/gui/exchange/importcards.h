// Cards as the import run writes through them: a new record in the card's
// collection, values given to the card's field controls, and the store
// with the card's rules, as if typed. A card in a table view of the main
// window goes through the view's record commands (privilege, edit marks);
// stores and aborts ask nothing; a refused store is logged and answered as
// refused.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "vexa/exchange/importrun.h"

namespace vexa::gui {

class Frame;
class TableView;

// Ends the edit of `view` without a question, releasing the lock of an
// edited record.
void abortEditQuietly(TableView& view);

class FormView;

class CardImportCard : public exchange::ImportCard {
public:
    // A card shown in `view`, or a card on its own (`view` nullptr).
    CardImportCard(FormView& card, TableView* view) : card_(card), view_(view) {}
    explicit CardImportCard(TableView& view);

    bool isEditing() const override;
    bool startNew() override;
    bool setField(const std::string& field, const std::string& value) override;
    bool setLink(const std::string& column, std::int64_t id) override;
    std::optional<std::int64_t> store() override;
    void abort() override;

private:
    FormView& card_;
    TableView* view_;
};

// The cards of the main window's table views, made on first use.
class FrameImportCards {
public:
    explicit FrameImportCards(Frame& frame) : frame_(frame) {}
    exchange::ImportCard* operator()(const std::string& table);

private:
    Frame& frame_;
    std::map<std::string, std::unique_ptr<CardImportCard>> cards_;
};

}  // namespace vexa::gui
