#pragma once

#include "ostrel/view/CVProgressBar.h"

#include <cstdint>

namespace kiln {
class Label;
}

// A progress bar that counts down a total duration and shows the time left in a label.
// The label is shown only while the total duration is above 0; a new bar has no duration
// (-1) and so hides its label. Main thread only.
class CVCountdownProgressBar : public CVProgressBar {
public:
    CVCountdownProgressBar();
    ~CVCountdownProgressBar() override;

    std::int64_t getTotalDuration() const { return _totalDuration; }
    void setTotalDuration(std::int64_t seconds);
    kiln::Label* getTimeLabel() const { return _timeLabel; }
    // The label showing the time left (retained); added to the bar when it has no parent, and
    // shown by the duration rule.
    void setTimeLabel(kiln::Label* label);
    bool isTimeLabelShown() const;

private:
    void updateTimeLabelVisibility();

    kiln::Label* _timeLabel = nullptr;
    std::int64_t _totalDuration = -1;
};
