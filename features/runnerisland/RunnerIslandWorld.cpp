#include "features/runnerisland/RunnerIslandWorld.h"

RunnerIslandWorld::RunnerIslandWorld(IRunnerPhysicsWorld& physics_)
    : physics(physics_)
{
}

void RunnerIslandWorld::advance(float elapsed)
{
    accumulator += elapsed;
    while (accumulator >= kStep) {
        physics.step(kStep);
        ++stepCount;
        simulatedTime += kStep;
        accumulator -= kStep;
    }
    physics.setInterpolation(accumulator / kStep);
}

void RunnerIslandWorld::add(void* object)
{
    ++objectCount;
    physics.add(object);
}
