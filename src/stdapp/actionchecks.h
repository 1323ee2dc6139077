// The checks that card commands run before they act: a short list of named
// checks, each either a bare name or a name with arguments. The first check
// that fails stops the command; when the command passed a message, the
// failing check tells the user why (in terms of that message, such as
// "Add Function"). A name that is no check is skipped.
//
//     "selfCollectionNotEmpty"               the card's collection holds a record
//     "selfCollectionNotEditing"             the card's collection is not being edited
//     "otherCollectionNotEditing", table     that table's shown collection is not being edited
//     "permissionCheck", privilege, args...  the user holds the privilege
//     "refereeListNotEmpty", key             that linked list holds a record
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vexa::model {
class Collection;
}

namespace stdapp {

struct ActionCheck {
    std::string name;
    std::vector<std::string> arguments;

    ActionCheck(const char* bareName) : name(bareName) {}
    ActionCheck(std::string checkName, std::vector<std::string> args = {})
        : name(std::move(checkName)), arguments(std::move(args)) {}
};

// What the checks look at: the card and the program around it.
class CheckSubject {
public:
    virtual ~CheckSubject() = default;
    virtual const vexa::model::Collection& ownCollection() const = 0;
    virtual std::string ownTableName() const = 0;
    // The collection shown by the view of `table`; nullptr when there is none.
    virtual const vexa::model::Collection* shownCollection(const std::string& table) const = 0;
    // The collection of the linked list "<table>.<column>"; nullptr when the
    // card has none of that key.
    virtual const vexa::model::Collection* refereeListCollection(const std::string& key) const = 0;
    virtual bool hasPermission(const std::string& privilege, const std::vector<std::string>& arguments) const = 0;
};

// True when every check passes. Messages go through the dialog seam.
bool checkBeforeAction(const CheckSubject& subject, const std::vector<ActionCheck>& checks,
                       const std::optional<std::string>& message = std::nullopt);

}  // namespace stdapp
