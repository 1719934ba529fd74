// Starting erudan-journal, against a bare QMainWindow with a QTableView, each in a fresh copy of
// this program timed from main() to the window shown, as a teacher meets it (fonts, style and
// platform set up for the first time). Goal: the journal takes at most 1.2 times as long as a
// bare window with the same table view, menus and filters.
//
// The journal starts as its program does: the shared start-up of the windowed programs, the
// window over the configured folder (an empty one in the scratch folder), shown. A third kind,
// "clear button at start", is the same journal with its search box's clear button made before
// the window is shown, as the window once did: the button's icon is looked up through the icon
// theme, and the two journal figures side by side show what that costs.
#include "ColdStart.h"
#include "journal/JournalFolder.h"
#include "journal/frmJournal.h"
#include "support/JournalNoDialogs.h"
#include "support/Scratch.h"
#include "widgets/ProgramStart.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A bare window with a table view, empty or with the journal's column headers: without a text
// the bare window never loads a font, which every window with text does.
void showBare(bool headers)
{
    QMainWindow window;
    auto *table = new QTableView;
    QStandardItemModel columns(0, 8);
    if (headers) {
        columns.setHorizontalHeaderLabels({ QStringLiteral("Дата"), QStringLiteral("Ученик"),
            QStringLiteral("Класс"), QStringLiteral("Тест"), QStringLiteral("Оценка"),
            QStringLiteral("Верно"), QStringLiteral("Время"), QStringLiteral("Компьютер") });
        table->setModel(&columns);
    }
    window.setCentralWidget(table);
    window.resize(1000, 700); // the journal's size
    window.show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.winId());
}

// A bare window with what the journal window shows at start and nothing it does: the same menus,
// the two rows of filters, the table view with its column headers over the sums' tabs, a status
// line, at the same size. The goal's baseline: without them a ratio says nothing.
void showBareLikeTheJournal()
{
    QMainWindow window;
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&Файл"));
    for (const char16_t *text :
        { u"&Открыть папку...", u"О&бновить", u"Экспорт в &CSV...", u"Экспорт в &Excel (.xlsx)...",
            u"&Печать ведомости...", u"Ведомость в P&DF...", u"&Выход" })
        file->addAction(QString::fromUtf16(text));
    QMenu *edit = window.menuBar()->addMenu(QStringLiteral("&Правка"));
    edit->addAction(QStringLiteral("&Удалить выбранные записи"));
    edit->addAction(QStringLiteral("&Принять выбранные записи под вопросом"));
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    auto *row = new QHBoxLayout;
    auto *counting = new QHBoxLayout;
    layout->addLayout(row);
    layout->addLayout(counting);
    auto labelled = [](QHBoxLayout *in, const QString &text, QWidget *w) {
        in->addWidget(new QLabel(text));
        in->addWidget(w);
    };
    auto *classes = new QComboBox;
    classes->addItem(QStringLiteral("все классы"));
    auto *tests = new QComboBox;
    tests->addItem(QStringLiteral("все тесты"));
    labelled(row, QStringLiteral("&Класс:"), classes);
    labelled(row, QStringLiteral("&Тест:"), tests);
    for (const char16_t *text : { u"&С:", u"&по:" }) {
        auto *date = new QDateEdit;
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        date->setMinimumDate(QDate(2000, 1, 1));
        date->setSpecialValueText(QStringLiteral("любая"));
        labelled(row, QString::fromUtf16(text), date);
    }
    row->addWidget(new QPushButton(QStringLiteral("Се&годня")));
    row->addWidget(new QPushButton(QStringLiteral("Лю&бая дата")));
    auto *search = new QLineEdit;
    search->setPlaceholderText(QStringLiteral("ученик, класс, тест, компьютер"));
    labelled(row, QStringLiteral("П&оиск:"), search);
    auto *attempts = new QComboBox;
    attempts->addItems({ QStringLiteral("все попытки"), QStringLiteral("последняя попытка"),
        QStringLiteral("лучшая попытка"), QStringLiteral("первая попытка") });
    labelled(counting, QStringLiteral("Поп&ытки:"), attempts);
    counting->addWidget(new QCheckBox(QStringLiteral("Учитывать н&езавершённые")));
    counting->addStretch(1);
    auto *table = new QTableView;
    QStandardItemModel columns(0, 9);
    columns.setHorizontalHeaderLabels(
        { QStringLiteral("Дата"), QStringLiteral("Время"), QStringLiteral("Класс"),
            QStringLiteral("Ученик"), QStringLiteral("Тест"), QStringLiteral("Верно"),
            QStringLiteral("Оценка"), QStringLiteral("Завершение"), QStringLiteral("Компьютер") });
    table->setModel(&columns);
    table->setSortingEnabled(true);
    table->verticalHeader()->hide();
    auto *tabs = new QTabWidget;
    tabs->addTab(new QTableWidget(0, 7), QStringLiteral("Итоги по тестам"));
    tabs->addTab(new QTableWidget(0, 5), QStringLiteral("Ошибки по вопросам"));
    tabs->addTab(new QPlainTextEdit, QStringLiteral("Пропущенные строки"));
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(table);
    splitter->addWidget(tabs);
    layout->addWidget(splitter);
    window.setCentralWidget(central);
    window.statusBar()->addWidget(new QLabel(QStringLiteral("Записей: 0 из 0")), 1);
    const QRect room = window.screen()->availableGeometry();
    window.resize(room.size()); // as the journal opens
    window.show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.winId());
}

