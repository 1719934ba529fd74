// Appends journal records to the file named on the command line, as the program does.
//
//   erudan_journalstress <file> <tag> <count>
//     appends records 1 to <count> of writer <tag> (journalStressRecord); with count 0 for ever,
//     until it is killed, writing one '.' to stdout after each record so that the killing test
//     knows how far it got. Ends with 0, or 1 when a record could not be written.
#include "JournalStress.h"

#include "journal/JournalFile.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4)
        return 64;
    const QString &path = args[1];
    const QString &tag = args[2];
    const int count = args[3].toInt();
    for (int n = 1; count == 0 || n <= count; ++n) {
        QString error;
        if (!JournalFile::append(path, journalStressRecord(tag, n), &error)) {
            std::fprintf(stderr, "record %d: %s\n", n, qPrintable(error));
            return 1;
        }
        if (count == 0) {
            std::fputc('.', stdout);
            std::fflush(stdout);
        }
    }
    return 0;
}
