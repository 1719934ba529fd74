// Saves the two stress catalogues in turn to the list file named on the command line, for
// ever, until it is killed. It writes one line to stdout once the first save is done, so the
// killing test knows the saving has started.
#include "SaveStress.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: erudan_savestress <list file>\n", stderr);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const SaveStress::Catalogue catalogues[2] = { SaveStress::make(0), SaveStress::make(1) };
    for (unsigned long i = 1;; ++i) {
        if (!SaveStress::save(path, catalogues[i % 2]))
            return 1;
        if (i == 1) {
            std::fputs("saving\n", stdout);
            std::fflush(stdout);
        }
    }
}
