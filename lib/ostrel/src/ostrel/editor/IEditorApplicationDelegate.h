#pragma once

#include "ostrel/editor/EditorProperty.h"

#include <string>
#include <vector>

namespace ostrel {

// How a view-component class shows itself to the layout editor: its class name, the name
// of its base class (for example "CVViewComponent") and its editable settings, in the order
// in which they were added.
class EditorComponentDescription {
public:
    EditorComponentDescription(std::string className, std::string baseClassName);

    const std::string& getClassName() const { return _className; }
    const std::string& getBaseClassName() const { return _baseClassName; }
    // Appends a copy of property at the end of the list.
    void addProperty(const EditorProperty& property);
    const std::vector<EditorProperty>& getProperties() const { return _properties; }

private:
    std::string _className;
    std::string _baseClassName;
    std::vector<EditorProperty> _properties;
};

// The interface through which a hosting layout editor starts and stops the application.
// Constructing one makes it the process's editor application (a later instance replaces an
// earlier one); destroying the registered one clears the registration. Main thread only.
class IEditorApplicationDelegate {
public:
    IEditorApplicationDelegate();
    IEditorApplicationDelegate(const IEditorApplicationDelegate&) = delete;
    IEditorApplicationDelegate& operator=(const IEditorApplicationDelegate&) = delete;
    virtual ~IEditorApplicationDelegate();

    virtual std::string getApplicationName() const = 0;
    virtual void start() = 0;
    virtual void stop(int exitCode) = 0;
    // Prepares the framework and the game's services without running the game.
    virtual void launch() = 0;
    // Reserved query of the editor; 0 unless an application answers otherwise.
    virtual int getReservedValue() const { return 0; }

    // The descriptions of the view components the editor may edit.
    void addComponentDescription(EditorComponentDescription description);
    const std::vector<EditorComponentDescription>& getComponentDescriptions() const { return _descriptions; }

    // The registered editor application, or null.
    static IEditorApplicationDelegate* getInstance();

private:
    std::vector<EditorComponentDescription> _descriptions;
};

} // namespace ostrel
