// Reads arbitrary bytes as the catalogue's list file into the catalogue model, every record
// verified against its test file as in a load; the warnings go nowhere.
#include "catalogue/CatalogueModel.h"
#include "catalogue/ListFile.h"
#include "core/GlobalModul.h"
#include "support/SilentDialogs.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CatalogueModel model;
    GlobalModul state;
    SilentDialogs dialogs;
    ListFile list(model, state, dialogs);
    if (list.readBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)))) {
        // What the window then does with the model: the test list of every subject.
        for (int p = 0; p < model.SubjectCount; ++p)
            (void)model.titlesOf(p);
    }
    return 0;
}
