#include "kiln/base/Configuration.h"

#include <cstdlib>

namespace kiln {

namespace {
Configuration* s_sharedConfiguration = nullptr;
} // namespace

Configuration* Configuration::getInstance()
{
    if (!s_sharedConfiguration) {
        s_sharedConfiguration = new Configuration();
    }
    return s_sharedConfiguration;
}

void Configuration::destroyInstance()
{
    if (s_sharedConfiguration) {
        s_sharedConfiguration->release();
        s_sharedConfiguration = nullptr;
    }
}

Configuration::Configuration()
{
    _values["kiln.version"] = "kiln-3.14";
    _values["kiln.compiled_with_profiler"] = "false";
    _values["kiln.compiled_with_gl_state_cache"] = "true";
    _values["kiln.build_type"] = "RELEASE";
}

std::string Configuration::getString(const std::string& key, const std::string& defaultValue) const
{
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

double Configuration::getNumber(const std::string& key, double defaultValue) const
{
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : std::atof(it->second.c_str());
}

bool Configuration::getBool(const std::string& key, bool defaultValue) const
{
    auto it = _values.find(key);
    if (it == _values.end()) {
        return defaultValue;
    }
    return !(it->second == "0" || it->second == "false");
}

} // namespace kiln
