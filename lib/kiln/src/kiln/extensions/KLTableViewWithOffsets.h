#pragma once

// A table view with free space before the first cell and after the last one. A touch
// that begins outside every cell (in that space, or past the cells) selects no cell.
// Its content can be dragged even when it fits. Main thread only.

#include "kiln/extensions/KLTableViewTouchedCellPoint.h"

namespace kiln::extension {

class KLTableViewWithOffsets : public KLTableViewTouchedCellPoint {
public:
    static KLTableViewWithOffsets* create(TableViewDataSource* dataSource, const Size& size);

    // Each recomputes the cell positions at once; the content size follows at the next
    // reload.
    void setStartOffset(float offset);
    void setEndOffset(float offset);
    float getStartOffset() const { return _startOffset; }
    float getEndOffset() const { return _endOffset; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    Vec2 getOffsetToCenterCellAtIndex(ssize_t idx) override;

protected:
    KLTableViewWithOffsets() = default;

    void _updateCellPositions() override;
    TableViewCell* cellForTouch(Touch* touch) override;

    float _startOffset = 0.0f;
    float _endOffset = 0.0f;
};

} // namespace kiln::extension
