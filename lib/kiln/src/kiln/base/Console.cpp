#include "kiln/base/Console.h"

#include "kiln/2d/Node.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Base64.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/Director.h"
#include "kiln/base/Scheduler.h"
#include "kiln/base/Utils.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/GLView.h"
#include "kiln/renderer/TextureCache.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <locale>
#include <random>
#include <sstream>

namespace kiln {

namespace {

constexpr size_t kSendChunk = 512;
constexpr size_t kPrintBufferSize = 16 * 1024;

void runOnMainThread(std::function<void()> task)
{
    Director::getInstance()->getScheduler()->performFunctionInKilnThread(std::move(task));
}

// Splits at every blank: two blanks in a row give an empty part, a trailing blank adds nothing.
std::vector<std::string> splitArgs(const std::string& text)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (c == ' ') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        parts.push_back(current);
    }
    return parts;
}

// Whether the whole part reads as a float, without skipping leading white space.
bool isFloat(const std::string& part)
{
    std::istringstream stream(part);
    stream.imbue(std::locale::classic());
    float value = 0;
    stream >> std::noskipws >> value;
    return !stream.fail() && stream.eof();
}

std::string firstWord(const std::string& args)
{
    size_t blank = args.find(' ');
    return blank == std::string::npos ? args : args.substr(0, blank);
}

void sendText(int fd, const std::string& text)
{
    Console::sendToClient(fd, text.data(), text.size());
}

void printSceneGraph(int fd, Node* node, int level, int* total)
{
    ++*total;
    std::string line(static_cast<size_t>(level), '-');
    line += " " + node->getDescription() + "\n";
    sendText(fd, line);
    for (Node* child : node->getChildren()) {
        printSceneGraph(fd, child, level + 1, total);
    }
}

float signedStep(float from, float to, float amount)
{
    if (from < to) {
        return amount;
    }
    return from > to ? -amount : 0.0f;
}

} // namespace

Console::Command::Command(std::string name, std::string help, Callback callback)
    : _name(std::move(name))
    , _help(std::move(help))
    , _callback(std::move(callback))
{
}

void Console::Command::addSubCommand(const Command& subCommand)
{
    _subCommands[subCommand._name] = subCommand;
}

const Console::Command* Console::Command::getSubCommand(const std::string& name) const
{
    auto it = _subCommands.find(name);
    return it == _subCommands.end() ? nullptr : &it->second;
}

void Console::Command::commandHelp(int fd) const
{
    if (!_help.empty()) {
        sendText(fd, _help + "\n");
    }
    if (!_subCommands.empty()) {
        printHelp(fd, _subCommands, "");
    }
}

void Console::Command::commandGeneric(int fd, const std::string& args) const
{
    std::string word = firstWord(args);
    if (word == "-h" || word == "help") {
        commandHelp(fd);
        return;
    }
    if (const Command* sub = getSubCommand(word)) {
        if (sub->_callback) {
            sub->_callback(fd, args);
        }
        return;
    }
    if (_callback) {
        _callback(fd, args);
    }
}

Console::Console()
{
    createCommands();
}

Console::~Console() = default;

void Console::log(const char* text)
{
    if (!_sendDebugStrings || !text) {
        return;
    }
    std::lock_guard<std::mutex> lock(_debugStringsMutex);
    _debugStrings.emplace_back(text);
}

std::vector<std::string> Console::takeDebugStrings()
{
    std::lock_guard<std::mutex> lock(_debugStringsMutex);
    std::vector<std::string> taken;
    taken.swap(_debugStrings);
    return taken;
}

void Console::addCommand(const Command& command)
{
    _commands[command.getName()] = command;
}

void Console::addSubCommand(const std::string& commandName, const Command& subCommand)
{
    auto it = _commands.find(commandName);
    if (it != _commands.end()) {
        it->second.addSubCommand(subCommand);
    }
}

