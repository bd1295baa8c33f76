#pragma once

// The login storage the login tests use: the real default storage over a main storage in
// a per-test folder, wrapped so that one chosen write can be refused (a full disk, a
// read-only folder) and the writes counted.
#include "ostrel/login/DefaultCorvaneLoginStorage.h"
#include "ostrel/login/TokenProtector.h"
#include "ostrel/storage/TransitionAttrStorage.h"
#include "ostrel/util/AppDirectories.h"

#include "support/TempDir.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace brimvale::test {

class CountingLoginStorage : public ostrel::ICorvaneLoginStorage {
public:
    explicit CountingLoginStorage(std::unique_ptr<ostrel::ICorvaneLoginStorage> inner_)
        : inner(std::move(inner_))
    {
    }

    // The n-th write from now (1 = the next) is refused; 0 refuses none.
    std::atomic<int> refuseWrite { 0 };
    std::atomic<int> writes { 0 };

    bool setUserId(int64_t value) override { return allowWrite() && inner->setUserId(value); }
    bool setSecurityToken(const std::string& value) override
    {
        return allowWrite() && inner->setSecurityToken(value);
    }
    bool setUserHasRegistered(bool value) override
    {
        return allowWrite() && inner->setUserHasRegistered(value);
    }
    bool getUserId(int64_t& value) override { return inner->getUserId(value); }
    bool getSecurityToken(std::string& value) override { return inner->getSecurityToken(value); }
    bool getUserHasRegistered(bool& value) override { return inner->getUserHasRegistered(value); }
    bool hasUserId() override { return inner->hasUserId(); }
    bool hasSecurityToken() override { return inner->hasSecurityToken(); }
    bool hasUserHasRegistered() override { return inner->hasUserHasRegistered(); }

private:
    bool allowWrite()
    {
        ++writes;
        const int left = refuseWrite.load();
        if (left <= 0)
            return true;
        refuseWrite = left - 1;
        return left != 1;
    }

    std::unique_ptr<ostrel::ICorvaneLoginStorage> inner;
};

// The storage folders of one test and login storages over them.
struct LoginStorageFolder {
    explicit LoginStorageFolder(const std::filesystem::path& root_)
        : root(root_)
        , folders { (root_ / "local").string(), (root_ / "roaming").string(), (root_ / "cache").string() }
    {
    }

    // A new login storage over the folder (as a new run of the program makes one).
    std::unique_ptr<CountingLoginStorage> open() const
    {
        return std::make_unique<CountingLoginStorage>(std::make_unique<ostrel::DefaultCorvaneLoginStorage>(
            ostrel::TransitionAttrStorage::createMain(folders),
            std::make_shared<ostrel::TokenProtector>((root / "keys" / "token.key").string())));
    }

    // Every stored byte (file name and contents), the key file left out.
    std::string allStoredBytes() const
    {
        std::map<std::string, std::string> files;
        if (std::filesystem::exists(root)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
                if (entry.is_regular_file() && entry.path().filename() != "token.key")
                    files[entry.path().string()] = readFile(entry.path());
            }
        }
        std::string bytes;
        for (const auto& [name, contents] : files)
            bytes += name + "\n" + contents + "\n";
        return bytes;
    }

    std::filesystem::path root;
    ostrel::AppDirectories folders;
};

} // namespace brimvale::test
