#include "ostrel/crosspromo/CVCrossPromotionItemView.h"

#include "ostrel/view/NodePlacement.h"

#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Sprite.h"

namespace ostrel {

namespace {

const kiln::Color3B kPressedColor(140, 140, 140);
constexpr float kPressedDelay = 0.09f;

// A sprite of `path` scaled into `parent`, or nothing when the path is empty or unreadable.
kiln::Sprite* addPicture(const std::string& path, kiln::Node* parent, int mode)
{
    if (path.empty() || !parent)
        return nullptr;
    kiln::Sprite* sprite = kiln::Sprite::create(path);
    if (!sprite)
        return nullptr;
    addChildScaledToFit(sprite, parent, mode);
    return sprite;
}

} // namespace

CVCrossPromotionItemView* CVCrossPromotionItemView::create(
    const kiln::Size& size, const std::string& basePath)
{
    auto* view = new CVCrossPromotionItemView();
    if (!view->init(size, basePath)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

CVCrossPromotionItemView::~CVCrossPromotionItemView()
{
    if (background)
        background->release();
}

bool CVCrossPromotionItemView::init(const kiln::Size& size, const std::string& basePath)
{
    if (!kiln::Node::init())
        return false;
    cellSize = size;
    viewHelper.addSimpleSelector("onDownload", [this] { download(); });
    viewHelper.loadLayout(this, basePath + "CVCrossPromotion/CVCrossPromotionItemView.klbi", size);
    setContentSize(size);
    if (kiln::Node* placeholder = viewHelper.getNodeByName("backgroundPlaceholder"))
        placeholder->setContentSize(kiln::Size(size.width - 1, size.height - 3));
    return true;
}

void CVCrossPromotionItemView::setItem(const CVCrossPromotionItemData& data)
{
    item = data;
    if (kiln::Node* flag = viewHelper.getNodeByName("newFlag"))
        flag->setVisible(item.isNew);

    if (background) {
        background->removeFromParent();
        background->release();
        background = nullptr;
    }
    background
        = addPicture(item.backgroundImage, viewHelper.getNodeByName("backgroundPlaceholder"), SCALE_HEIGHT);
    if (background)
        background->retain();

    if (kiln::Node* iconPlaceholder = viewHelper.getNodeByName("iconPlaceholder")) {
        iconPlaceholder->removeAllChildren();
        addPicture(item.iconImage, iconPlaceholder, SCALE_FIT);
    }

    if (kiln::Node* button = viewHelper.getNodeByName("downloadButton")) {
        button->removeChildByTag(kButtonImageTag);
        const kiln::Size buttonSize = button->getContentSize();
        kiln::Node* holder = kiln::Node::create();
        holder->setContentSize(kiln::Size(buttonSize.width, 22));
        holder->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        holder->setPosition(kiln::Vec2(buttonSize.width / 2, buttonSize.height / 2 + 1));
        holder->setTag(kButtonImageTag);
        addPicture(item.buttonImage, holder, SCALE_FIT);
        button->addChild(holder);
    }
}

void CVCrossPromotionItemView::highlight()
{
    if (!background)
        return;
    background->runAction(kiln::Sequence::create(
        kiln::DelayTime::create(kPressedDelay), kiln::TintTo::create(0, kPressedColor), nullptr));
}

void CVCrossPromotionItemView::unhighlight()
{
    if (!background)
        return;
    background->stopAllActions();
    background->setColor(kiln::Color3B::WHITE);
}

void CVCrossPromotionItemView::download()
{
    // A copy: the action may replace this row's item.
    std::function<void()> action = item.onAction0;
    if (action)
        action();
}

} // namespace ostrel
