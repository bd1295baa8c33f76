#pragma once

namespace kiln::kilnbuilder {
class NodeLoaderLibrary;
}

namespace ostrel {

// Registers the framework's layout node loaders with the library (the process-wide one
// by default): the fixed framework node types first, each under its layout class name,
// then the node types of the view-component registry that are not taken yet. Called
// once by the application at launch; calling it again registers fresh loaders under
// the same names. Main thread only.
void registerFrameworkNodeLoaders(kiln::kilnbuilder::NodeLoaderLibrary* library = nullptr);

} // namespace ostrel
