#include "kiln/base/Console.h"
#include "kiln/EngineTest.h"
#include "kiln/base/Director.h"
#include "kiln/base/Scheduler.h"
#include "kiln/platform/FileUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <string>

namespace kiln {
namespace {

// A console as the director makes it, and a connected socket pair: the console's
// handlers write to `fd`, the test reads what a client would see from `peer`.
class ConsoleTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        int pair[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        fd = pair[0];
        peer = pair[1];
        fcntl(peer, F_SETFL, O_NONBLOCK);
        console = Director::getInstance()->getConsole();
    }
    void TearDown() override
    {
        if (fd >= 0) {
            close(fd);
        }
        close(peer);
        EngineTest::TearDown();
    }
    void run(const std::string& name, const std::string& args = "")
    {
        const Console::Command* command = console->getCommand(name);
        ASSERT_NE(command, nullptr) << name;
        command->commandGeneric(fd, args);
    }
    // What the client received so far.
    std::string received()
    {
        std::string text;
        char buffer[4096];
        ssize_t got;
        while ((got = recv(peer, buffer, sizeof(buffer), 0)) > 0) {
            text.append(buffer, static_cast<size_t>(got));
        }
        return text;
    }
    static void runMainThreadTasks() { Director::getInstance()->getScheduler()->update(0); }

    Console* console = nullptr;
    int fd = -1;
    int peer = -1;
};

TEST_F(ConsoleTest, TableHoldsTheFifteenCommandsWithTheirHelpTexts)
{
    const std::map<std::string, std::string> expected {
        { "allocator", "Display allocator diagnostics for all allocators. Args: [-h | help | ]" },
        { "config", "Print the Configuration object. Args: [-h | help | ]" },
        { "debugmsg",
            "Whether or not to forward the debug messages on the console. Args: [-h | help | on | off | ]" },
        { "director", "director commands, type -h or [director help] to list supported directives" },
        { "exit", "Close connection to the console. Args: [-h | help | ]" },
        { "fileutils", "Flush or print the FileUtils info. Args: [-h | help | flush | ]" },
        { "fps", "Turn on / off the FPS. Args: [-h | help | on | off | ]" },
        { "help", "Print this message. Args: [ ]" },
        { "projection", "Change or print the current projection. Args: [-h | help | 2d | 3d | ]" },
        { "resolution",
            "Change or print the window resolution. Args: [-h | help | width height resolution_policy | ]" },
        { "scenegraph", "Print the scene graph" },
        { "texture", "Flush or print the TextureCache info. Args: [-h | help | flush | ] " },
        { "touch", "simulate touch event via console, type -h or [touch help] to list supported directives" },
        { "upload", "upload file. Args: [filename base64_encoded_data]" },
        { "version", "print version string " },
    };
    ASSERT_EQ(console->getCommands().size(), expected.size());
    for (const auto& [name, help] : expected) {
        const Console::Command* command = console->getCommand(name);
        ASSERT_NE(command, nullptr) << name;
        EXPECT_EQ(command->getHelp(), help) << name;
    }
    const std::map<std::string, std::map<std::string, std::string>> subCommands {
        { "debugmsg", { { "on", "enable debug logging" }, { "off", "disable debug logging" } } },
        { "director",
            { { "pause",
                  "pause all scheduled timers, the draw rate will be 4 FPS to reduce CPU consumption" },
                { "resume", "resume all scheduled timers" },
                { "stop", "Stops the animation. Nothing will be drawn." },
                { "start",
                    "Restart the animation again, Call this function only if [director stop] was called "
                    "earlier" },
                { "end", "exit this app." } } },
        { "fileutils", { { "flush", "Purges the file searching cache." } } },
        { "fps",
            { { "on", "Display the FPS on the bottom-left corner." },
                { "off", "Hide the FPS on the bottom-left corner." } } },
        { "projection",
            { { "2d", "sets a 2D projection (orthogonal projection)." },
                { "3d", "sets a 3D projection with a fovy=60, znear=0.5f and zfar=1500." } } },
        { "texture", { { "flush", "Purges the dictionary of loaded textures." } } },
        { "touch",
            { { "tap", "touch tap x y: simulate touch tap at (x,y)." },
                { "swipe", "touch swipe x1 y1 x2 y2: simulate touch swipe from (x1,y1) to (x2,y2)." } } },
    };
    for (const auto& [name, subs] : subCommands) {
        const auto& actual = console->getCommand(name)->getSubCommands();
        ASSERT_EQ(actual.size(), subs.size()) << name;
        for (const auto& [subName, help] : subs) {
            ASSERT_NE(actual.find(subName), actual.end()) << name << " " << subName;
            EXPECT_EQ(actual.at(subName).getHelp(), help) << name << " " << subName;
        }
    }
}

TEST_F(ConsoleTest, HelpColumnsAndPromptRefusal)
{
    std::map<std::string, Console::Command> commands;
    commands["ninechars"] = { "ninechars", "nine" };
    commands[std::string(24, 'x')] = { std::string(24, 'x'), "long" };
    commands["short"] = { "short", "five" };
    commands["hidden"] = { "hidden", "" };
    Console::printHelp(fd, commands, "head\n");
    EXPECT_EQ(
        received(), "head\n\tninechars\t\tnine\n\tshort\t\t\tfive\n\t" + std::string(24, 'x') + "long\n");

    testing::internal::CaptureStderr();
    EXPECT_EQ(Console::sendToClient(fd, "> ", 2), 0);
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(), "bad parameter error: a buffer is the prompt string.\n");
    EXPECT_EQ(received(), "");
    Console::sendPrompt(fd);
    EXPECT_EQ(received(), "> ");

