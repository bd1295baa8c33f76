#pragma once

#include "kiln/extensions/skeleton/KLParser.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ostrel::skeleton {

class FlashAnimation;
class FlashBezierCurve;
class FlashContainerBezierCurve;
class FlashPackAnimationsData;

// Reads a Flash animation pack (".bin") into a FlashPackAnimationsData: the animations
// asked for (or the pack's own root list when none are asked for) and, recursively,
// the animations they nest.
//
// A damaged pack (cut short, wrong magic, offsets past the end, a record whose id is not
// its index entry, a label without its end) fails the parse; animations completed before
// the damage stay in the store, a half-read one never enters it. A nested reference back
// to an animation still being read, or nesting deeper than kMaxNesting, is not followed.
// Runs on a loader thread; one parse at a time.
class FlashParserAnimationBin : public virtual kiln::extension::skeleton::KLParser {
public:
    static constexpr uint32_t kMagic = 0xFECABEBE;
    static constexpr int kMaxNesting = 64;
    using IntegrityCheck = std::function<uint32_t(const unsigned char* bytes, size_t length)>;

    // A content scale of 0 or less takes the running director's (1 without one).
    explicit FlashParserAnimationBin(
        std::shared_ptr<FlashContainerBezierCurve> curveRegistry, float contentScale = 0.f);
    ~FlashParserAnimationBin() override;

    // The store that receives the animations (retained while set).
    void setStore(FlashPackAnimationsData* store);
    FlashPackAnimationsData* getStore() const { return _store; }
    // The ids (hashes) of the names; empty: the pack's root list, leniently.
    void setRequested(const std::vector<std::string>& names);
    void setAliases(std::map<uint32_t, uint32_t> aliases) { _aliases = std::move(aliases); }
    void setInverseAtlasScale(float inverse) { _inverseAtlasScale = inverse; }
    void setIntegrityCheck(IntegrityCheck check) { _integrityCheck = std::move(check); }

    bool parse(kiln::extension::skeleton::KLFileStream& stream) override;

private:
    struct Damaged { };

    void readExact(void* buffer, size_t size);
    uint32_t readU32();
    float readF32();
    std::unique_ptr<FlashAnimation> loadAnimation(uint32_t id, int depth);
    bool inIndex(uint32_t id, uint32_t* offset) const;

    kiln::extension::skeleton::KLFileStream* _stream = nullptr;
    FlashPackAnimationsData* _store = nullptr;
    std::shared_ptr<FlashContainerBezierCurve> _curveRegistry;
    std::vector<std::pair<uint32_t, uint32_t>> _index;
    std::vector<uint32_t> _containerIds;
    std::vector<FlashBezierCurve*> _curves;
    std::vector<uint32_t> _requested;
    IntegrityCheck _integrityCheck;
    std::map<uint32_t, uint32_t> _aliases;
    std::set<uint32_t> _inProgress;
    float _inverseAtlasScale = 1.f;
    float _contentScale = 1.f;
};

} // namespace ostrel::skeleton
