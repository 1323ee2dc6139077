// Where call texts run: a card, a table view or a referee list offers named
// operations, and a call text (calltext.h) is looked up among them when it
// runs. Classes fill the table in their constructors, a derived class after
// its base, so an application card can replace an operation of the
// framework's card. An operation reads its arguments through CallContext,
// which turns a wrong count or kind into a DescriptionError naming the call.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "vexa/gui/tableview/calltext.h"

class wxObject;

namespace vexa::gui {

// The arguments of one call and what started it: the clicked control, the
// field that was entered or left, or nothing.
class CallContext {
public:
    CallContext(const CallText& call, wxObject* subject) : call_(call), subject_(subject) {}

    const CallText& call() const { return call_; }
    wxObject* subject() const { return subject_; }
    std::size_t count() const { return call_.arguments.size(); }

    // DescriptionError unless the call has `minimum` to `maximum` arguments.
    void expectCount(std::size_t minimum, std::size_t maximum) const;
    void expectCount(std::size_t exactly) const { expectCount(exactly, exactly); }
    // Argument `i` of its kind; DescriptionError for another kind.
    const std::string& text(std::size_t i) const;
    std::int64_t integer(std::size_t i) const;
    bool truth(std::size_t i) const;
    const CallArgumentList& list(std::size_t i) const;
    // A list of texts.
    std::vector<std::string> texts(std::size_t i) const;

private:
    const CallArgument& at(std::size_t i) const;
    [[noreturn]] void wrongKind(std::size_t i, const std::string& kind) const;

    const CallText& call_;
    wxObject* subject_;
};

class OperationScope {
public:
    using Operation = std::function<void(const CallContext&)>;

    virtual ~OperationScope() = default;

    bool offers(const std::string& operation) const { return operations_.count(operation) > 0; }
    std::vector<std::string> operationNames() const;
    // Runs `call` here. DescriptionError "Unknown operation" when this scope
    // offers none of that name; the operation's own errors pass through.
    void runCall(const CallText& call, wxObject* subject = nullptr);

protected:
    // Offers `operation` under `name`, replacing an earlier one.
    void addOperation(const std::string& name, Operation operation);

private:
    std::map<std::string, Operation> operations_;
};

// The scopes a call text may name: "card." and "view."; a call without a
// target runs in the default scope.
struct CallScopes {
    OperationScope* card = nullptr;
    OperationScope* view = nullptr;
    OperationScope* byDefault = nullptr;

    // The scope `call` runs in; DescriptionError when it names one that is
    // not there or that does not offer the operation.
    OperationScope& resolve(const CallText& call) const;
    void run(const CallText& call, wxObject* subject = nullptr) const { resolve(call).runCall(call, subject); }
};

}  // namespace vexa::gui