const Console::Command* Console::getCommand(const std::string& name) const
{
    auto it = _commands.find(name);
    return it == _commands.end() ? nullptr : &it->second;
}

int Console::printToClient(int fd, const char* format, ...)
{
    char buffer[kPrintBufferSize + 2];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (length < 0) {
        return 0;
    }
    size_t size = std::min(static_cast<size_t>(length), sizeof(buffer) - 1);
    return sendToClient(fd, buffer, size);
}

int Console::sendToClient(int fd, const void* buffer, size_t length)
{
    const size_t promptLength = std::strlen(PROMPT);
    if (length == promptLength && std::memcmp(buffer, PROMPT, promptLength) == 0) {
        std::fprintf(stderr, "bad parameter error: a buffer is the prompt string.\n");
        return 0;
    }
    const auto* bytes = static_cast<const char*>(buffer);
    int total = 0;
    for (size_t offset = 0; offset < length; offset += kSendChunk) {
        size_t piece = std::min(kSendChunk, length - offset);
        ssize_t sent = ::send(fd, bytes + offset, piece, MSG_NOSIGNAL);
        total += static_cast<int>(sent);
    }
    return total;
}

void Console::sendPrompt(int fd)
{
    ::send(fd, PROMPT, std::strlen(PROMPT), MSG_NOSIGNAL);
}

void Console::printHelp(int fd, const std::map<std::string, Command>& commands, const std::string& header)
{
    sendText(fd, header);
    for (const auto& entry : commands) {
        const Command& command = entry.second;
        if (command.getHelp().empty()) {
            continue;
        }
        std::string line = "\t" + command.getName();
        size_t length = command.getName().size();
        if (length < 24) {
            line.append(3 - length / 8, '\t');
        }
        line += command.getHelp() + "\n";
        sendText(fd, line);
    }
}

