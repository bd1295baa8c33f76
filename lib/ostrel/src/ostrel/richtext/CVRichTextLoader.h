#pragma once

#include "ostrel/label/CVLabelLoaderFromDeprecatedCVLabel.h"

namespace ostrel {

class CVRichText;

// Layout loader that builds a CVRichText from the older label node's properties: the
// size, font alias or label style, strokes (with the shadow's offset) and gradient become
// the rich text's defaults, and the text (or the localised text of its key) is parsed as
// markup. A width of 0 or less lays the text out on one line; otherwise it wraps at that
// width. "adjustSizeToFit" shrinks the content to the width instead. The created rich
// texts do not clip margins, and their line spacing starts at 1.
// Main thread only; not re-entrant, like every node loader.
class CVRichTextLoader : public CVLabelLoaderFromDeprecatedCVLabel {
public:
    static CVRichTextLoader* loader();

    // Collects the node's properties, then applies them to the node when it is a CVRichText.
    void parseProperties(kiln::Node* node, kiln::Node* parent, kiln::kilnbuilder::KLBReader* reader) override;

protected:
    CVRichTextLoader();

    kiln::Node* createNode(kiln::Node* parent, kiln::kilnbuilder::KLBReader* reader) override;

    void applyToRichText(CVRichText* richText) const;
};

} // namespace ostrel
