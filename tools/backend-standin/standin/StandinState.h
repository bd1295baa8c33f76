#pragma once

#include "packets/PacketBackend.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brimvale::standin {

// One account of the backend stand-in. Only digests of the secrets are stored and
// compared: the token and the session id are handed out in the login answer. Their clear
// values stay in memory for tests only, from the login that made them on; they are never
// written to the state file, so they are empty after a restart.
struct StandinAccount {
    int64_t id = 0;
    std::string tokenSha256; // SHA-256 of the security token, 64 hex digits
    std::string sessionSha256; // SHA-256 of the open session's id; empty for none
    std::string userJson; // the player's data, a JSON dictionary
    std::string token; // in memory only (see above)
    std::string sessionId; // in memory only (see above)
};

// What the stand-in keeps between runs (its --state file): every account with the ledger
// of its open session. The file is JSON:
//   {"version": 1, "accounts": [{"id", "token_sha256", "session_sha256", "user",
//     "ledger": {"entries": [...], "answers": [...], "pushes": [...]}}]}
struct StandinState {
    static constexpr int kVersion = 1;
    struct Entry {
        StandinAccount account;
        PacketBackend::Saved ledger;
    };
    std::vector<Entry> accounts;
};

std::string writeStandinState(const StandinState& state);
// False with `error` naming the first fault when `text` is not a state of this version;
// `state` is then left as it was.
bool readStandinState(const std::string& text, StandinState& state, std::string& error);

} // namespace brimvale::standin
