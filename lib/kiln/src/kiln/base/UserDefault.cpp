#include "kiln/base/UserDefault.h"

#include "kiln/base/Base64.h"
#include "kiln/base/Log.h"
#include "kiln/base/Utils.h"
#include "kiln/platform/FileUtils.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace kiln {

UserDefault* UserDefault::s_instance = nullptr;

namespace {

std::string s_filePath;
bool s_filePathSet = false;
// The parsed file, kept for the rest of the process once loaded.
std::unique_ptr<tinyxml2::XMLDocument> s_document;

const char* firstChildText(tinyxml2::XMLElement* node)
{
    if (!node || !node->FirstChild())
        return nullptr;
    return node->FirstChild()->Value();
}

} // namespace

UserDefault* UserDefault::getInstance()
{
    if (s_instance)
        return s_instance;
    initXMLFilePath();
    if (!isXMLFileExist() && !createXMLFile())
        return nullptr;
    s_instance = new UserDefault();
    return s_instance;
}

void UserDefault::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

void UserDefault::purgeProcessState()
{
    destroyInstance();
    s_document.reset();
    s_filePath.clear();
    s_filePathSet = false;
}

const std::string& UserDefault::getXMLFilePath()
{
    initXMLFilePath();
    return s_filePath;
}

void UserDefault::initXMLFilePath()
{
    if (s_filePathSet)
        return;
    s_filePath = FileUtils::getInstance()->getWritablePath() + kFileName;
    s_filePathSet = true;
}

bool UserDefault::isXMLFileExist()
{
    return FileUtils::getInstance()->isFileExist(s_filePath);
}

