#pragma once

#include "kiln/2d/Node.h"

#include <functional>

class ISoundManager;

// The level-up offer's view: it holds the dragon node on which the offer plays the
// dragon's evolution. Main thread only.
class LevelUpOfferView : public kiln::Node {
public:
    static constexpr const char* kEvolutionSheet = "Engine/d_evolution_001";
    static constexpr const char* kEvolutionFramePattern = "d_evolution_001%04d";
    static constexpr const char* kEvolutionSound = "LVL_UP_OFFER_DRAGON_EVOLUTION_SFX";
    static constexpr float kEvolutionFrameDelay = 0.05f;
    static constexpr float kEvolutionCallbackDelay = 0.5f;

    ~LevelUpOfferView() override;

    static LevelUpOfferView* create();

    // The node the evolution plays on; retained while set.
    void setDragonNode(kiln::Node* node);
    kiln::Node* getDragonNode() const { return dragonNode; }
    // The game's sound manager (not owned; may be null: no sound).
    void setSoundManager(ISoundManager* manager) { soundManager = manager; }

    // Plays the evolution sheet once over the centre of the dragon node with its sound,
    // and calls `done` 0.5 s later. Without a dragon node or when the sheet has no
    // frames nothing happens and `done` is not called. Answers whether it started.
    bool playEvolution(std::function<void()> done);

protected:
    LevelUpOfferView() = default;

private:
    kiln::Node* dragonNode = nullptr;
    ISoundManager* soundManager = nullptr;
};
