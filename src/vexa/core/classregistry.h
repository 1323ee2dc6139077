// Loading a class by its dotted name. Description files name the classes of
// cards, panel views and dialogs as dotted names
// ("stdapp.formviews.persoon.Persoon"); each such class registers a factory
// under that name from a static initialiser in its own source file:
//
//     VEXA_REGISTER_CLASS(FormView, "stdapp.formviews.persoon.Persoon", Persoon);
//
// There is one registry per base class. A base class states the constructor
// arguments its registered classes take with
//
//     using Construction = vexa::ConstructedWith<wxWindow*, Table&>;
//
// (no arguments when it states none), and loadClass<Base>(name) answers the
// factory taking those arguments. The program links its libraries whole so
// that no registrar is left out.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vexa {

template <class... Args>
struct ConstructedWith {};

namespace detail {

template <class Base, class = void>
struct ConstructionOf {
    using type = ConstructedWith<>;
};
template <class Base>
struct ConstructionOf<Base, std::void_t<typename Base::Construction>> {
    using type = typename Base::Construction;
};

// Throws DescriptionError "Couldn't load class <name>" (translated).
[[noreturn]] void throwUnknownClass(const std::string& dottedName);
// Reports a second registration under one name; the first one stays.
void reportDuplicateClass(const std::string& dottedName);

}  // namespace detail

template <class Base, class Construction = typename detail::ConstructionOf<Base>::type>
class ClassRegistry;

template <class Base, class... Args>
class ClassRegistry<Base, ConstructedWith<Args...>> {
public:
    using Factory = std::function<std::unique_ptr<Base>(Args...)>;

    // The registry of `Base`; it exists before the first registrar runs.
    static ClassRegistry& instance() {
        static ClassRegistry registry;
        return registry;
    }

    // Registers `factory` under `dottedName`; a name taken already keeps its
    // first factory.
    void add(const std::string& dottedName, Factory factory) {
        std::lock_guard lock(mutex_);
        if (!factories_.emplace(dottedName, std::move(factory)).second) detail::reportDuplicateClass(dottedName);
    }

    bool contains(const std::string& dottedName) const {
        std::lock_guard lock(mutex_);
        return factories_.count(dottedName) != 0;
    }

    // The factory registered under `dottedName`; throws DescriptionError
    // when there is none.
    Factory find(const std::string& dottedName) const {
        std::lock_guard lock(mutex_);
        auto it = factories_.find(dottedName);
        if (it == factories_.end()) detail::throwUnknownClass(dottedName);
        return it->second;
    }

    std::vector<std::string> names() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& entry : factories_) out.push_back(entry.first);
        return out;
    }

private:
    ClassRegistry() = default;
    mutable std::mutex mutex_;
    std::map<std::string, Factory> factories_;
};

// The class registered under `dottedName` for `Base`, as its factory.
// Throws DescriptionError "Couldn't load class <name>" when there is none.
template <class Base>
auto loadClass(const std::string& dottedName) {
    return ClassRegistry<Base>::instance().find(dottedName);
}

// Registers `Derived` under a dotted name from a static initialiser.
template <class Base, class Derived, class Construction = typename detail::ConstructionOf<Base>::type>
struct ClassRegistrar;

template <class Base, class Derived, class... Args>
struct ClassRegistrar<Base, Derived, ConstructedWith<Args...>> {
    static_assert(std::is_base_of_v<Base, Derived>, "a registered class derives from its base");
    explicit ClassRegistrar(const char* dottedName) {
        ClassRegistry<Base>::instance().add(dottedName, [](Args... args) -> std::unique_ptr<Base> {
            return std::make_unique<Derived>(std::forward<Args>(args)...);
        });
    }
};

}  // namespace vexa

#define VEXA_CLASS_REGISTRAR_CONCAT2(a, b) a##b
#define VEXA_CLASS_REGISTRAR_CONCAT(a, b) VEXA_CLASS_REGISTRAR_CONCAT2(a, b)

// Registers the class `Derived` under `dottedName` in the registry of `Base`.
// Use at namespace scope in the class's source file.
#define VEXA_REGISTER_CLASS(Base, dottedName, Derived)                                            \
    static const ::vexa::ClassRegistrar<Base, Derived> VEXA_CLASS_REGISTRAR_CONCAT(               \
        vexaClassRegistrar_, __LINE__) {                                                          \
        dottedName                                                                                \
    }
