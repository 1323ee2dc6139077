/*
 * Looks up named operations for call texts and hands them checked arguments. A call first goes
 * through CallScopes::resolve, which picks a scope by the call's target; runCall then finds the
 * operation in that scope's table and passes it a CallContext. The operation pulls its arguments
 * out by position and kind, and a mismatch ends the call with a DescriptionError that starts with
 * the call's source text.
 */
#include "vexa/gui/tableview/operationscope.h"

#include "vexa/core/errors.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

// Equal bounds are written as one number, others as a range: with bounds 1 and 3 and four
// arguments the message reads "takes 1-3 arguments, not 4".
void CallContext::expectCount(std::size_t minimum, std::size_t maximum) const {
    if (count() >= minimum && count() <= maximum) return;
    const std::string wanted = minimum == maximum ? std::to_string(minimum)
                                                  : std::to_string(minimum) + "-" + std::to_string(maximum);
    throw DescriptionError(format(_I("%s: %s takes %s arguments, not %i"), call_.source, call_.operation, wanted,
                                  static_cast<int>(count())));
}

const CallArgument& CallContext::at(std::size_t i) const {
    // Positions count from 0 here but from 1 in the messages, so a failing at(0) reports argument
    // 1.
    if (i >= count())
        throw DescriptionError(
            format(_I("%s: %s needs argument %i"), call_.source, call_.operation, static_cast<int>(i) + 1));
    return call_.arguments[i];
}

// Always throws; the typed readers rely on that, since std::get after it would otherwise meet the
// wrong alternative.
void CallContext::wrongKind(std::size_t i, const std::string& kind) const {
    throw DescriptionError(format(_I("%s: argument %i of %s must be %s"), call_.source, static_cast<int>(i) + 1,
                                  call_.operation, kind));
}

const std::string& CallContext::text(std::size_t i) const {
    const CallArgument& a = at(i);
    if (!a.isText()) wrongKind(i, _I("a text"));
    return std::get<std::string>(a.value);
}

std::int64_t CallContext::integer(std::size_t i) const {
    const CallArgument& a = at(i);
    if (!a.isInteger()) wrongKind(i, _I("a whole number"));
    return std::get<std::int64_t>(a.value);
}

bool CallContext::truth(std::size_t i) const {
    const CallArgument& a = at(i);
    if (!a.isTruth()) wrongKind(i, _I("True or False"));
    return std::get<bool>(a.value);
}

const CallArgumentList& CallContext::list(std::size_t i) const {
    const CallArgument& a = at(i);
    if (!a.isList()) wrongKind(i, _I("a list"));
    return std::get<CallArgumentList>(a.value);
}

std::vector<std::string> CallContext::texts(std::size_t i) const {
    std::vector<std::string> out;
    for (const CallArgument& item : list(i)) {
        // The error gives the position of the whole list in the call, not that of the offending
        // item.
        if (!item.isText()) wrongKind(i, _I("a list of texts"));
        out.push_back(std::get<std::string>(item.value));
    }
    return out;
}

std::vector<std::string> OperationScope::operationNames() const {
    std::vector<std::string> names;
    for (const auto& [name, operation] : operations_) names.push_back(name);
    return names;
}

void OperationScope::addOperation(const std::string& name, Operation operation) {
    operations_[name] = std::move(operation);
}

void OperationScope::runCall(const CallText& call, wxObject* subject) {
    auto found = operations_.find(call.operation);
    if (found == operations_.end())
        throw DescriptionError(format(_I("%s: unknown operation %s"), call.source, call.operation));
    // The context only refers to `call`, so an operation must not keep it beyond its own run.
    found->second(CallContext(call, subject));
}

OperationScope& CallScopes::resolve(const CallText& call) const {
    // Any target other than "card" or "view", the empty one included, falls to byDefault.
    OperationScope* scope = call.target == "card" ? card : call.target == "view" ? view : byDefault;
    if (!scope)
        throw DescriptionError(format(_I("%s: there is no %s here"), call.source,
                                      call.target.empty() ? std::string("scope") : call.target));
    if (!scope->offers(call.operation))
        throw DescriptionError(format(_I("%s: unknown operation %s"), call.source, call.operation));
    return *scope;
}

}  // namespace vexa::gui
