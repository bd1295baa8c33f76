#include "features/levelup/LevelUpPopupCellView.h"

#include "kiln/2d/LabelProtocol.h"
#include "kiln/2d/Sprite.h"

#include <new>

namespace {

void setText(kiln::Node* node, const std::string& text)
{
    if (auto* label = dynamic_cast<kiln::LabelProtocol*>(node))
        label->setString(text);
}

void showNode(kiln::Node* node, bool visible)
{
    if (node != nullptr)
        node->setVisible(visible);
}

} // namespace

LevelUpPopupCellView* LevelUpPopupCellView::create()
{
    return kiln::createAutoreleased(new (std::nothrow) LevelUpPopupCellView(),
        [&](LevelUpPopupCellView* object) { return object->init(); });
}

bool LevelUpPopupCellView::init()
{
    if (!TableViewCell::init())
        return false;
    return viewHelper.loadLayout(this, kLayout, getCellSize()) != nullptr;
}

void LevelUpPopupCellView::setData(const LevelUpUnlockItem& item)
{
    if (kiln::Node* holder = getNode("elementSprPHolder")) {
        holder->removeAllChildren();
        kiln::Node* element = nullptr;
        if (item.animated)
            element = animationFactory ? animationFactory(item.imagePath) : nullptr;
        else if (!item.imagePath.empty())
            element = kiln::Sprite::create(item.imagePath);
        if (element != nullptr) {
            const kiln::Size& size = holder->getContentSize();
            element->setPosition(size.width * 0.5f, size.height * 0.5f);
            holder->addChild(element);
        }
        holder->setScale(item.imageScale);
    }
    setText(getNode("descriptionLbl"), item.text);
    showNode(getNode("newBadge"), item.isNew);
    showNode(getNode("moreBadge"), item.more);
    setText(getNode("numMoreBadge"), item.countText);
    showNode(getNode("levelUpNode"), item.level);
    setText(getNode("oldMaxLVLLabel"), item.oldMaxLevelText);
    setText(getNode("newMaxLVLLabel"), item.newMaxLevelText);
}
