#pragma once

namespace ostrel {

// Registers the framework's layout node loaders with the process-wide loader library:
// the fixed framework node types first, each under its layout class name, then the node
// types of the view-component registry that are not taken yet. Called once by the
// application at launch; calling it again registers fresh fixed loaders under the same
// names. Main thread only.
void registerFrameworkNodeLoaders();

} // namespace ostrel
