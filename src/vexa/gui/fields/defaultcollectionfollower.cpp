#include "vexa/gui/fields/defaultcollectionfollower.h"

#include "vexa/model/collection.h"
#include "vexa/model/model.h"

namespace vexa::gui {

DefaultCollectionFollower::DefaultCollectionFollower(model::Model& model, std::function<void()> onChange)
    : collection_(model.getCollectionByName("default")) {
    if (!collection_) return;
    // Both listeners get a copy: the order in which arguments are evaluated
    // is not fixed, so none of them may be moved from here.
    Subscription refresh = collection_->addRefreshListener(onChange);
    Subscription changed = collection_->addDBChangedListener(onChange);
    listeners_ = subscriptions(std::move(refresh), std::move(changed));
}

DefaultCollectionFollower::~DefaultCollectionFollower() = default;

}  // namespace vexa::gui
