#pragma once

namespace kiln::kilnbuilder {
class NodeLoaderLibrary;
}

namespace ostrel {

// The framework's engine bridge: ties the framework's file access and effects to the
// engine while the framework starts, and takes them down first when it shuts down.
// Main thread only.
class BridgeHelperKiln {
public:
    // Installs the framework's read hook in the engine's file utilities (the hook object
    // lives for the process), creates the effect holder, fills the effect loader
    // registry and registers the "EffekseerEmitter" node loader with the process-wide
    // loader library. Running it again only re-installs what is missing.
    static void init();
    // Empties the effect loader registry and releases the effect holder with every
    // cached effect.
    static void shutdown();
    // Registers the "EffekseerEmitter" node loader with the library.
    static void registerEffectEmitterLoader(kiln::kilnbuilder::NodeLoaderLibrary* library);
};

} // namespace ostrel
