#include "features/levelup/LevelUpOfferView.h"

#include "features/common/ISoundManager.h"

#include "ostrel/view/CVAnimation.h"

#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"

#include <new>

LevelUpOfferView* LevelUpOfferView::create()
{
    return kiln::createAutoreleased(
        new (std::nothrow) LevelUpOfferView(), [&](LevelUpOfferView* object) { return object->init(); });
}

LevelUpOfferView::~LevelUpOfferView()
{
    setDragonNode(nullptr);
}

void LevelUpOfferView::setDragonNode(kiln::Node* node)
{
    if (node == dragonNode)
        return;
    if (node != nullptr)
        node->retain();
    if (dragonNode != nullptr)
        dragonNode->release();
    dragonNode = node;
}

bool LevelUpOfferView::playEvolution(std::function<void()> done)
{
    if (dragonNode == nullptr)
        return false;
    CVAnimation* evolution = CVAnimation::createFromPlist(kEvolutionSheet, kEvolutionFramePattern, "");
    if (evolution == nullptr)
        return false;
    const kiln::Size& size = dragonNode->getContentSize();
    evolution->setPosition(size.width * 0.5f, size.height * 0.5f);
    dragonNode->addChild(evolution);
    evolution->play(kEvolutionFrameDelay, 1, false, nullptr);
    if (soundManager != nullptr)
        soundManager->play(kEvolutionSound, false);
    runAction(kiln::Sequence::createWithTwoActions(
        kiln::DelayTime::create(kEvolutionCallbackDelay), kiln::CallFunc::create([done = std::move(done)] {
            if (done)
                done();
        })));
    return true;
}
