#include "ostrel/view/CVCountdownProgressBar.h"

#include "kiln/2d/Label.h"

CVCountdownProgressBar::CVCountdownProgressBar() = default;

CVCountdownProgressBar::~CVCountdownProgressBar()
{
    if (_timeLabel != nullptr) {
        _timeLabel->release();
    }
}

void CVCountdownProgressBar::setTotalDuration(std::int64_t seconds)
{
    _totalDuration = seconds;
    updateTimeLabelVisibility();
}

void CVCountdownProgressBar::setTimeLabel(kiln::Label* label)
{
    if (label == _timeLabel) {
        return;
    }
    if (_timeLabel != nullptr) {
        if (_timeLabel->getParent() == this) {
            _timeLabel->removeFromParentAndCleanup(true);
        }
        _timeLabel->release();
    }
    _timeLabel = label;
    if (_timeLabel != nullptr) {
        _timeLabel->retain();
        if (_timeLabel->getParent() == nullptr) {
            addChild(_timeLabel);
        }
        updateTimeLabelVisibility();
    }
}

bool CVCountdownProgressBar::isTimeLabelShown() const
{
    return _totalDuration > 0 && _timeLabel != nullptr && _timeLabel->isVisible();
}

void CVCountdownProgressBar::updateTimeLabelVisibility()
{
    if (_timeLabel != nullptr) {
        _timeLabel->setVisible(_totalDuration > 0);
    }
}
