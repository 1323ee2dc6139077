#include "vexa/gui/fields/defaultcollectionfollower.h"

#include "vexa/model/collection.h"
#include "vexa/model/model.h"

namespace vexa::gui {

DefaultCollectionFollower::DefaultCollectionFollower(model::Model& model, std::function<void()> onChange)
    : collection_(model.getCollectionByName("default")) {
    if (!collection_) return;
    listeners_ = subscriptions(collection_->addRefreshListener(onChange),
                               collection_->addDBChangedListener(std::move(onChange)));
}

DefaultCollectionFollower::~DefaultCollectionFollower() = default;

}  // namespace vexa::gui
