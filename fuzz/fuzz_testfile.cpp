// Loads arbitrary bytes as a test file.
#include "core/GlobalModul.h"
#include "runner/TestFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    GlobalModul state;
    TestFile test;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)test.loadBytes(bytes, state);
    return 0;
}
