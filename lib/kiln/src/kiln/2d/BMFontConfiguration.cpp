#include "kiln/2d/BMFontConfiguration.h"

#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace kiln {
namespace {

std::unordered_map<std::string, BMFontConfiguration*>*& configurationTable()
{
    static std::unordered_map<std::string, BMFontConfiguration*>* table = nullptr;
    return table;
}

// The key=value pairs of one text line; quoted values keep their spaces.
std::unordered_map<std::string, std::string> splitArguments(const std::string& line)
{
    std::unordered_map<std::string, std::string> values;
    size_t pos = 0;
    const size_t n = line.size();
    while (pos < n) {
        while (pos < n && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r'))
            ++pos;
        const size_t keyStart = pos;
        while (pos < n && line[pos] != '=' && line[pos] != ' ' && line[pos] != '\t' && line[pos] != '\r')
            ++pos;
        const std::string key = line.substr(keyStart, pos - keyStart);
        if (pos >= n || line[pos] != '=')
            continue;
        ++pos;
        std::string value;
        if (pos < n && line[pos] == '"') {
            const size_t close = line.find('"', pos + 1);
            const size_t end = close == std::string::npos ? n : close;
            value = line.substr(pos + 1, end - pos - 1);
            pos = close == std::string::npos ? n : close + 1;
        } else {
            const size_t valueStart = pos;
            while (pos < n && line[pos] != ' ' && line[pos] != '\t' && line[pos] != '\r')
                ++pos;
            value = line.substr(valueStart, pos - valueStart);
        }
        values.emplace(key, value);
    }
    return values;
}

// Decimal numbers as the format writes them; anything unreadable counts as 0.
long readInt(const std::unordered_map<std::string, std::string>& values, const char* key)
{
    auto it = values.find(key);
    if (it == values.end())
        return 0;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(it->second.c_str(), &end, 10);
    if (end == it->second.c_str() || errno == ERANGE)
        return 0;
    return value;
}

float readFloat(const std::unordered_map<std::string, std::string>& values, const char* key)
{
    auto it = values.find(key);
    if (it == values.end())
        return 0.0f;
    char* end = nullptr;
    const float value = std::strtof(it->second.c_str(), &end);
    if (end == it->second.c_str() || !(value == value))
        return 0.0f;
    return value;
}

bool startsWith(const std::string& line, const char* prefix)
{
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

uint16_t readU16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

int16_t readS16(const unsigned char* p)
{
    return static_cast<int16_t>(readU16(p));
}

uint32_t readU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
        | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

BMFontConfiguration* BMFontConfiguration::create(const std::string& fntFile)
{
    auto* configuration = new BMFontConfiguration();
    if (!configuration->initWithFNTfile(fntFile)) {
        configuration->release();
        return nullptr;
    }
    configuration->autorelease();
    return configuration;
}

BMFontConfiguration* BMFontConfiguration::getForFile(const std::string& fntFile)
{
    auto*& table = configurationTable();
    if (!table)
        table = new std::unordered_map<std::string, BMFontConfiguration*>();
    if (auto it = table->find(fntFile); it != table->end())
        return it->second;
    BMFontConfiguration* configuration = create(fntFile);
    if (!configuration)
        return nullptr;
    configuration->retain();
    table->emplace(fntFile, configuration);
    return configuration;
}

void BMFontConfiguration::purgeCachedData()
{
    auto*& table = configurationTable();
    if (!table)
        return;
    for (auto& [path, configuration] : *table)
        configuration->release();
    delete table;
    table = nullptr;
}

BMFontConfiguration::~BMFontConfiguration() = default;

bool BMFontConfiguration::initWithFNTfile(const std::string& fntFile)
{
    _characterSet = parseConfigFile(fntFile);
    return _characterSet && !_characterSet->empty();
}

std::unique_ptr<std::set<unsigned int>> BMFontConfiguration::parseConfigFile(const std::string& fntFile)
{
    const std::string contents = FileUtils::getInstance()->getStringFromFile(fntFile);
    if (contents.empty())
        return nullptr;
    if (contents.size() > 2 && contents.compare(0, 3, "BMF") == 0)
        return parseBinaryConfigFile(
            reinterpret_cast<const unsigned char*>(contents.data()), contents.size(), fntFile);

    auto characterSet = std::make_unique<std::set<unsigned int>>();
    size_t start = 0;
    while (start < contents.size()) {
        size_t end = contents.find('\n', start);
        if (end == std::string::npos)
            end = contents.size();
        const std::string line = contents.substr(start, end - start);
        start = end + 1;
        if (startsWith(line, "info face")) {
            parseInfoArguments(line);
        } else if (startsWith(line, "common lineHeight")) {
            parseCommonArguments(line);
        } else if (startsWith(line, "page id")) {
            parseImageFileName(line, fntFile);
        } else if (startsWith(line, "char ")) {
            characterSet->insert(parseCharacterDefinition(line));
        } else if (startsWith(line, "kerning first")) {
            parseKerningEntry(line);
        }
    }
    return characterSet;
}

unsigned int BMFontConfiguration::parseCharacterDefinition(const std::string& line)
{
    BitmapGlyphDef def;
    const auto values = splitArguments(line);
    def.charID = static_cast<unsigned int>(readInt(values, "id"));
    def.rect = Rect(readFloat(values, "x"), readFloat(values, "y"), readFloat(values, "width"),
        readFloat(values, "height"));
    def.xOffset = readFloat(values, "xoffset");
    def.yOffset = readFloat(values, "yoffset");
    def.xAdvance = readFloat(values, "xadvance");
    _fontDefDictionary[static_cast<int>(def.charID)] = def;
    return def.charID;
}

void BMFontConfiguration::parseInfoArguments(const std::string& line)
{
    _fontSize = static_cast<int>(readInt(splitArguments(line), "size"));
}

void BMFontConfiguration::parseCommonArguments(const std::string& line)
{
    _commonHeight = static_cast<int>(readInt(splitArguments(line), "lineHeight"));
}

void BMFontConfiguration::parseImageFileName(const std::string& line, const std::string& fntFile)
{
    const size_t open = line.find('"');
    if (open == std::string::npos)
        return;
    const size_t close = line.find('"', open + 1);
    if (close == std::string::npos)
        return;
    const std::string name = line.substr(open + 1, close - open - 1);
    _atlasName = FileUtils::getInstance()->fullPathFromRelativeFile(name, fntFile);
}

void BMFontConfiguration::parseKerningEntry(const std::string& line)
{
    const auto values = splitArguments(line);
    const auto first = static_cast<unsigned int>(readInt(values, "first"));
    const auto second = static_cast<unsigned int>(readInt(values, "second"));
    _kerningDictionary[kerningKey(first, second)] = static_cast<int>(readInt(values, "amount"));
}

std::unique_ptr<std::set<unsigned int>> BMFontConfiguration::parseBinaryConfigFile(
    const unsigned char* data, size_t size, const std::string& fntFile)
{
    auto characterSet = std::make_unique<std::set<unsigned int>>();
    size_t pos = 4; // "BMF" and the version byte
    while (pos < size) {
        // A block is a type byte, a 32-bit size and its bytes; every part must lie
        // inside the file, or the file is refused as damaged.
        if (size - pos < 5) {
            log("kiln: bitmap font %s: block header cut off at byte %zu", fntFile.c_str(), pos);
            return nullptr;
        }
        const unsigned char type = data[pos];
        const uint32_t blockSize = readU32(data + pos + 1);
        pos += 5;
        if (blockSize > size - pos) {
            log("kiln: bitmap font %s: block %u of %u bytes runs past the end of the file", fntFile.c_str(),
                type, blockSize);
            return nullptr;
        }
        const unsigned char* block = data + pos;
        switch (type) {
        case 1:
            if (blockSize >= 2)
                _fontSize = readS16(block);
            break;
        case 2:
            if (blockSize >= 2)
                _commonHeight = readU16(block);
            break;
        case 3: {
            const void* zero = std::memchr(block, 0, blockSize);
            const size_t length = zero ? static_cast<const unsigned char*>(zero) - block : blockSize;
            const std::string name(reinterpret_cast<const char*>(block), length);
            _atlasName = FileUtils::getInstance()->fullPathFromRelativeFile(name, fntFile);
            break;
        }
        case 4:
            for (uint32_t i = 0; i + 20 <= blockSize; i += 20) {
                const unsigned char* record = block + i;
                BitmapGlyphDef def;
                def.charID = readU32(record);
                def.rect = Rect(
                    readU16(record + 4), readU16(record + 6), readU16(record + 8), readU16(record + 10));
                def.xOffset = readS16(record + 12);
                def.yOffset = readS16(record + 14);
                def.xAdvance = readS16(record + 16);
                _fontDefDictionary[static_cast<int>(def.charID)] = def;
                characterSet->insert(def.charID);
            }
            break;
        case 5:
            for (uint32_t i = 0; i + 10 <= blockSize; i += 10) {
                const unsigned char* record = block + i;
                const uint32_t first = readU32(record);
                const uint32_t second = readU32(record + 4);
                _kerningDictionary[kerningKey(first, second)] = readS16(record + 8);
            }
            break;
        default:
            break;
        }
        pos += blockSize;
    }
    return characterSet;
}

} // namespace kiln
