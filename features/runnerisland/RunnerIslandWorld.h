#pragma once

#include <cstdint>

// The physics the runner world drives: it advances in fixed steps and draws its bodies
// interpolated between the last two steps.
class IRunnerPhysicsWorld {
public:
    virtual ~IRunnerPhysicsWorld() = default;
    virtual void step(float seconds) = 0;
    virtual void setInterpolation(float fraction) = 0;
    virtual void add(void* object) = 0;
};

// Runs the runner simulation in fixed steps of 0.008 s whatever the frame rate, so a run
// replays the same from its seed and inputs. Main thread; not re-entrant.
class RunnerIslandWorld {
public:
    static constexpr float kStep = 0.008f;

    explicit RunnerIslandWorld(IRunnerPhysicsWorld& physics);

    // Adds the elapsed time and runs every whole step it covers; the rest is kept for the
    // next frame and told to the physics as the interpolation fraction.
    void advance(float elapsed);
    // Hands the object to the step bookkeeping and to the physics.
    void add(void* object);

    uint64_t getStepCount() const { return stepCount; }
    double getSimulatedTime() const { return simulatedTime; }
    float getAccumulator() const { return accumulator; }
    uint64_t getObjectCount() const { return objectCount; }

private:
    IRunnerPhysicsWorld& physics;
    float accumulator = 0.0f;
    uint64_t stepCount = 0;
    double simulatedTime = 0.0;
    uint64_t objectCount = 0;
};
