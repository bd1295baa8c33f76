#include "ostrel/view/CVProgressBar.h"

CVProgressBar::CVProgressBar() = default;

CVProgressBar::~CVProgressBar() = default;
