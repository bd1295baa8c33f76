#pragma once

#include "kiln/base/Data.h"

#include <string>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace kiln {

// The engine's small persistent store of named values, kept in "UserDefault.xml" in the
// per-user writable folder. Each key is an "entry" element (attribute "key", value as
// text) under the document's root; an element named after its key is read as well. The
// file is parsed once per process and kept in memory; every write saves the whole
// document at once (to a temporary file that then replaces the old one, so a crash
// mid-save never leaves a truncated file), so flush has nothing to do.
// Main thread only: nothing here is locked. Changes made to the file by others while the
// process runs are not seen and are overwritten by the next save.
class UserDefault {
public:
    static constexpr const char* kFileName = "UserDefault.xml";
    static constexpr const char* kRootName = "userDefaultRoot";

    // The store, or null when its file does not exist and cannot be created (the next
    // call tries again).
    static UserDefault* getInstance();
    // Deletes the store object; the cached document and file path stay for the process.
    static void destroyInstance();
    // Forgets the cached document and the file path as a new process would; the next
    // getInstance reads the file again. For tests and tools.
    static void purgeProcessState();
    static const std::string& getXMLFilePath();

    virtual ~UserDefault() = default;

    bool getBoolForKey(const char* key) { return getBoolForKey(key, false); }
    int getIntegerForKey(const char* key) { return getIntegerForKey(key, 0); }
    float getFloatForKey(const char* key) { return getFloatForKey(key, 0.0f); }
    double getDoubleForKey(const char* key) { return getDoubleForKey(key, 0.0); }
    std::string getStringForKey(const char* key) { return getStringForKey(key, std::string()); }

    virtual bool getBoolForKey(const char* key, bool defaultValue);
    virtual int getIntegerForKey(const char* key, int defaultValue);
    virtual float getFloatForKey(const char* key, float defaultValue);
    virtual double getDoubleForKey(const char* key, double defaultValue);
    virtual std::string getStringForKey(const char* key, const std::string& defaultValue);
    virtual long getLongForKey(const char* key, long defaultValue);
    virtual long getLongForKey(const char* key);
    virtual Data getDataForKey(const char* key, const Data& defaultValue);
    virtual long long getLongLongForKey(const char* key, long long defaultValue);
    virtual long long getLongLongForKey(const char* key);

    virtual void setBoolForKey(const char* key, bool value);
    virtual void setIntegerForKey(const char* key, int value);
    virtual void setFloatForKey(const char* key, float value);
    virtual void setDoubleForKey(const char* key, double value);
    virtual void setStringForKey(const char* key, const std::string& value);
    // `long` is 64 bits on this platform, so 64-bit values (times, sizes) round-trip.
    virtual void setLongForKey(const char* key, long value);
    virtual void setDataForKey(const char* key, const Data& value);
    virtual void deleteValueForKey(const char* key);
    virtual bool hasValueForKey(const char* key);
    // Every change is already saved.
    virtual void flush() { }

private:
    UserDefault() = default;

    // The element of `key` (an "entry" whose "key" attribute matches, or an element
    // named `key`), or null. Loads the document on first use; `root` and `document`
    // receive the root element and the cached document when given.
    static tinyxml2::XMLElement* getXMLNodeForKey(
        const char* key, tinyxml2::XMLElement** root, tinyxml2::XMLDocument** document);
    static void setValueForKey(const char* key, const char* value);
    static std::string getXMLContent();
    static void recreateXMLFile();
    static bool createXMLFile();
    static void initXMLFilePath();
    static bool isXMLFileExist();
    // Writes the document in indented form to the file path through a temporary file.
    static bool saveDocument(tinyxml2::XMLDocument& document);

    static UserDefault* s_instance;
};

} // namespace kiln