void Console::createCommands()
{
    addCommand({ "allocator", "Display allocator diagnostics for all allocators. Args: [-h | help | ]",
        [](int fd, const std::string&) {
            sendText(fd, "Allocator diagnostics are not available in this build.\n");
        } });

    addCommand(
        { "config", "Print the Configuration object. Args: [-h | help | ]", [](int fd, const std::string&) {
             runOnMainThread([fd] {
                 printToClient(fd, "%s", Configuration::getInstance()->getInfo().c_str());
                 sendPrompt(fd);
             });
         } });

    addCommand({ "debugmsg",
        "Whether or not to forward the debug messages on the console. Args: [-h | help | on | off | ]",
        [this](int fd, const std::string&) {
            printToClient(fd, "Debug message is: %s\n", _sendDebugStrings ? "on" : "off");
        } });
    addSubCommand("debugmsg",
        { "on", "enable debug logging", [this](int, const std::string&) { _sendDebugStrings = true; } });
    addSubCommand("debugmsg",
        { "off", "disable debug logging", [this](int, const std::string&) { _sendDebugStrings = false; } });

    Command director("director", "director commands, type -h or [director help] to list supported directives",
        [](int fd, const std::string&) { sendText(fd, "director: invalid arguments.\n"); });
    director.addSubCommand(
        { "pause", "pause all scheduled timers, the draw rate will be 4 FPS to reduce CPU consumption",
            [](int, const std::string&) { runOnMainThread([] { Director::getInstance()->pause(); }); } });
    director.addSubCommand({ "resume", "resume all scheduled timers",
        [](int, const std::string&) { Director::getInstance()->resume(); } });
    director.addSubCommand({ "stop", "Stops the animation. Nothing will be drawn.",
        [](int, const std::string&) { runOnMainThread([] { Director::getInstance()->stopAnimation(); }); } });
    director.addSubCommand({ "start",
        "Restart the animation again, Call this function only if [director stop] was called earlier",
        [](int, const std::string&) { Director::getInstance()->startAnimation(); } });
    director.addSubCommand(
        { "end", "exit this app.", [](int, const std::string&) { Director::getInstance()->end(); } });
    addCommand(director);

    addCommand({ "exit", "Close connection to the console. Args: [-h | help | ]",
        [this](int fd, const std::string&) { commandExit(fd); } });

    addCommand({ "fileutils", "Flush or print the FileUtils info. Args: [-h | help | flush | ]",
        [](int fd, const std::string&) {
            runOnMainThread([fd] {
                FileUtils* files = FileUtils::getInstance();
                sendText(fd, "\nSearch Paths:\n");
                for (const std::string& path : files->getSearchPaths()) {
                    printToClient(fd, "%s\n", path.c_str());
                }
                sendText(fd, "\nResolution Order:\n");
                for (const std::string& path : files->getSearchResolutionsOrder()) {
                    printToClient(fd, "%s\n", path.c_str());
                }
                sendText(fd, "\nWritable Path:\n");
                printToClient(fd, "%s\n", files->getWritablePath().c_str());
                sendText(fd, "\nFull Path Cache:\n");
                for (const auto& entry : files->getFullPathCacheEntries()) {
                    printToClient(fd, "%s -> %s\n", entry.first.c_str(), entry.second.c_str());
                }
                sendPrompt(fd);
            });
        } });
    addSubCommand("fileutils", { "flush", "Purges the file searching cache.", [](int, const std::string&) {
                                    runOnMainThread([] { FileUtils::getInstance()->purgeCachedEntries(); });
                                } });

    addCommand(
        { "fps", "Turn on / off the FPS. Args: [-h | help | on | off | ]", [](int fd, const std::string&) {
             printToClient(fd, "FPS is: %s\n", Director::getInstance()->isDisplayStats() ? "on" : "off");
         } });
    addSubCommand("fps", { "on", "Display the FPS on the bottom-left corner.", [](int, const std::string&) {
                              runOnMainThread([] { Director::getInstance()->setDisplayStats(true); });
                          } });
    addSubCommand("fps", { "off", "Hide the FPS on the bottom-left corner.", [](int, const std::string&) {
                              runOnMainThread([] { Director::getInstance()->setDisplayStats(false); });
                          } });

    addCommand({ "help", "Print this message. Args: [ ]",
        [this](int fd, const std::string&) { printHelp(fd, _commands, "\nAvailable commands:\n"); } });

    addCommand({ "projection", "Change or print the current projection. Args: [-h | help | 2d | 3d | ]",
        [](int fd, const std::string&) {
            const char* name = "unknown";
            switch (Director::getInstance()->getProjection()) {
            case Director::Projection::_2D:
                name = "2d";
                break;
            case Director::Projection::_3D:
                name = "3d";
                break;
            case Director::Projection::CUSTOM:
                name = "custom";
                break;
            }
            printToClient(fd, "Current projection: %s\n", name);
        } });
    addSubCommand("projection",
        { "2d", "sets a 2D projection (orthogonal projection).", [](int, const std::string&) {
             runOnMainThread([] { Director::getInstance()->setProjection(Director::Projection::_2D); });
         } });
    addSubCommand("projection",
        { "3d", "sets a 3D projection with a fovy=60, znear=0.5f and zfar=1500.",
            [](int, const std::string&) {
                runOnMainThread([] { Director::getInstance()->setProjection(Director::Projection::_3D); });
            } });

    addCommand({ "resolution",
        "Change or print the window resolution. Args: [-h | help | width height resolution_policy | ]",
        [](int fd, const std::string& args) {
            std::istringstream stream(args);
            int width = 0;
            int height = 0;
            int policy = 0;
            if (stream >> width >> height >> policy) {
                runOnMainThread([width, height, policy] {
                    if (GLView* view = Director::getInstance()->getOpenGLView()) {
                        view->setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height),
                            static_cast<ResolutionPolicy>(policy));
                    }
                });
                return;
            }
            GLView* view = Director::getInstance()->getOpenGLView();
            if (!view) {
                return;
            }
            Size frame = view->getFrameSize();
            float scale = Director::getInstance()->getContentScaleFactor();
            Size design = view->getDesignResolutionSize();
            Vec2 origin = view->getVisibleOrigin();
            Size visible = view->getVisibleSize();
            printToClient(fd,
                "Window Size:\n\t%d x %d (points)\n\t%d x %d (pixels)\n\t%d x %d (design "
                "resolution)\nResolution "
                "Policy: %d\nVisible Rect:\n\torigin: %d x %d\n\tsize: %d x %d\n",
                static_cast<int>(frame.width), static_cast<int>(frame.height),
                static_cast<int>(frame.width * scale), static_cast<int>(frame.height * scale),
                static_cast<int>(design.width), static_cast<int>(design.height),
                static_cast<int>(view->getResolutionPolicy()), static_cast<int>(origin.x),
                static_cast<int>(origin.y), static_cast<int>(visible.width),
                static_cast<int>(visible.height));
        } });

    addCommand({ "scenegraph", "Print the scene graph", [](int fd, const std::string&) {
                    runOnMainThread([fd] {
                        sendText(fd, "\n");
                        int total = 0;
                        if (Scene* scene = Director::getInstance()->getRunningScene()) {
                            printSceneGraph(fd, scene, 0, &total);
                        }
                        printToClient(fd, "Total Nodes: %d\n", total);
                        sendPrompt(fd);
                    });
                } });

    addCommand({ "texture", "Flush or print the TextureCache info. Args: [-h | help | flush | ] ",
        [](int fd, const std::string&) {
            runOnMainThread([fd] {
                if (TextureCache* cache = Director::getInstance()->getTextureCache()) {
                    printToClient(fd, "%s", cache->getCachedTextureInfo().c_str());
                }
                sendPrompt(fd);
            });
        } });
    addSubCommand(
        "texture", { "flush", "Purges the dictionary of loaded textures.", [](int, const std::string&) {
                        runOnMainThread([] {
                            if (TextureCache* cache = Director::getInstance()->getTextureCache()) {
                                cache->removeAllTextures();
                            }
                        });
                    } });

    addCommand(
        { "touch", "simulate touch event via console, type -h or [touch help] to list supported directives",
            [](int fd, const std::string&) { sendText(fd, "touch: invalid arguments.\n"); } });
    addSubCommand("touch",
        { "tap", "touch tap x y: simulate touch tap at (x,y).",
            [this](int fd, const std::string& args) { commandTouchSubCommandTap(fd, args); } });
    addSubCommand("touch",
        { "swipe", "touch swipe x1 y1 x2 y2: simulate touch swipe from (x1,y1) to (x2,y2).",
            [this](int fd, const std::string& args) { commandTouchSubCommandSwipe(fd, args); } });

    addCommand({ "upload", "upload file. Args: [filename base64_encoded_data]",
        [this](int fd, const std::string&) { commandUpload(fd); } });

    addCommand({ "version", "print version string ",
        [](int fd, const std::string&) { printToClient(fd, "%s\n", Configuration::kilnVersion()); } });
}