    std::string big(1300, 'b');
    EXPECT_EQ(Console::sendToClient(fd, big.data(), big.size()), 1300);
    EXPECT_EQ(received(), big);
    EXPECT_EQ(Console::printToClient(fd, "%d-%s", 7, "x"), 3);
    EXPECT_EQ(received(), "7-x");

    run("help");
    std::string help = received();
    EXPECT_EQ(help.rfind("\nAvailable commands:\n\tallocator\t", 0), 0u) << help;
    EXPECT_NE(help.find("\tversion\t\t\tprint version string \n"), std::string::npos);
}

TEST_F(ConsoleTest, StatusCommandsAndSwitches)
{
    run("debugmsg");
    EXPECT_EQ(received(), "Debug message is: off\n");
    run("debugmsg", "on");
    EXPECT_TRUE(console->isSendingDebugStrings());
    console->log("kept");
    run("debugmsg", "off");
    console->log("dropped");
    EXPECT_EQ(console->takeDebugStrings(), std::vector<std::string> { "kept" });

    run("fps");
    EXPECT_EQ(received(), "FPS is: off\n");
    run("fps", "on");
    EXPECT_FALSE(Director::getInstance()->isDisplayStats()); // queued for the main thread
    runMainThreadTasks();
    EXPECT_TRUE(Director::getInstance()->isDisplayStats());
    run("fps", "off");
    runMainThreadTasks();
    EXPECT_FALSE(Director::getInstance()->isDisplayStats());

    run("version");
    EXPECT_EQ(received(), "kiln-3.14\n");
    run("allocator");
    EXPECT_NE(received().find("not available"), std::string::npos);
    run("fps", "-h");
    EXPECT_NE(received().find("\ton\t\t\tDisplay the FPS"), std::string::npos);

    run("fileutils");
    runMainThreadTasks();
    std::string info = received();
    EXPECT_EQ(info.rfind("\nSearch Paths:\n", 0), 0u) << info;
    EXPECT_NE(info.find("\nWritable Path:\n" + FileUtils::getInstance()->getWritablePath() + "\n"),
        std::string::npos);
    EXPECT_EQ(info.substr(info.size() - 2), "> ");

    run("scenegraph");
    runMainThreadTasks();
    EXPECT_EQ(received(), "\nTotal Nodes: 0\n> ");
}

TEST_F(ConsoleTest, TouchArgumentsMustBeExactlyValidFloats)
{
    for (const char* args : { "tap 10 20 30", "tap 10 x", "tap 10", "tap 10  20", "tap 1.5x 2", "swipe 0 0 3",
             "swipe 0 0 3 y", "tap -h2 1" }) {
        run("touch", args);
        EXPECT_EQ(received(), "touch: invalid arguments.\n") << args;
    }
    run("touch", "bogus");
    EXPECT_EQ(received(), "touch: invalid arguments.\n");
}

TEST_F(ConsoleTest, UploadWritesDecodedDataUnderTheWritablePath)
{
    const std::string writable = FileUtils::getInstance()->getWritablePath();
    auto upload = [&](const std::string& wire) {
        ASSERT_EQ(send(peer, wire.data(), wire.size(), 0), static_cast<ssize_t>(wire.size()));
        run("upload");
    };
    upload("note.txt YWJjZGVm\n");
    EXPECT_EQ(received(), "");
    EXPECT_EQ(brimvale::test::readFile(writable + "note.txt"), "abcdef");

    for (const char* name : { "../escape.txt", "a/b.txt", "a\\b", "x:y", "..", "q?" }) {
        upload(std::string(name) + " YWJj\n");
        EXPECT_EQ(received(), "upload: invalid file name!\n") << name;
        // Whatever the refused name left unread stays in the socket; drain it.
        char buffer[64];
        while (recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT) > 0) { }
    }
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(writable + "../escape.txt"));

    upload("junk.bin !!!!@@@@\n");
    EXPECT_EQ(brimvale::test::readFile(writable + "junk.bin"), "");
    std::remove((writable + "note.txt").c_str());
    std::remove((writable + "junk.bin").c_str());
}

TEST_F(ConsoleTest, ExitClosesTheClient)
{
    console->addClient(fd);
    run("exit");
    EXPECT_TRUE(console->getClients().empty());
    char byte;
    EXPECT_EQ(recv(peer, &byte, 1, 0), 0); // the other end sees the close
    fd = -1;
}

} // namespace
} // namespace kiln
