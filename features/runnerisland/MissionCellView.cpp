#include "features/runnerisland/MissionCellView.h"

#include "features/runnerisland/RunnerMissionTables.h"

#include "ostrel/localization/FormatPrintf.h"
#include "ostrel/localization/LocalizedString.h"

#include "kiln/2d/LabelProtocol.h"
#include "kiln/2d/Sprite.h"
#include "kiln/extensions/ControlButton.h"

#include <new>

MissionCellView* MissionCellView::create()
{
    return kiln::createAutoreleased(
        new (std::nothrow) MissionCellView(), [&](MissionCellView* object) { return object->init(); });
}

bool MissionCellView::init()
{
    if (!TableViewCell::init())
        return false;
    viewHelper.addSimpleSelector("claimOrBuy", [this] { claimOrBuy(); });
    return viewHelper.loadLayout(this, kLayout, getCellSize()) != nullptr;
}

void MissionCellView::setData(const RunnerMissionCellData& entry)
{
    data = entry;
    const bool completed = data.completed;
    const bool claimed = data.claimed;

    if (auto* icon = dynamic_cast<kiln::Sprite*>(getNode("missionObjectiveTypeIcon"))) {
        const std::string path = runnerMissionIcon(data.kind);
        if (!path.empty())
            icon->setTexture(path);
    }
    const std::string textKey = runnerMissionTextKey(data.kind);
    setText("missionObjectiveTypeLabel",
        textKey.empty() ? std::string() : ostrel::LocalizedString(textKey).str());
    setText("energyAmountLabel", "+" + std::to_string(data.energyReward));
    setText("missionProgressLabel",
        ostrel::formatPrintf(std::string("%d/%d"), data.completedPoints, data.goalPoints));

    setVisible("backgroundSprite", !claimed && !completed);
    setVisible("energyPointsSprite", !claimed && !completed);
    setVisible("missionCounterNode", !claimed && !completed);
    setVisible("backgroundCompleteSprite", !claimed && completed);
    setVisible("energyPointsCompleteSprite", !claimed && completed);
    setVisible("missionPointsCompleteSprite", !claimed && completed);
    setVisible("missionPointsSprite", !claimed);
    setVisible("nextMissionTimerNode", claimed && completed);

    if (completed && claimed) {
        setButton(false, ostrel::LocalizedString(kRunnerClaimedTid).str());
        applyButtonStyle(kRunnerClaimedButtonStyle);
    } else if (completed) {
        setButton(true, ostrel::LocalizedString(kRunnerClaimTid).str());
        applyButtonStyle(kRunnerClaimButtonStyle);
    } else {
        setButton(
            true, ostrel::LocalizedString(kRunnerBuyOneForTid).format(std::to_string(data.nextPointPrice)));
    }
}

void MissionCellView::claimOrBuy()
{
    // A copy: the callback may refill or recycle this cell.
    const auto callback = data.onClick;
    if (callback)
        callback(data.missionId);
}

void MissionCellView::applyButtonStyle(int32_t style)
{
    buttonStyle = style;
}

void MissionCellView::setVisible(const char* name, bool visible)
{
    if (kiln::Node* node = getNode(name))
        node->setVisible(visible);
}

void MissionCellView::setText(const char* name, const std::string& text)
{
    if (auto* label = dynamic_cast<kiln::LabelProtocol*>(getNode(name)))
        label->setString(text);
}

void MissionCellView::setButton(bool enabled, const std::string& title)
{
    auto* button = dynamic_cast<kiln::extension::ControlButton*>(getNode("claimOrBuyButton"));
    if (button == nullptr)
        return;
    using State = kiln::extension::Control::State;
    for (State state : { State::NORMAL, State::HIGH_LIGHTED, State::DISABLED, State::SELECTED })
        button->setTitleForState(title, state);
    button->setEnabled(enabled);
}
