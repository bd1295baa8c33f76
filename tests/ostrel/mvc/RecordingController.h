#pragma once

// Controllers under test: each records its notifications into a shared log as
// "<name> <event>", and its deletion as "<name> deleted".

#include "ostrel/mvc/Controller.h"

#include "kiln/2d/Node.h"

#include <string>
#include <vector>

namespace cvmvc::test {

using Log = std::vector<std::string>;

template <class Base> class Recording : public Base {
public:
    template <class... Args>
    Recording(Log* log, std::string name, bool withView, Args&&... args)
        : Base(std::forward<Args>(args)...)
        , log(log)
        , name(std::move(name))
        , withView(withView)
    {
    }
    ~Recording() override { record("deleted"); }

    void load() override
    {
        record("load");
        if (withView) {
            kiln::Node* node = kiln::Node::create();
            node->setName(name);
            this->setView(node);
        }
        Base::load();
    }
    void unload() override
    {
        record("unload");
        Base::unload();
    }
    void viewWillAppear() override
    {
        record("viewWillAppear");
        Base::viewWillAppear();
    }
    void viewWillBeAdded() override
    {
        record("viewWillBeAdded");
        Base::viewWillBeAdded();
    }
    void viewWasAdded() override
    {
        record("viewWasAdded");
        Base::viewWasAdded();
    }
    void viewDidAppear() override
    {
        record("viewDidAppear");
        Base::viewDidAppear();
    }
    void viewWillDisappear() override
    {
        record("viewWillDisappear");
        Base::viewWillDisappear();
    }
    void viewDidDisappear() override
    {
        record("viewDidDisappear");
        Base::viewDidDisappear();
    }

    void record(const std::string& event)
    {
        if (log)
            log->push_back(name + " " + event);
    }

    Log* log;
    std::string name;
    bool withView;
};

using RecordingController = Recording<Controller>;

// Only the entries of the log that start with `prefix` + " ".
inline Log entriesOf(const Log& log, const std::string& prefix)
{
    Log out;
    for (const auto& entry : log) {
        if (entry.rfind(prefix + " ", 0) == 0)
            out.push_back(entry.substr(prefix.size() + 1));
    }
    return out;
}

} // namespace cvmvc::test
