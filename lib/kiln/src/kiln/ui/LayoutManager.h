#pragma once

#include "kiln/base/Ref.h"
#include "kiln/base/Vector.h"
#include "kiln/math/Size.h"

namespace kiln {

class Node;

namespace ui {

class LayoutManager;

// What a layout manager can lay out: a size and the nodes to place.
class LayoutProtocol {
public:
    virtual ~LayoutProtocol() = default;
    virtual LayoutManager* createLayoutManager() = 0;
    virtual Size getLayoutContentSize() const = 0;
    virtual const Vector<Node*>& getLayoutElements() const = 0;
    virtual void doLayout() = 0;
};

// Places the widget children of a layout by their layout parameters. Widgets without a
// parameter of the manager's kind stay where they are. Main thread only.
class LayoutManager : public Ref {
public:
    virtual void doLayout(LayoutProtocol* layout) = 0;
};

// One column from the top: each widget below the previous one, its margins adding to the
// gaps, its gravity choosing left, right or centre.
class LinearVerticalLayoutManager : public LayoutManager {
public:
    static LinearVerticalLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;
};

// One row from the left: each widget right of the previous one, its gravity choosing top,
// bottom or centre.
class LinearHorizontalLayoutManager : public LayoutManager {
public:
    static LinearHorizontalLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;
};

// Each widget against the layout or against another named widget. A widget placed against
// one listed after it waits for a later pass; there are as many passes as widgets.
class RelativeLayoutManager : public LayoutManager {
public:
    static RelativeLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;
};

} // namespace ui
} // namespace kiln
