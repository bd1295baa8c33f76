#include "ostrel/editor/IEditorApplicationDelegate.h"

#include <utility>

namespace ostrel {

namespace {
IEditorApplicationDelegate* gEditorApplication = nullptr;
}

EditorComponentDescription::EditorComponentDescription(std::string className, std::string baseClassName)
    : _className(std::move(className))
    , _baseClassName(std::move(baseClassName))
{
}

void EditorComponentDescription::addProperty(const EditorProperty& property)
{
    _properties.push_back(property);
}

IEditorApplicationDelegate::IEditorApplicationDelegate()
{
    gEditorApplication = this;
}

IEditorApplicationDelegate::~IEditorApplicationDelegate()
{
    // A destroyed application must not stay reachable through the registration.
    if (gEditorApplication == this) {
        gEditorApplication = nullptr;
    }
}

void IEditorApplicationDelegate::addComponentDescription(EditorComponentDescription description)
{
    _descriptions.push_back(std::move(description));
}

IEditorApplicationDelegate* IEditorApplicationDelegate::getInstance()
{
    return gEditorApplication;
}

} // namespace ostrel
