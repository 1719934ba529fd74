// Reads arbitrary bytes as the catalogue's list file into the catalogue model, every record
// verified against its test file as in a load; the store reports and shows nothing.
#include "catalogue/CatalogueModel.h"
#include "catalogue/ListStore.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CatalogueModel model;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (ListStore::readBytes(bytes, model).ok) {
        // What the window then does with the model: the test list of every subject.
        for (int p = 0; p < model.SubjectCount; ++p)
            (void)model.titlesOf(p);
    }
    return 0;
}
