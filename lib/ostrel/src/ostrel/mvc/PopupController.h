#pragma once

#include "ostrel/mvc/Controller.h"

#include <functional>

namespace cvmvc {

template <class Result = void> class PopupController;

// Base of popup controllers: closes itself through the popup queue that shows it (its
// parent) and then runs the on-close callback. Main thread only.
template <> class PopupController<void> : public Controller {
public:
    void setOnClose(std::function<void()> callback) { onClose = std::move(callback); }

    void onBackPressed(bool& handled) override
    {
        handled = true;
        close();
    }

    // The callback is copied first: closing may delete this controller.
    void close()
    {
        std::function<void()> callback = onClose;
        removeFromParent();
        if (callback)
            callback();
    }

private:
    std::function<void()> onClose;
};

} // namespace cvmvc
