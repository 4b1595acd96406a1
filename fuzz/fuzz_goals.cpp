/*
 * Round-trips arbitrary bytes as stored goals, then runs visibleTodos on each decoded goal,
 * ignoring the result.
 */
#include "FuzzCheck.h"
#include "Model/StoredForm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto goals = checkStoredRoundTrip(data, size, &tamso::decodeGoals, &tamso::encodeGoals);
    if (goals) {
        for (const tamso::Goal& goal : *goals)
            (void)goal.visibleTodos();
    }
    return 0;
}
