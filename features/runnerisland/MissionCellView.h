#pragma once

#include "ostrel/view/ViewHelper.h"

#include "kiln/extensions/TableView.h"
#include "kiln/math/Size.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kiln {
class Node;
}

// One row of the runner island's mission list: the mission and what the cell does with
// it.
struct RunnerMissionCellData {
    int32_t missionId = 0;
    int32_t kind = 0; // 0..6, see RunnerMissionTables.h
    int32_t energyReward = 0;
    int32_t completedPoints = 0;
    int32_t goalPoints = 0;
    bool completed = false;
    bool claimed = false;
    int64_t nextPointPrice = 0; // what buying the next point costs
    std::function<void(int32_t missionId)> onClick;
};

// The cell of the runner island's mission list (ostrel::KLSimpleTableView<MissionCellView>),
// bound to "KLB/RunnerIsland/Missions/MissionCellView.klbi": the mission kind's icon and
// text, the energy reward, the progress, the state nodes of an open, completed or claimed
// mission, and the claim-or-buy button, whose press calls the row's callback with the
// mission's identifier. Main thread only.
class MissionCellView : public kiln::extension::TableViewCell {
public:
    static constexpr const char* kLayout = "KLB/RunnerIsland/Missions/MissionCellView.klbi";

    // A cell with its layout loaded; null when the layout cannot be read.
    static MissionCellView* create();
    static kiln::Size getCellSize() { return kiln::Size(306, 40); }

    bool init() override;
    void setData(const RunnerMissionCellData& data);
    // The "claimOrBuy" selector: the row's callback with the mission's identifier.
    virtual void claimOrBuy();

    const RunnerMissionCellData& getData() const { return data; }
    // The button style last given to the claim-or-buy button (-1 before any).
    int32_t getButtonStyle() const { return buttonStyle; }
    kiln::Node* getNode(const std::string& name) const { return viewHelper.getNodeByName(name); }

protected:
    MissionCellView() = default;

    // Records the game's button style number for the claim-or-buy button; the game's
    // styled button applies it.
    virtual void applyButtonStyle(int32_t style);

private:
    void setVisible(const char* name, bool visible);
    void setText(const char* name, const std::string& text);
    void setButton(bool enabled, const std::string& title);

    ostrel::ViewHelper viewHelper;
    RunnerMissionCellData data;
    int32_t buttonStyle = -1;
};
