/*
 * Round-trips arbitrary bytes as stored assignments; input that does not decode passes.
 */
#include "FuzzCheck.h"
#include "Model/StoredForm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)checkStoredRoundTrip(data, size, &tamso::decodeAssignments, &tamso::encodeAssignments);
    return 0;
}
