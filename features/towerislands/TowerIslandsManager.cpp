#include "features/towerislands/TowerIslandsManager.h"

const TowerIslandCell* TowerIslandsManager::findCell(int32_t column, int32_t row) const
{
    const auto found = cells.find({ column, row });
    return found == cells.end() ? nullptr : &found->second;
}

std::map<int32_t, const TowerIslandCell*> TowerIslandsManager::getNeighbours(
    const TowerIslandCell& cell) const
{
    std::map<int32_t, const TowerIslandCell*> neighbours;
    const struct {
        int32_t column;
        int32_t row;
        int32_t direction;
    } steps[] = {
        { cell.column - 1, cell.row, DirectionLeft },
        { cell.column + 1, cell.row, DirectionRight },
        { cell.column, cell.row - 1, DirectionDown },
        { cell.column, cell.row + 1, DirectionUp },
    };
    for (const auto& step : steps) {
        if (const TowerIslandCell* found = findCell(step.column, step.row))
            neighbours[step.direction] = found;
    }
    return neighbours;
}
