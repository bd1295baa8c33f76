#pragma once

namespace cvmvc {

class Controller;

// An object ticked once per frame by the controller that owns it (see
// Controller::addUpdatable). The owner pointer is set when it is queued; ticking
// happens on the main thread inside the owner's update.
class Updatable {
public:
    virtual ~Updatable() = default;
    virtual void update(float dt) = 0;

    Controller* getOwner() const { return owner; }
    void setOwner(Controller* controller) { owner = controller; }

private:
    Controller* owner = nullptr;
};

} // namespace cvmvc
