#pragma once

namespace ostrel {

// Platform set-up run when an engine audio provider is built (audio session, routing).
class IAudioProviderConfigurer {
public:
    virtual ~IAudioProviderConfigurer() = default;
    virtual void configure() = 0;
};

// The desktop has no audio session to configure.
class EmptyAudioProviderConfigurer : public IAudioProviderConfigurer {
public:
    void configure() override { }
};

} // namespace ostrel