bool UserDefault::saveDocument(tinyxml2::XMLDocument& document)
{
    // Write beside the file and rename over it: the old content stays whole until the
    // new one is complete on disk.
    const std::string target = FileUtils::getInstance()->getSuitableFOpen(s_filePath);
    const std::string temporary = target + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    const bool written = document.SaveFile(file, false) == tinyxml2::XML_SUCCESS && std::fflush(file) == 0
        && ::fsync(fileno(file)) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool UserDefault::createXMLFile()
{
    tinyxml2::XMLDocument document;
    document.InsertEndChild(document.NewDeclaration());
    document.InsertEndChild(document.NewElement(kRootName));
    return saveDocument(document);
}

void UserDefault::recreateXMLFile()
{
    if (!isXMLFileExist())
        return;
    std::remove(FileUtils::getInstance()->getSuitableFOpen(s_filePath).c_str());
    s_document.reset();
    createXMLFile();
}

std::string UserDefault::getXMLContent()
{
    std::string content = FileUtils::getInstance()->getStringFromFile(s_filePath);
    if (content.empty()) {
        recreateXMLFile();
        content = FileUtils::getInstance()->getStringFromFile(s_filePath);
    }
    return content;
}

tinyxml2::XMLElement* UserDefault::getXMLNodeForKey(
    const char* key, tinyxml2::XMLElement** root, tinyxml2::XMLDocument** document)
{
    if (!key)
        return nullptr;
    if (!s_document) {
        initXMLFilePath();
        const std::string content = getXMLContent();
        if (content.empty())
            return nullptr;
        s_document = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
        if (s_document->Parse(content.c_str(), content.size()) != tinyxml2::XML_SUCCESS) {
            // The next save would replace the unreadable file: keep it aside so the
            // values in it can still be recovered by hand.
            const std::string path = FileUtils::getInstance()->getSuitableFOpen(s_filePath);
            const std::string kept = path + ".bad";
            std::rename(path.c_str(), kept.c_str());
            log("UserDefault: cannot read %s (%s); kept as %s", s_filePath.c_str(), s_document->ErrorStr(),
                kept.c_str());
        }
    }
    if (document)
        *document = s_document.get();

    tinyxml2::XMLElement* rootNode = s_document->FirstChildElement();
    if (!rootNode) {
        rootNode = s_document->NewElement(kRootName);
        s_document->InsertEndChild(rootNode);
    }
    if (root)
        *root = rootNode;

    for (tinyxml2::XMLElement* node = rootNode->FirstChildElement(); node;
         node = node->NextSiblingElement()) {
        const char* attribute = node->Attribute("key");
        if ((attribute && std::strcmp(attribute, key) == 0) || std::strcmp(node->Name(), key) == 0)
            return node;
    }
    return nullptr;
}

void UserDefault::setValueForKey(const char* key, const char* value)
{
    if (!key || !value)
        return;
    tinyxml2::XMLElement* root = nullptr;
    tinyxml2::XMLDocument* document = nullptr;
    tinyxml2::XMLElement* node = getXMLNodeForKey(key, &root, &document);
    if (node) {
        if (node->FirstChild())
            node->FirstChild()->SetValue(value);
        else
            node->InsertEndChild(document->NewText(value));
    } else if (root) {
        tinyxml2::XMLElement* entry = document->NewElement("entry");
        entry->SetAttribute("key", key);
        entry->InsertEndChild(document->NewText(value));
        root->InsertEndChild(entry);
    }
    // A failed save keeps the change in memory; the next successful save writes it.
    if (document)
        saveDocument(*document);
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue)
{
    const char* text = firstChildText(getXMLNodeForKey(key, nullptr, nullptr));
    return text ? std::strcmp(text, "true") == 0 : defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue)
{
    const char* text = firstChildText(getXMLNodeForKey(key, nullptr, nullptr));
    return text ? utils::atoi(text) : defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue)
{
    return static_cast<float>(getDoubleForKey(key, static_cast<double>(defaultValue)));
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue)
{
    const char* text = firstChildText(getXMLNodeForKey(key, nullptr, nullptr));
    return text ? utils::atof(text) : defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue)
{
    const char* text = firstChildText(getXMLNodeForKey(key, nullptr, nullptr));
    return text ? std::string(text) : defaultValue;
}

long UserDefault::getLongForKey(const char* key, long defaultValue)
{
    const char* text = firstChildText(getXMLNodeForKey(key, nullptr, nullptr));
    return text ? std::strtol(text, nullptr, 10) : defaultValue;
}

long UserDefault::getLongForKey(const char* key)
{
    return getLongForKey(key, 0);
}

long long UserDefault::getLongLongForKey(const char* key, long long defaultValue)
{
    const char* text = firstChildText(getXMLNodeForKey(key, nullptr, nullptr));
    return text ? std::strtoll(text, nullptr, 10) : defaultValue;
}

long long UserDefault::getLongLongForKey(const char* key)
{
    return getLongLongForKey(key, 0);
}

Data UserDefault::getDataForKey(const char* key, const Data& defaultValue)
{
    const char* text = firstChildText(getXMLNodeForKey(key, nullptr, nullptr));
    if (!text)
        return defaultValue;
    unsigned char* decoded = nullptr;
    const int length = base64Decode(
        reinterpret_cast<const unsigned char*>(text), static_cast<unsigned int>(std::strlen(text)), &decoded);
    if (!decoded || length <= 0) {
        std::free(decoded);
        return defaultValue;
    }
    Data data;
    data.fastSet(decoded, length);
    return data;
}

void UserDefault::setBoolForKey(const char* key, bool value)
{
    setStringForKey(key, value ? "true" : "false");
}

void UserDefault::setIntegerForKey(const char* key, int value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%d", value);
    setValueForKey(key, text);
}

void UserDefault::setFloatForKey(const char* key, float value)
{
    setDoubleForKey(key, static_cast<double>(value));
}

void UserDefault::setDoubleForKey(const char* key, double value)
{
    char text[512];
    std::snprintf(text, sizeof(text), "%f", value);
    setValueForKey(key, text);
}

void UserDefault::setStringForKey(const char* key, const std::string& value)
{
    setValueForKey(key, value.c_str());
}

void UserDefault::setLongForKey(const char* key, long value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%ld", value);
    setValueForKey(key, text);
}

void UserDefault::setDataForKey(const char* key, const Data& value)
{
    char* encoded = nullptr;
    base64Encode(
        value.getBytes(), static_cast<unsigned int>(value.getSize() > 0 ? value.getSize() : 0), &encoded);
    if (!encoded)
        return;
    setValueForKey(key, encoded);
    std::free(encoded);
}

void UserDefault::deleteValueForKey(const char* key)
{
    tinyxml2::XMLDocument* document = nullptr;
    tinyxml2::XMLElement* node = getXMLNodeForKey(key, nullptr, &document);
    if (!node)
        return;
    node->Parent()->DeleteChild(node);
    if (document)
        saveDocument(*document);
    flush();
}

bool UserDefault::hasValueForKey(const char* key)
{
    tinyxml2::XMLElement* node = getXMLNodeForKey(key, nullptr, nullptr);
    return node && node->FirstChild();
}

} // namespace kiln
