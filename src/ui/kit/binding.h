#pragma once

#include <functional>
#include <memory>

namespace zembo {

// A value a view shows and may write, owned by someone else (the panel):
// read whenever the view needs it, written when the view changes it.
template <typename T>
struct Binding {
    std::function<T()> get;
    std::function<void(const T&)> set;

    // A binding to a variable that outlives the view.
    static Binding to(T& variable) {
        return {[&variable] { return variable; }, [&variable](const T& value) { variable = value; }};
    }
    // A binding that owns its value (for previews and tests).
    static Binding constant(T initial) {
        auto value = std::make_shared<T>(std::move(initial));
        return {[value] { return *value; }, [value](const T& next) { *value = next; }};
    }
};

}  // namespace zembo
