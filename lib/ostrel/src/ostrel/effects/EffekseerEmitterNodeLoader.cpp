#include "ostrel/effects/EffekseerEmitterNodeLoader.h"

#include "ostrel/effects/EffekseerHolder.h"
#include "ostrel/effects/EffekseerLoader.h"
#include "ostrel/effects/EffekseerLoaderRegistry.h"
#include "ostrel/efk/EffectEmitter.h"

namespace ostrel::EffekseerLoaderDetail {

namespace {

const kiln::Value* findValue(const kiln::ValueMap& properties, const char* name)
{
    auto it = properties.find(name);
    return it == properties.end() ? nullptr : &it->second;
}

bool boolValue(const kiln::ValueMap& properties, const char* name)
{
    const kiln::Value* value = findValue(properties, name);
    return value && value->asBool();
}

float floatValue(const kiln::ValueMap& properties, const char* name, float fallback)
{
    const kiln::Value* value = findValue(properties, name);
    return value ? value->asFloat() : fallback;
}

std::string stringValue(const kiln::ValueMap& properties, const char* name)
{
    const kiln::Value* value = findValue(properties, name);
    return value ? value->asString() : std::string();
}

} // namespace

EffekseerEmitterNodeLoader* EffekseerEmitterNodeLoader::loader()
{
    auto* made = new EffekseerEmitterNodeLoader();
    made->autorelease();
    return made;
}

kiln::Node* EffekseerEmitterNodeLoader::createNode(kiln::Node*, kiln::kilnbuilder::KLBReader*)
{
    return efk::EffectEmitter::create(EffekseerHolder::instance().getEffectManager());
}

void EffekseerEmitterNodeLoader::parseProperties(
    kiln::Node* node, kiln::Node* parent, kiln::kilnbuilder::KLBReader* reader)
{
    NodeLoader::parseProperties(node, parent, reader);
    auto* emitter = dynamic_cast<efk::EffectEmitter*>(node);
    if (!emitter)
        return;
    const kiln::ValueMap& properties = getCustomProperties();
    emitter->setPlayOnEnter(boolValue(properties, "playOnEnter"));
    emitter->setRememberPlayStart(boolValue(properties, "rememberPlayStart"));
    emitter->setRememberPlayTimeout(floatValue(properties, "rememberPlayTimeout", 0.0f));
    emitter->setIsLooping(boolValue(properties, "isLooping"));
    emitter->setRemoveOnStop(boolValue(properties, "removeOnStop"));
    emitter->setSpeed(floatValue(properties, "speed", 1.0f));

    EffekseerLoader* loader = EffekseerLoaderRegistry::instance().find(stringValue(properties, "loader"));
    if (!loader)
        return;
    if (loader->getSourceKind() == EffekseerLoader::AssetPath)
        loader->loadEffect(stringValue(properties, "assetPath"), emitter);
    else if (loader->getSourceKind() == EffekseerLoader::AssetName)
        loader->loadEffect(stringValue(properties, "assetName"), emitter);
}

} // namespace ostrel::EffekseerLoaderDetail