namespace {
intptr_t randomTouchId()
{
    static std::mt19937 random(static_cast<uint32_t>(std::time(nullptr)));
    return static_cast<intptr_t>(random() & 0x7fffffff);
}

void queueTouch(int kind, intptr_t id, float x, float y)
{
    runOnMainThread([kind, id, x, y] {
        GLView* view = Director::getInstance()->getOpenGLView();
        if (!view) {
            return;
        }
        intptr_t ids[1] = { id };
        float xs[1] = { x };
        float ys[1] = { y };
        if (kind == 0) {
            view->handleTouchesBegin(1, ids, xs, ys);
        } else if (kind == 1) {
            view->handleTouchesMove(1, ids, xs, ys);
        } else {
            view->handleTouchesEnd(1, ids, xs, ys);
        }
    });
}
} // namespace

void Console::commandTouchSubCommandTap(int fd, const std::string& args)
{
    std::vector<std::string> parts = splitArgs(args);
    if (parts.size() != 3 || !isFloat(parts[1]) || !isFloat(parts[2])) {
        sendText(fd, "touch: invalid arguments.\n");
        return;
    }
    float x = static_cast<float>(utils::atof(parts[1].c_str()));
    float y = static_cast<float>(utils::atof(parts[2].c_str()));
    _touchId = randomTouchId();
    queueTouch(0, _touchId, x, y);
    queueTouch(2, _touchId, x, y);
}

