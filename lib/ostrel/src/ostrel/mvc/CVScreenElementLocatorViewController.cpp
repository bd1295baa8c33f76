#include "ostrel/mvc/CVScreenElementLocatorViewController.h"

namespace ostrel {

CVScreenElementLocatorViewController::~CVScreenElementLocatorViewController()
{
    disconnectTutorialSignals();
}

void CVScreenElementLocatorViewController::connectTutorialSignals()
{
    TutorialSignals& tutorial = TutorialSignals::getInstance();
    tutorial.announceSignal.emit(TutorialSignals::kLocatorConnected, getLocatorName());
    locateConnection
        = tutorial.locateSignal.connect([this](int32_t type, const std::string& parameter, kiln::Rect& out) {
              const kiln::Rect rect = locateElement(type, parameter);
              if (rect.size.width > 0.0f)
                  out = rect;
          });
    flagConnection = tutorial.flagSignal.connect([this](int32_t type, const std::string& parameter,
                                                     bool flag) { setElementFlag(type, parameter, flag); });
    focusConnection
        = tutorial.focusSignal.connect([this](const std::string& name, std::vector<FocusPoint>& out) {
              for (const FocusPoint& point : getFocusPoints(name))
                  out.push_back(point);
          });
}

void CVScreenElementLocatorViewController::disconnectTutorialSignals()
{
    locateConnection.disconnect();
    flagConnection.disconnect();
    focusConnection.disconnect();
}

kiln::Rect CVScreenElementLocatorViewController::locateElement(int32_t, const std::string&)
{
    return kiln::Rect::ZERO;
}

void CVScreenElementLocatorViewController::setElementFlag(int32_t, const std::string&, bool) { }

std::vector<FocusPoint> CVScreenElementLocatorViewController::getFocusPoints(const std::string&)
{
    return {};
}

std::string CVScreenElementLocatorViewController::getLocatorName()
{
    return "CVScreenElementLocatorViewController";
}

} // namespace ostrel
