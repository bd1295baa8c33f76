#include "kiln/2d/Scene.h"

#include "kiln/base/Director.h"

#include <cstdio>

namespace kiln {

Scene* Scene::create()
{
    return createAutoreleased(new Scene(), [](Scene* s) { return s->init(); });
}

Scene::Scene()
{
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

bool Scene::init()
{
    setContentSize(_director->getWinSize());
    return true;
}

std::string Scene::getDescription() const
{
    char text[64];
    std::snprintf(text, sizeof(text), "<Scene | tag = %d>", _tag);
    return text;
}

void Scene::render(Renderer* renderer, const Mat4& eyeTransform, const Mat4*)
{
    visit(renderer, eyeTransform, 0);
}

} // namespace kiln
