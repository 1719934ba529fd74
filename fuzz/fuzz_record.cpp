// Reads arbitrary bytes as a record file, field by field, with the requested type chosen by
// the data itself, until the first failure.
#include "core/RecordFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the sequence of requested types; the rest is the file.
    const uint8_t plan = data[0];
    RecordReader reader;
    reader.openBytes(QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
    for (int i = 0; i < 4096; ++i) {
        RecordStatus status = RecordStatus::Ok;
        switch ((plan >> ((i % 4) * 2)) & 3) {
        case 0: {
            QString text;
            status = reader.readText(text);
            break;
        }
        case 1: {
            int16_t n = 0;
            status = reader.readInt16(n);
            break;
        }
        case 2: {
            float f = 0;
            status = reader.readFloat(f);
            break;
        }
        default: {
            GeneralValue v;
            status = reader.readValue(v);
            (void)v.toCaption();
            (void)v.toIndex();
            break;
        }
        }
        if (status != RecordStatus::Ok)
            break;
    }
    return 0;
}
