#pragma once

#include <cstdint>
#include <map>
#include <utility>

// A cell of a tower island's map: its column and row.
struct TowerIslandCell {
    int32_t column = 0;
    int32_t row = 0;
    int32_t kind = 0;
};

// The tower islands' manager: the map's cells and the moves over them. Main thread.
class TowerIslandsManager {
public:
    enum Direction : int32_t {
        DirectionRight = 0, // column + 1
        DirectionLeft = 1, // column - 1
        DirectionDown = 2, // row - 1
        DirectionUp = 3, // row + 1
    };

    void addCell(const TowerIslandCell& cell) { cells[{ cell.column, cell.row }] = cell; }
    const TowerIslandCell* findCell(int32_t column, int32_t row) const;

    // The cells next to the cell, keyed by direction; missing cells are left out.
    std::map<int32_t, const TowerIslandCell*> getNeighbours(const TowerIslandCell& cell) const;

private:
    std::map<std::pair<int32_t, int32_t>, TowerIslandCell> cells;
};

// Size of a tower-island cell in points, its stair tile and the missing-points text.
inline constexpr float kTowerIslandCellWidth = 49.0f;
inline constexpr float kTowerIslandCellHeight = 49.0f;
inline constexpr const char* kTowerIslandStairTile = "gr-cell-stair.png";
inline constexpr const char* kTowerIslandNotEnoughPointsTid = "tid_not_enough_tower_island_event_points";
