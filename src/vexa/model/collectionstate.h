// The four edit states of a collection. Each state object answers, for its
// state, which record commands are allowed and how the collection reacts to
// records that came or went: a command that the state does not allow raises
// StateError "invalid state (current state is <class>)" and changes nothing.
//
//   command          StateEmpty   StateView    StateEditNew   StateEditCurrent
//   new              -> EditNew   -> EditNew   refused        refused
//   edit             refused      -> EditCur.  refused        refused
//   abort            refused      refused      -> Empty/View  -> Empty/View
//   store            refused      refused      add            update
//   delete           refused      delete       refused        refused
//   begin/prev/...   refused      navigate     refused        refused
//   onAddObject      re-take      -            -              -
//   onUpdateObject   re-take      re-take      -              -
//   onRemoveObject   -            re-take      -              -
//
// "re-take" is Collection::updateViewState: StateEmpty for an empty id list,
// StateView otherwise. The edit states are left only by store or abort.
//
// The states hold no data: each is one shared, immutable object.
#pragma once

#include <memory>
#include <string>

#include "vexa/persistence/recordtypes.h"

namespace vexa::persistence {
class DBObject;
}

namespace vexa::model {

class Collection;

// The four moves of navigation.
enum class Move { Begin, Prev, Next, End };

class CollectionState {
public:
    virtual ~CollectionState() = default;

    // The state's class name, as StateError messages show it: "StateView".
    virtual const char* name() const = 0;
    // Whether this is StateEditNew or StateEditCurrent.
    virtual bool isEditState() const { return false; }

    // The record commands; by default refused with StateError.
    virtual void newRecord(Collection& collection) const;
    virtual void edit(Collection& collection) const;
    virtual void abort(Collection& collection) const;
    virtual std::shared_ptr<persistence::DBObject> store(Collection& collection,
                                                         const persistence::ValuesMap& values) const;
    virtual void deleteRecord(Collection& collection) const;
    virtual void navigate(Collection& collection, Move move) const;

    // How the state reacts after the collection took in an added, changed or
    // removed record; by default not at all.
    virtual void onAddObject(Collection& collection) const {}
    virtual void onUpdateObject(Collection& collection) const {}
    virtual void onRemoveObject(Collection& collection) const {}

protected:
    // Raises StateError "invalid state (current state is %s)".
    [[noreturn]] void refuse() const;

    // The collection's own steps, which only its states may take.
    static void enterNew(Collection& collection);
    static void enterEdit(Collection& collection);
    static void leaveEdit(Collection& collection);
    static std::shared_ptr<persistence::DBObject> storeNew(Collection& collection,
                                                           const persistence::ValuesMap& values);
    static std::shared_ptr<persistence::DBObject> storeCurrent(Collection& collection,
                                                               const persistence::ValuesMap& values);
    static void deleteCurrent(Collection& collection);
    static void move(Collection& collection, Move move);
    static void retakeViewState(Collection& collection);
};

class StateEmpty final : public CollectionState {
public:
    static const StateEmpty& instance();
    const char* name() const override { return "StateEmpty"; }
    void newRecord(Collection& collection) const override { enterNew(collection); }
    void onAddObject(Collection& collection) const override { retakeViewState(collection); }
    void onUpdateObject(Collection& collection) const override { retakeViewState(collection); }
};

class StateView final : public CollectionState {
public:
    static const StateView& instance();
    const char* name() const override { return "StateView"; }
    void newRecord(Collection& collection) const override { enterNew(collection); }
    void edit(Collection& collection) const override;
    void deleteRecord(Collection& collection) const override { deleteCurrent(collection); }
    void navigate(Collection& collection, Move m) const override { move(collection, m); }
    void onUpdateObject(Collection& collection) const override { retakeViewState(collection); }
    void onRemoveObject(Collection& collection) const override { retakeViewState(collection); }
};

class StateEditNew final : public CollectionState {
public:
    static const StateEditNew& instance();
    const char* name() const override { return "StateEditNew"; }
    bool isEditState() const override { return true; }
    void abort(Collection& collection) const override { leaveEdit(collection); }
    std::shared_ptr<persistence::DBObject> store(Collection& collection,
                                                 const persistence::ValuesMap& values) const override {
        return storeNew(collection, values);
    }
};

class StateEditCurrent final : public CollectionState {
public:
    static const StateEditCurrent& instance();
    const char* name() const override { return "StateEditCurrent"; }
    bool isEditState() const override { return true; }
    void abort(Collection& collection) const override { leaveEdit(collection); }
    std::shared_ptr<persistence::DBObject> store(Collection& collection,
                                                 const persistence::ValuesMap& values) const override {
        return storeCurrent(collection, values);
    }
};

}  // namespace vexa::model