void showJournal(bool clearButtonAtStart)
{
    startWindowedProgram();
    JournalNoDialogs dialogs;
    frmJournal window(dialogs);
    window.openFolderWhenShown(Journal::journalFolder());
    if (clearButtonAtStart)
        window.findChild<QLineEdit *>(QStringLiteral("txtSearch"))->setClearButtonEnabled(true);
    window.show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.winId());
}

void coldStart(benchmark::State &state, const char *which)
{
    ColdStart::run(state, which);
}
BENCHMARK_CAPTURE(coldStart, Bare, "bare")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coldStart, BareWithHeaders, "bare-headers")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coldStart, BareLikeTheJournal, "bare-like")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coldStart, Journal, "journal")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coldStart, JournalClearButtonAtStart, "clear-button")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

int coldChild(const char *which, QElapsedTimer &sinceMain)
{
    if (std::strcmp(which, "journal") == 0)
        showJournal(false);
    else if (std::strcmp(which, "clear-button") == 0)
        showJournal(true);
    else if (std::strcmp(which, "bare-like") == 0)
        showBareLikeTheJournal();
    else
        showBare(std::strcmp(which, "bare-headers") == 0);
    std::printf("%.3f\n", sinceMain.nsecsElapsed() / 1e6);
    return 0;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    const char childFlag[] = "--cold-child=";
    const bool child = argc == 2 && std::strncmp(argv[1], childFlag, sizeof childFlag - 1) == 0;
    // The children read the settings of the parent's scratch folder.
    if (!child)
        Scratch::prepareBenchmark();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("erudan"));
    if (child)
        return coldChild(argv[1] + sizeof childFlag - 1, sinceMain);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Alternating rounds, the median of each kind: on a busy machine the figures least disturbed
    // by other work, side by side.
    std::map<std::string, std::vector<double>> times;
    for (int round = 0; round < 21; ++round) {
        for (const char *which : { "bare", "bare-headers", "bare-like", "journal", "clear-button" })
            times[which].push_back(ColdStart::childMs(which));
    }
    const double bare = median(times["bare"]);
    const double headers = median(times["bare-headers"]);
    const double journal = median(times["journal"]);
    const double clearButton = median(times["clear-button"]);
    const double like = median(times["bare-like"]);
    std::printf("cold, median of 21 alternating rounds: erudan-journal %.3f ms, with the clear "
                "button made at start %.3f ms; bare window with a table view %.3f ms (ratios "
                "%.2f and %.2f), with the column headers %.3f ms (ratios %.2f and %.2f)\n",
        journal, clearButton, bare, journal / bare, clearButton / bare, headers, journal / headers,
        clearButton / headers);
    std::printf("goal: erudan-journal <= 1.20 x baseline \"bare window with the same table view, "
                "menus and filters\": %.3f ms against %.3f ms, ratio %.2f\n",
        journal, like, journal / like);
    benchmark::Shutdown();
    return 0;
}
