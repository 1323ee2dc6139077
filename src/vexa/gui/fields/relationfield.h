// A reference to a record of another table: a read-only text showing the
// record, a "..." button that lets the user choose one and a red "X" button
// that clears the reference after a question. The value is the record's id,
// or none.
//
// The record shows as the values of the relation type's display columns,
// empty ones left out, joined by ", "; "Card does not exist" when it cannot
// be read (removed, here or on another workstation). The field follows the
// related table's default collection and shows its record again on every
// refresh and database change there, then tells its refresh listeners.
//
// Choosing goes through a replaceable record chooser; by default the user
// picks one of the default collection's records from a list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vexa/gui/fields/defaultcollectionfollower.h"
#include "vexa/gui/fields/fieldctrl.h"

class wxButton;
class wxTextCtrl;

namespace vexa::model {
class Model;
}

namespace vexa::persistence {
class Table;
}

namespace vexa::gui {

class RelationField : public FieldCtrl {
public:
    // Lets the user choose a record of the model's table for `field`;
    // answers its id, or nothing when none was chosen.
    using RecordChooser = std::function<std::optional<std::int64_t>(RelationField& field, model::Model& model)>;
    using RefreshListener = std::function<void(RelationField&)>;

    // `relatedModel` is the model of the type's related table; it must
    // outlive the field.
    RelationField(wxWindow* parent, std::shared_ptr<const persistence::RelationType> type,
                  model::Model& relatedModel);

    // The referenced record's id, or none.
    Value getValue() const override;
    // Takes an id (the type's error for anything else) or none and shows it.
    void setValue(const Value& value) override;
    void clear() override;
    bool isValid() const override { return true; }

    // The text shown for the value.
    std::string getDisplayText() const;
    // Shows the value again and tells the refresh listeners.
    void refresh();

    Subscription addRefreshListener(RefreshListener listener) { return refreshListeners_.add(std::move(listener)); }

    // The "..." button: the chosen record's id becomes the value.
    void chooseRecord();
    // The "X" button: with a value set, asks and clears on Yes.
    void clearWithQuestion();

    // Replaces the record chooser of every relation field (the find dialog
    // takes over here); answers the one it replaces.
    static RecordChooser setRecordChooser(RecordChooser chooser);
    // The default chooser: a list of the display texts of the default
    // collection's records (of all the table's records when the model has
    // no default collection), through the dialog seam.
    static std::optional<std::int64_t> chooseFromDefaultCollection(RelationField& field, model::Model& model);

    // The display text of record `id` of `table`: the values of `columns`
    // (column paths), empty ones left out, joined by ", "; "Card does not
    // exist" (translated) when the record cannot be read.
    static std::string describeRecord(persistence::Table& table, std::int64_t id,
                                      const std::vector<std::string>& columns);

    model::Model& getRelatedModel() const { return model_; }
    wxTextCtrl* getText() const { return text_; }
    wxButton* getChooseButton() const { return chooseButton_; }
    wxButton* getClearButton() const { return clearButton_; }

protected:
    void applyEnabled(bool enabled) override;
    wxWindow* focusTarget() override;

private:
    void show();

    model::Model& model_;
    std::vector<std::string> columns_;
    std::optional<std::int64_t> id_;
    wxTextCtrl* text_ = nullptr;
    wxButton* chooseButton_ = nullptr;
    wxButton* clearButton_ = nullptr;
    ListenerList<RelationField&> refreshListeners_;
    // Declared last: it stops following before the rest goes.
    std::unique_ptr<DefaultCollectionFollower> follower_;
};

}  // namespace vexa::gui
