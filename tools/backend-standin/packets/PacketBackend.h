#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace brimvale::standin {

// The backend's command-packet endpoint ("/vazaruvederi/packet/execution"), independent
// of the transport that carries it. It checks the request the way the real backend does
// (the signed "data" form value with the game key, and "x-cv-sign" over the raw body with
// the bootstrap key when the header is present), applies each command once, keeps a
// ledger of applied commands by command number ("first_number" + index) and answers each
// command with {"cmd", "number"}, signing the answer with the game key. A number already
// in the ledger is answered from it and never applied again, so a resent packet is
// harmless. Tests script faults per packet (statuses, dropped, delayed, cut or wrongly
// signed answers) and push server-to-client commands and "state" into answers.
//
// The backend stand-in keeps one per open session in its strict form: every refusal has a
// JSON body {"error": "<reason>"}, commands are applied by its handler table, whole
// answers are kept so that a resend is answered byte for byte and pushes reach the client
// once, and a command number that comes back with another command means the client
// numbered afresh.
//
// Thread-safe: the server's threads call handle(), tests script and read from theirs.
// Keys are never logged.
class PacketBackend {
public:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    static constexpr const char* kPath = "/vazaruvederi/packet/execution";

    // What one packet exchange does, in the order the server meets it.
    enum class Fault {
        None,
        // Answers this status without applying anything.
        StatusBeforeApply,
        // Applies, then closes the connection without a status line.
        DropAfterApply,
        // Applies, then waits the stall time before answering (past the client's time-out).
        StallAfterApply,
        // Applies, then signs the answer with another key.
        WrongSignature,
        // Applies, then answers without "x-cv-sign".
        MissingSignature,
        // Applies, then writes the right signature in upper-case digits.
        UpperCaseSignature,
        // Applies, then announces the whole body but sends half of it and closes.
        CutAfterApply,
    };
    struct Step {
        Fault fault = Fault::None;
        int status = 503; // for StatusBeforeApply
    };

    // How the transport must deliver an answer.
    struct Answer {
        enum class Delivery { Whole, Drop, Cut };
        int status = 200;
        Pairs headers;
        std::string body;
        Delivery delivery = Delivery::Whole;
        std::chrono::milliseconds stall { 0 };
        // For an exchange log: why the packet was refused, or what happened to it
        // ("answered from ledger", "numbering restarted at N"). Never a key or a value.
        std::string note;
    };

    struct LedgerEntry {
        int32_t number = 0;
        std::string cmd;
        std::string args; // the command's "args" as JSON text
        int applied = 0; // how often it was applied: 1, or the backend is broken
        int answered = 0; // how often it was answered (resends included)
        std::string digest; // SHA-256 (hex) of "cmd" and "args": what a resend must match
        std::string result; // the "result" answered for it (JSON text), empty for none
    };

    // A whole answer kept for a packet, so that the same packet again gets it byte for byte.
    struct StoredAnswer {
        int32_t firstNumber = 0;
        int32_t count = 0; // commands in the packet
        std::string digest; // of the packet's commands and acks ("ts" and "time" left out)
        std::string body;
    };
    // What a ledger must keep between runs of a program: the applied commands, the stored
    // answers and the pushed commands not yet sent.
    struct Saved {
        std::vector<LedgerEntry> entries;
        std::vector<StoredAnswer> answers;
        std::vector<std::pair<std::string, std::string>> pushes; // cid, command as JSON text
    };

    // A server-to-client command: it rides in an answer's "push" list as
    // {"cid", "cmd", "ts": 0, "args"}.
    struct Push {
        std::string cid;
        std::string cmd;
        std::string argsJson = "[]";
    };
    // Applies one new command: its number, "cmd" and "args" (JSON text) in, its "result"
    // (JSON text; empty: the command result set below, or none) out. Commands it appends
    // to `pushes` ride in this packet's answer. Runs under the backend's lock: it must not
    // call back into the backend.
    using Applier = std::function<std::string(
        int32_t number, const std::string& cmd, const std::string& argsJson, std::vector<Push>& pushes)>;

    PacketBackend(std::string gameKey, std::string bootstrapKey);

