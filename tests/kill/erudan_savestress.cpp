// Saves the stress catalogues to the list file named on the command line.
//
//   erudan_savestress <list file>
//     saves the two catalogues in turn for ever, until it is killed; it writes one line to
//     stdout once the first save is done, so the killing test knows the saving has started.
//   erudan_savestress <list file> <variant> <saves>
//     saves catalogue <variant> (0 or 1) <saves> times, reading the list back under its lock
//     after each save: it must be one of the two catalogues, whole (another copy may have saved
//     in between). Prints "saves <n> slowest <ms>" and ends with 0; 1 when a save failed, 3
//     when a list read back was not whole.
#include "SaveStress.h"

#include "catalogue/ListLock.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

int saveAndCheck(const QString &path, int variant, int saves)
{
    const SaveStress::Catalogue catalogues[2] = { SaveStress::make(0), SaveStress::make(1) };
    qint64 slowest = 0;
    for (int i = 0; i < saves; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!SaveStress::save(path, catalogues[variant]))
            return 1;
        slowest = qMax(slowest, timer.elapsed());
        SaveStress::Catalogue back;
        ListLock lock(path);
        if (lock.acquire() != ListLock::State::Held || !SaveStress::read(path, back)
            || !(back == catalogues[0] || back == catalogues[1]))
            return 3;
    }
    std::printf("saves %d slowest %lld\n", saves, static_cast<long long>(slowest));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 4) {
        std::fputs("usage: erudan_savestress <list file> [<variant> <saves>]\n", stderr);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (argc == 4)
        return saveAndCheck(
            path, QByteArray(argv[2]).toInt() == 1 ? 1 : 0, QByteArray(argv[3]).toInt());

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
