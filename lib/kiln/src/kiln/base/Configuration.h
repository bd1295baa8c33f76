#pragma once

#include "kiln/base/Ref.h"

#include <map>
#include <string>

namespace kiln {

// Process-wide table of engine settings ("kiln." keys) read by the director's
// setDefaultValues. Until the engine's value type and the configuration file reader
// exist, settings are kept as text and read back by type. Main thread only.
class Configuration : public Ref {
public:
    static Configuration* getInstance();
    static void destroyInstance();

    bool hasValue(const std::string& key) const { return _values.count(key) != 0; }
    void setValue(const std::string& key, const std::string& value) { _values[key] = value; }
    // The stored text, or the default when the key is absent.
    std::string getString(const std::string& key, const std::string& defaultValue) const;
    // Numbers read like atof; booleans are false for "0", "false" and absent keys' defaults.
    double getNumber(const std::string& key, double defaultValue) const;
    bool getBool(const std::string& key, bool defaultValue) const;

private:
    Configuration();

    std::map<std::string, std::string> _values;
};

} // namespace kiln
