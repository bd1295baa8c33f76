#pragma once

#include "kiln/base/Ref.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kiln {

// The director's debug console: a table of fifteen remote-debugging commands (director
// control, FPS display, projection, resolution, scene-graph and cache dumps, simulated
// touches, file upload) and a queue that forwards logged texts to clients when asked.
// Nothing in this program opens a listening socket, so commands run only when their
// handlers are called directly with a client socket. `log` may be called from any
// thread (the queue has its own mutex); the rest is main thread only. Handlers that
// touch engine state queue that work for the main thread through the scheduler.
class Console : public Ref {
public:
    using Callback = std::function<void(int fd, const std::string& args)>;

    // One command: its name, help text, handler and sub-commands.
    class Command {
    public:
        Command() = default;
        Command(std::string name, std::string help, Callback callback = nullptr);

        void addSubCommand(const Command& subCommand);
        const Command* getSubCommand(const std::string& name) const;
        // Runs the command: "-h" or "help" prints its help, a first word naming a
        // sub-command runs that sub-command with the whole argument text, anything else
        // goes to the command's own handler.
        void commandGeneric(int fd, const std::string& args) const;
        void commandHelp(int fd) const;

        const std::string& getName() const { return _name; }
        const std::string& getHelp() const { return _help; }
        const Callback& getCallback() const { return _callback; }
        const std::map<std::string, Command>& getSubCommands() const { return _subCommands; }

    private:
        std::string _name;
        std::string _help;
        Callback _callback;
        std::map<std::string, Command> _subCommands;
    };

    static constexpr const char* PROMPT = "> ";

    Console();
    ~Console() override;

    void log(const char* text);

    void setSendDebugStrings(bool send) { _sendDebugStrings = send; }
    bool isSendingDebugStrings() const { return _sendDebugStrings; }
    // Takes the queued texts, leaving the queue empty.
    std::vector<std::string> takeDebugStrings();

    // Stores the command under its name, replacing an earlier one.
    void addCommand(const Command& command);
    // Adds a sub-command to the named command when it exists.
    void addSubCommand(const std::string& commandName, const Command& subCommand);
    const Command* getCommand(const std::string& name) const;
    const std::map<std::string, Command>& getCommands() const { return _commands; }

    // Clients known to the console (none unless a test adds one).
    void addClient(int fd) { _fds.push_back(fd); }
    const std::vector<int>& getClients() const { return _fds; }

    // Formats (at most 16385 characters) and sends through `sendToClient`.
    static int printToClient(int fd, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Sends in pieces of at most 512 bytes; the sum of what the sends returned. A buffer
    // that is exactly the prompt is refused (0, with a message on standard error).
    static int sendToClient(int fd, const void* buffer, size_t length);
    // Sends the prompt in one direct send.
    static void sendPrompt(int fd);
    // The header, then per command with help text: tab, name, tabs to the next column
    // (3 - length / 8 tabs below 24 characters, none from 24), help text, line feed.
    static void printHelp(int fd, const std::map<std::string, Command>& commands, const std::string& header);

private:
    void createCommands();
    void commandTouchSubCommandTap(int fd, const std::string& args);
    void commandTouchSubCommandSwipe(int fd, const std::string& args);
    void commandUpload(int fd);
    void commandExit(int fd);

    std::vector<int> _fds;
    std::map<std::string, Command> _commands;
    std::atomic<bool> _sendDebugStrings { false };
    std::mutex _debugStringsMutex;
    std::vector<std::string> _debugStrings;
    intptr_t _touchId = 0;
    std::string _writablePath;
};

} // namespace kiln