void Console::commandTouchSubCommandSwipe(int fd, const std::string& args)
{
    std::vector<std::string> parts = splitArgs(args);
    if (parts.size() != 5 || !isFloat(parts[1]) || !isFloat(parts[2]) || !isFloat(parts[3])
        || !isFloat(parts[4])) {
        sendText(fd, "touch: invalid arguments.\n");
        return;
    }
    float x1 = static_cast<float>(utils::atof(parts[1].c_str()));
    float y1 = static_cast<float>(utils::atof(parts[2].c_str()));
    float x2 = static_cast<float>(utils::atof(parts[3].c_str()));
    float y2 = static_cast<float>(utils::atof(parts[4].c_str()));
    _touchId = randomTouchId();
    intptr_t id = _touchId;
    queueTouch(0, id, x1, y1);

    float dx = std::fabs(x1 - x2);
    float dy = std::fabs(y1 - y2);
    float x = x1;
    float y = y1;
    if (dx > dy) {
        while (dx > 1) {
            x += signedStep(x1, x2, 1);
            y += signedStep(y1, y2, dy / dx);
            queueTouch(1, id, x, y);
            dx -= 1;
        }
    } else {
        while (dy > 1) {
            x += signedStep(x1, x2, dx / dy);
            y += signedStep(y1, y2, 1);
            queueTouch(1, id, x, y);
            dy -= 1;
        }
    }
    queueTouch(2, id, x2, y2);
}

void Console::commandUpload(int fd)
{
    std::string name;
    char c = 0;
    while (name.size() < 511 && ::recv(fd, &c, 1, 0) == 1 && c != ' ') {
        name += c;
    }
    static const char kInvalid[] = ":/\\?%*<>\"|\r\n\t";
    // ".." would leave the writable folder; an empty name has no file.
    if (name.empty() || name.find_first_of(kInvalid) != std::string::npos
        || name.find("..") != std::string::npos) {
        sendText(fd, "upload: invalid file name!\n");
        return;
    }
    if (_writablePath.empty()) {
        _writablePath = FileUtils::getInstance()->getWritablePath();
    }
    std::string path = _writablePath + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        sendText(fd, "can't create file!\n");
        return;
    }
    for (;;) {
        unsigned char group[4];
        size_t got = 0;
        bool lineEnd = false;
        while (got < 4) {
            char byte = 0;
            if (::recv(fd, &byte, 1, 0) != 1 || byte == '\n') {
                lineEnd = true;
                break;
            }
            group[got++] = static_cast<unsigned char>(byte);
        }
        if (got > 0) {
            unsigned char* decoded = nullptr;
            int length = base64Decode(group, static_cast<unsigned int>(got), &decoded);
            if (decoded && length > 0) {
                std::fwrite(decoded, 1, static_cast<size_t>(length), file);
            }
            std::free(decoded);
        }
        if (lineEnd) {
            break;
        }
    }
    std::fclose(file);
}

void Console::commandExit(int fd)
{
    for (auto it = _fds.begin(); it != _fds.end(); ++it) {
        if (*it == fd) {
            _fds.erase(it);
            break;
        }
    }
    ::close(fd);
}

} // namespace kiln
