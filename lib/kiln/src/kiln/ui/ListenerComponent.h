#pragma once

#include "kiln/2d/Component.h"

#include <functional>
#include <string>

namespace kiln {

class Event;
class EventListenerTouchOneByOne;
class Node;
class Touch;

namespace ui {

// Makes a node of a rich text act as a link: a touch that begins inside the node's
// content rectangle is claimed and swallowed, and when it ends the handler is called
// with the address (wherever the finger is lifted). The listener runs at fixed priority
// -1, ahead of every scene-graph listener, from construction until the component is
// destroyed with its node; it is not paused with the node, so hidden links still answer.
// Main thread only.
class ListenerComponent : public Component {
public:
    using OpenUrlHandler = std::function<void(const std::string&)>;

    static constexpr const char* COMPONENT_NAME = "kiln_ui_UIRichText_ListenerComponent";

    // The caller adds the returned (autoreleased) component to `parent`.
    static ListenerComponent* create(
        Node* parent, const std::string& url, const OpenUrlHandler& handleOpenUrl);

    ~ListenerComponent() override;

    const std::string& getUrl() const { return _url; }

private:
    ListenerComponent(Node* parent, const std::string& url, const OpenUrlHandler& handleOpenUrl);

    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);

    Node* _parent; // not retained: the component lives on it
    std::string _url;
    OpenUrlHandler _handleOpenUrl;
    EventListenerTouchOneByOne* _touchListener = nullptr;
};

} // namespace ui
} // namespace kiln
