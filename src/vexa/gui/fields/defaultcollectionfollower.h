// Follows the "default" collection of a table's model for as long as it
// lives: every refresh and database-changed notification of that collection
// runs a function. Relation and reference fields use it to show a record
// again when it may have changed, here or on another workstation. A model
// without a default collection is not followed.
#pragma once

#include <functional>
#include <memory>

#include <vector>

#include "vexa/core/listenerlist.h"

namespace vexa::model {
class Collection;
class Model;
}  // namespace vexa::model

namespace vexa::gui {

class DefaultCollectionFollower {
public:
    DefaultCollectionFollower(model::Model& model, std::function<void()> onChange);
    // Stops following.
    ~DefaultCollectionFollower();
    DefaultCollectionFollower(const DefaultCollectionFollower&) = delete;
    DefaultCollectionFollower& operator=(const DefaultCollectionFollower&) = delete;

    // Whether there is a default collection to follow.
    bool isFollowing() const { return collection_ != nullptr; }

private:
    std::shared_ptr<model::Collection> collection_;
    std::vector<Subscription> listeners_;
};

}  // namespace vexa::gui