    // One exchange: the request's method, path, headers and raw body.
    Answer handle(
        const std::string& method, const std::string& path, const Pairs& headers, const std::string& body);

    // Scripting (any thread). Steps are used one per packet request, in order; without
    // one a packet gets a normal answer.
    void script(std::vector<Step> steps);
    void addStep(Step step);
    // Steps drawn at random (seeded) for every packet without a scripted step: each
    // fault with `faultPercent` percent in total, spread evenly over `faults`.
    void setRandomFaults(std::vector<Fault> faults, int faultPercent, uint32_t seed);
    void setStall(std::chrono::milliseconds duration);
    // A server-to-client command that rides in every good answer until a packet
    // acknowledges its "cid".
    void pushCommand(const std::string& cid, const std::string& cmd, const std::string& argsJson = "[]");
    // A "state" dictionary (JSON text) for the next good answer; empty for none.
    void setState(std::string json);
    // Makes "x-cv-sign" over the request body required (by default it is checked only
    // when present).
    void setRequireBodySignature(bool value);
    // What a known number with another command means. By default it is answered from the
    // ledger and counted as a conflict; with restart on, the client numbered afresh (its
    // queue was reset), so the ledger entries from that number on are dropped and the
    // command is applied as new.
    void setRestartOnRenumber(bool value);
    // Checks every packet's shape before anything of it is applied: "commands", when
    // present, is a list of dictionaries, each with a text "cmd" and an integer "number"
    // running on from "first_number". A packet that fails gets 400 {"error": "<reason>"}.
    void setStrictCommands(bool value);
    // JSON text written as "result" into every answered command (by default none).
    void setCommandResult(std::string json);
    // Who applies new commands (by default nobody: a command is only recorded).
    void setApplier(Applier applier);
    // Stored answers: a packet that repeats a stored one ("first_number", commands and
    // acks) gets the stored body byte for byte, and a pushed command rides in exactly one
    // answer (and in that answer's repeats) instead of in every answer until acknowledged.
    void setStoredAnswers(bool value);
    // Whether forms, refusals, first numbers and acks are kept for reading and refusals
    // echoed to stderr (on by default). A long-running program turns it off.
    void setRecording(bool value);
    // At most this many ledger entries are kept (the oldest go first); 0 keeps all.
    void setLedgerLimit(size_t entries);

    // The ledger and stored answers as they stand, and their return (rolling back a change
    // that could not be stored, or loading a saved run).
    Saved saved() const;
    void restore(const Saved& value);

    // Reading (any thread).
    std::vector<LedgerEntry> ledger() const; // ordered by number
    int ledgerSize() const;
    std::vector<int32_t> firstNumbers() const; // of every packet that passed its checks
    std::vector<Pairs> forms() const; // every parsed form, in arrival order
    std::vector<std::string> log() const;
    std::vector<std::string> acks() const; // every "cid" acknowledged, in arrival order
    size_t pendingSteps() const;
    int conflicts() const; // numbers reused for a different command

    static Pairs parseForm(const std::string& body);
    static std::string hmacHex(const std::string& key, const std::string& bytes);

private:
    Answer reject(int status, const std::string& message);
    Step nextStep();
    std::string pushesJson();

    const std::string gameKey;
    const std::string bootstrapKey;

    mutable std::mutex mutex;
    std::deque<Step> steps;
    std::vector<Fault> randomFaults;
    int randomPercent = 0;
    uint32_t randomState = 1;
    std::chrono::milliseconds stall { 3000 };
    std::map<int32_t, LedgerEntry> entries;
    std::vector<int32_t> seenFirstNumbers;
    std::vector<Pairs> seenForms;
    std::vector<std::string> lines;
    std::vector<std::string> seenAcks;
    std::vector<std::pair<std::string, std::string>> pushes; // cid, command JSON
    std::string state;
    int conflictCount = 0;
    bool requireBodySignature = false;
    bool restartOnRenumber = false;
    bool strictCommands = false;
    bool storedAnswers = false;
    bool recording = true;
    size_t ledgerLimit = 0;
    std::string commandResult;
    Applier applier;
    std::deque<StoredAnswer> answers; // newest last
};

} // namespace brimvale::standin
