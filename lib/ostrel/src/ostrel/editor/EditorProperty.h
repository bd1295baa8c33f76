#pragma once

#include "kiln/base/Ref.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace ostrel {

// One editable setting of a view component as the layout editor sees it: a name, a type,
// the allowed values of a choice, and a getter and setter that read and write the setting
// as text on any component, so that the editor needs no knowledge of the component's class.
// The typed builders wrap a component's own accessors; a target of another class is read
// as empty text and left unchanged by a write.
class EditorProperty {
public:
    enum Type : std::int32_t { Bool = 0, Int = 1, Float = 2, Text = 3 };
    using Getter = std::function<std::string(kiln::Ref* target)>;
    using Setter = std::function<void(kiln::Ref* target, const std::string& text)>;
    using Hint = std::pair<std::string, int>;

    EditorProperty(std::string name, std::int32_t type, Getter getter, Setter setter);
    EditorProperty(const EditorProperty&) = default;
    EditorProperty& operator=(const EditorProperty&) = default;
    virtual ~EditorProperty();

    virtual const std::string& getName() const { return _name; }
    virtual std::int32_t getType() const { return _type; }
    // Writes text into target through the setter and returns target.
    virtual kiln::Ref* setValue(kiln::Ref* target, const std::string& text) const;
    virtual std::string getValue(kiln::Ref* target) const;
    // Display name to stored value; empty for a free setting.
    virtual const std::map<std::string, std::string>& getOptions() const { return _options; }
    virtual bool hasOptions() const { return !_options.empty(); }
    virtual const std::array<std::int32_t, 3>& getRange() const { return _range; }
    virtual void setRange(std::int32_t first, std::int32_t second, std::int32_t third);
    virtual bool hasHint() const { return _hint.has_value(); }
    // The hint of a text setting; (empty, 0) when there is none.
    virtual Hint getHint() const { return _hint.value_or(Hint {}); }

    // Text conversions of the builders. Empty text, "0" and "false" read as false, anything
    // else as true. Numbers read like atoi/atof (leading space, sign, then digits; the rest
    // is ignored, no number gives 0) but saturate instead of overflowing.
    static bool textToBool(const std::string& text);
    static int textToInt(const std::string& text);
    static float textToFloat(const std::string& text);
    // "%f": six digits after the point.
    static std::string floatToText(float value);

    template <typename T>
    static EditorProperty makeBool(
        std::string name, std::function<bool(T&)> getter, std::function<void(T&, bool)> setter)
    {
        return make<T, bool>(
            std::move(name), Bool, std::move(getter), std::move(setter),
            [](bool v) { return std::string(v ? "1" : "0"); }, &textToBool);
    }
    template <typename T>
    static EditorProperty makeInt(
        std::string name, std::function<int(T&)> getter, std::function<void(T&, int)> setter)
    {
        return make<T, int>(
            std::move(name), Int, std::move(getter), std::move(setter),
            [](int v) { return std::to_string(v); }, &textToInt);
    }
    // An integer setting whose values are named: every (display name, value) pair becomes
    // an option with the value as decimal text.
    template <typename T>
    static EditorProperty makeChoice(std::string name, std::function<int(T&)> getter,
        std::function<void(T&, int)> setter, const std::map<std::string, int>& choices)
    {
        EditorProperty property = makeInt<T>(std::move(name), std::move(getter), std::move(setter));
        for (const auto& [display, value] : choices) {
            property._options[display] = std::to_string(value);
        }
        return property;
    }
    template <typename T>
    static EditorProperty makeFloat(
        std::string name, std::function<float(T&)> getter, std::function<void(T&, float)> setter)
    {
        return make<T, float>(
            std::move(name), Float, std::move(getter), std::move(setter), &floatToText, &textToFloat);
    }
    template <typename T>
    static EditorProperty makeText(std::string name, std::function<std::string(T&)> getter,
        std::function<void(T&, const std::string&)> setter)
    {
        Getter get = [getter = std::move(getter)](kiln::Ref* target) {
            T* object = dynamic_cast<T*>(target);
            return object != nullptr && getter ? getter(*object) : std::string();
        };
        Setter set = [setter = std::move(setter)](kiln::Ref* target, const std::string& text) {
            if (T* object = dynamic_cast<T*>(target); object != nullptr && setter) {
                setter(*object, text);
            }
        };
        return EditorProperty(std::move(name), Text, std::move(get), std::move(set));
    }
    template <typename T>
    static EditorProperty makeTextWithHint(std::string name, std::function<std::string(T&)> getter,
        std::function<void(T&, const std::string&)> setter, Hint hint)
    {
        EditorProperty property = makeText<T>(std::move(name), std::move(getter), std::move(setter));
        property._hint = std::move(hint);
        return property;
    }

private:
    template <typename T, typename V, typename Format, typename Parse>
    static EditorProperty make(std::string name, Type type, std::function<V(T&)> getter,
        std::function<void(T&, V)> setter, Format format, Parse parse)
    {
        Getter get = [getter = std::move(getter), format](kiln::Ref* target) {
            T* object = dynamic_cast<T*>(target);
            return object != nullptr && getter ? format(getter(*object)) : std::string();
        };
        Setter set = [setter = std::move(setter), parse](kiln::Ref* target, const std::string& text) {
            if (T* object = dynamic_cast<T*>(target); object != nullptr && setter) {
                setter(*object, parse(text));
            }
        };
        return EditorProperty(std::move(name), type, std::move(get), std::move(set));
    }

    std::string _name;
    std::int32_t _type = Text;
    std::array<std::int32_t, 3> _range {};
    std::map<std::string, std::string> _options;
    std::optional<Hint> _hint;
    Getter _getter;
    Setter _setter;
};

} // namespace ostrel
