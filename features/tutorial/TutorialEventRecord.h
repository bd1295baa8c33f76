#pragma once

#include "ostrel/util/AttrDictionary.h"

#include <string>

// An event a tutorial step waits for: its name and parameters.
struct TutorialEventRecord {
    std::string event;
    ostrel::AttrDictionary param;

    // "event" sets the name, "param" merges its dictionary into param; other members
    // are ignored.
    void parse(const ostrel::AttrDictionary& dictionary);
};
