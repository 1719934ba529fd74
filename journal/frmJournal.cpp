#include "journal/frmJournal.h"

#include "journal/ClassSheet.h"
#include "journal/JournalDialogs.h"
#include "journal/JournalExport.h"
#include "journal/JournalModel.h"
#include "journal/JournalStats.h"
#include "journal/RunProgress.h"
#include "journal/frmClassLive.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QSet>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The earliest date of the date boxes stands for "no bound".
const QDate NoDate(2000, 1, 1);

const QString Title = QStringLiteral("Журнал результатов");
// A run in progress writes at each answer; one silent for an hour has ended without a record.
constexpr qint64 StaleProgressSeconds = 3600;

QDateEdit *makeDateEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setMinimumDate(NoDate);
    edit->setSpecialValueText(QStringLiteral("любая"));
    edit->setDate(NoDate);
    return edit;
}

QTableWidgetItem *cell(const QString &text, Qt::Alignment align = Qt::AlignLeft)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    return item;
}

} // namespace

frmJournal::frmJournal(JournalDialogs &dialogs, QWidget *parent)
    : QMainWindow(parent)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmJournal"));
    setWindowTitle(Title);
    m_model = new JournalModel(this);
    m_filter = new JournalFilter(this);
    m_filter->setSourceModel(m_model);

    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("tblJournal"));
    m_table->setModel(m_filter);
    m_table->setSortingEnabled(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    // Rows of one height: the view need not measure 100,000 of them.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setResizeContentsPrecision(100);
    m_table->sortByColumn(JournalModel::Date, Qt::DescendingOrder);

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(createFilters());
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(m_table);
    splitter->addWidget(createSums());
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter);
    setCentralWidget(central);

    m_lblCount = new QLabel;
    m_lblCount->setObjectName(QStringLiteral("lblCount"));
    statusBar()->addWidget(m_lblCount, 1);

    createActions();
    createMenus();
    // Sorting changes no sum: they follow the filters and the records only.
    resize(1000, 700);
}

frmJournal::~frmJournal() = default;

QWidget *frmJournal::createFilters()
{
    // Two rows: what narrows the records, then how runs are counted; one row leaves the search
    // box no room at 1280 pixels.
    auto *box = new QWidget;
    auto *rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    auto *counting = new QHBoxLayout;
    rows->addLayout(row);
    rows->addLayout(counting);
    m_cboClass = new QComboBox;
    m_cboClass->setObjectName(QStringLiteral("cboClass"));
    m_cboTest = new QComboBox;
    m_cboTest->setObjectName(QStringLiteral("cboTest"));
    m_cboTest->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_dateFrom = makeDateEdit(QStringLiteral("dateFrom"), box);
    m_dateTo = makeDateEdit(QStringLiteral("dateTo"), box);
    m_txtSearch = new QLineEdit;
    m_txtSearch->setObjectName(QStringLiteral("txtSearch"));
    m_txtSearch->setPlaceholderText(QStringLiteral("ученик, класс, тест, компьютер"));
    auto label = [](QHBoxLayout *in, const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text);
        l->setBuddy(buddy);
        in->addWidget(l);
        in->addWidget(buddy);
    };
    label(row, QStringLiteral("&Класс:"), m_cboClass);
    label(row, QStringLiteral("&Тест:"), m_cboTest);
    label(row, QStringLiteral("&С:"), m_dateFrom);
    label(row, QStringLiteral("&по:"), m_dateTo);
    label(row, QStringLiteral("П&оиск:"), m_txtSearch);
    row->setStretchFactor(m_txtSearch, 1);
    // In the order of JournalPick::Attempt.
    m_cboAttempt = new QComboBox;
    m_cboAttempt->setObjectName(QStringLiteral("cboAttempt"));
    m_cboAttempt->addItems({ QStringLiteral("все попытки"), QStringLiteral("последняя попытка"),
        QStringLiteral("лучшая попытка"), QStringLiteral("первая попытка") });
    label(counting, QStringLiteral("Поп&ытки:"), m_cboAttempt);
    m_chkAllEndings = new QCheckBox(QStringLiteral("Учитывать н&езавершённые"));
    m_chkAllEndings->setObjectName(QStringLiteral("chkAllEndings"));
    m_chkAllEndings->setToolTip(QStringLiteral(
        "Считать в итогах и ведомости и остановленные, закрытые и прерванные прохождения"));
    counting->addWidget(m_chkAllEndings);
    counting->addStretch(1);
    connect(m_cboAttempt, &QComboBox::currentIndexChanged, this, &frmJournal::applyFilters);
    connect(m_chkAllEndings, &QCheckBox::toggled, this, &frmJournal::applyFilters);
    connect(m_cboClass, &QComboBox::currentIndexChanged, this, &frmJournal::applyFilters);
    connect(m_cboTest, &QComboBox::currentIndexChanged, this, &frmJournal::applyFilters);
    connect(m_dateFrom, &QDateEdit::dateChanged, this, &frmJournal::applyFilters);
    connect(m_dateTo, &QDateEdit::dateChanged, this, &frmJournal::applyFilters);
    // The clear button comes with the first text, before which it does not show anyway: its icon
    // is looked up through the icon theme, a quarter of the window's start-up.
    connect(m_txtSearch, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!text.isEmpty())
            m_txtSearch->setClearButtonEnabled(true);
    });
    connect(m_txtSearch, &QLineEdit::textChanged, this, &frmJournal::applyFilters);
    return box;
}

QWidget *frmJournal::createSums()
{
    auto *tabs = new QTabWidget;
    m_testSums = new QTableWidget(0, 7);
    m_testSums->setObjectName(QStringLiteral("tblTestSums"));
    m_testSums->setHorizontalHeaderLabels({ QStringLiteral("Тест"), QStringLiteral("Прохождений"),
        QStringLiteral("Средняя оценка"), QStringLiteral("«2»"), QStringLiteral("«3»"),
        QStringLiteral("«4»"), QStringLiteral("«5»") });
    m_questionShares = new QTableWidget(0, 4);
    m_questionShares->setObjectName(QStringLiteral("tblQuestionShares"));
    m_questionShares->setHorizontalHeaderLabels(
        { QStringLiteral("Тест"), QStringLiteral("Вопрос №"), QStringLiteral("Неверных ответов"),
            QStringLiteral("Доля прохождений с ошибкой") });
    for (QTableWidget *t : { m_testSums, m_questionShares }) {
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->verticalHeader()->hide();
        t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    m_skipped = new QPlainTextEdit;
    m_skipped->setObjectName(QStringLiteral("txtSkipped"));
    m_skipped->setReadOnly(true);
    tabs->addTab(m_testSums, QStringLiteral("Итоги по тестам"));
    tabs->addTab(m_questionShares, QStringLiteral("Ошибки по вопросам"));
    tabs->addTab(m_skipped, QStringLiteral("Пропущенные строки"));
    tabs->setObjectName(QStringLiteral("tabSums"));
    return tabs;
}

void frmJournal::createActions()
{
    auto make = [this](const QString &text, const char *name, const QKeySequence &keys = {}) {
        auto *a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        return a;
    };
    m_actOpen = make(QStringLiteral("&Открыть папку..."), "actOpen", QKeySequence::Open);
    m_actReload = make(QStringLiteral("О&бновить"), "actReload", QKeySequence::Refresh);
    m_actCsv = make(QStringLiteral("Экспорт в &CSV..."), "actCsv");
    m_actXlsx = make(QStringLiteral("Экспорт в &Excel (.xlsx)..."), "actXlsx");
    m_actXlsx->setVisible(JournalExport::xlsxAvailable());
    m_actPrint = make(QStringLiteral("&Печать ведомости..."), "actPrint", QKeySequence::Print);
    m_actPdf = make(QStringLiteral("Ведомость в P&DF..."), "actPdf");
    m_actDelete
        = make(QStringLiteral("&Удалить выбранные записи"), "actDelete", QKeySequence::Delete);
    m_actAccept = make(QStringLiteral("&Принять выбранные записи под вопросом"), "actAccept");
    m_actExit = make(QStringLiteral("&Выход"), "actExit", QKeySequence::Quit);

    connect(m_actOpen, &QAction::triggered, this, [this] {
        const QString chosen = m_dialogs.chooseFolder(m_folder);
        if (!chosen.isEmpty())
            openFolder(chosen);
    });
    connect(m_actReload, &QAction::triggered, this, [this] { openFolder(m_folder); });
    connect(m_actCsv, &QAction::triggered, this, [this] { exportTo(false); });
    connect(m_actXlsx, &QAction::triggered, this, [this] { exportTo(true); });
    connect(m_actPrint, &QAction::triggered, this,
        [this] { m_dialogs.printPreview([this](QPrinter *p) { printSheet(p); }); });
    connect(m_actPdf, &QAction::triggered, this, [this] {
        const QString path = m_dialogs.saveFile(QStringLiteral("Ведомость в PDF"),
            QStringLiteral("PDF (*.pdf)"), QStringLiteral("ведомость.pdf"));
        if (!path.isEmpty() && !savePdf(path))
            m_dialogs.tell(QStringLiteral("Не удалось записать файл ") + path, Title);
    });
    connect(m_actDelete, &QAction::triggered, this, &frmJournal::deleteSelected);
    connect(m_actAccept, &QAction::triggered, this, &frmJournal::acceptSelected);
    connect(m_actExit, &QAction::triggered, this, &QWidget::close);
}

void frmJournal::createMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Файл"));
    file->addAction(m_actOpen);
    file->addAction(m_actReload);
    file->addSeparator();
    file->addAction(m_actCsv);
    file->addAction(m_actXlsx);
    file->addSeparator();
    file->addAction(m_actPrint);
    file->addAction(m_actPdf);
    file->addSeparator();
    file->addAction(m_actExit);
    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Правка"));
    edit->addAction(m_actDelete);
    edit->addAction(m_actAccept);
    QMenu *now = menuBar()->addMenu(QStringLiteral("&Класс"));
    QAction *live = now->addAction(QStringLiteral("Класс &сейчас"));
    live->setObjectName(QStringLiteral("actClassLive"));
    connect(live, &QAction::triggered, this, [this] {
        auto *window = new frmClassLive(m_folder, {}, this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->startPolling();
        window->show();
    });
}

void frmJournal::openFolder(const QString &folder)
{
    m_folder = folder;
    // Runs whose program died and whose progress nobody has written for an hour are recorded
    // as «прерван» first, so that they are read with the rest.
    RunProgress::completeLeft(folder, QString(), StaleProgressSeconds);
    m_contents = JournalFile::readFolder(folder);
    setWindowTitle(Title + QStringLiteral(" — ") + QDir::toNativeSeparators(folder));
    m_model->setEntries(m_contents.entries);
    fillFilterLists();
    // Measured on the first rows only, so cheap for a year.
    m_table->resizeColumnsToContents();
    QStringList skipped;
    for (const JournalFile::Skipped &s : m_contents.skipped) {
        skipped.append(QStringLiteral("%1, строка %2: %3")
                           .arg(QDir::toNativeSeparators(s.file))
                           .arg(s.line)
                           .arg(s.reason));
    }
    m_skipped->setPlainText(skipped.join(QLatin1Char('\n')));
    updateSums();
}

void frmJournal::fillFilterLists()
{
    const QString wasClass = m_cboClass->currentIndex() > 0 ? m_cboClass->currentText() : QString();
    const QString wasTest = m_cboTest->currentIndex() > 0 ? m_cboTest->currentText() : QString();
    QSet<QString> classes;
    QSet<QString> tests;
    for (const JournalFile::Entry &e : m_contents.entries) {
        classes.insert(e.record.className);
        tests.insert(e.record.testTitle);
    }
    auto fill = [](QComboBox *box, const QString &all, QSet<QString> set, const QString &keep) {
        QStringList items(set.begin(), set.end());
        items.removeAll(QString());
        std::sort(items.begin(), items.end(),
            [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
        const QSignalBlocker block(box);
        box->clear();
        box->addItem(all);
        box->addItems(items);
        box->setCurrentIndex(qMax(0, box->findText(keep)));
    };
    fill(m_cboClass, QStringLiteral("все классы"), classes, wasClass);
    fill(m_cboTest, QStringLiteral("все тесты"), tests, wasTest);
    applyFilters();
}

void frmJournal::applyFilters()
{
    JournalFilter::Filters f;
    f.className = m_cboClass->currentIndex() > 0 ? m_cboClass->currentText() : QString();
    f.test = m_cboTest->currentIndex() > 0 ? m_cboTest->currentText() : QString();
    f.from = m_dateFrom->date() == NoDate ? QDate() : m_dateFrom->date();
    f.to = m_dateTo->date() == NoDate ? QDate() : m_dateTo->date();
    f.text = m_txtSearch->text();
    f.attempt = JournalPick::Attempt(m_cboAttempt->currentIndex());
    f.allEndings = m_chkAllEndings->isChecked();
    m_filter->setFilters(f);
    updateSums();
}

void frmJournal::updateSums()
{
    const QList<const JournalFile::Entry *> shown = m_filter->shownUnordered();
    const QList<const JournalFile::Entry *> rows = counted(shown);
    const QList<JournalStats::TestSum> sums = JournalStats::testSums(rows);
    m_testSums->setRowCount(int(sums.size()));
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    for (int i = 0; i < sums.size(); ++i) {
        const JournalStats::TestSum &s = sums[i];
        m_testSums->setItem(i, 0, cell(s.test));
        m_testSums->setItem(i, 1, cell(QString::number(s.runs), Qt::AlignRight));
        m_testSums->setItem(i, 2, cell(russian.toString(s.averageGrade, 'f', 2), Qt::AlignRight));
        for (int g = 0; g < 4; ++g)
            m_testSums->setItem(
                i, 3 + g, cell(QString::number(s.grades[size_t(g)]), Qt::AlignRight));
    }
    const QList<JournalStats::QuestionShare> shares = JournalStats::questionShares(rows);
    m_questionShares->setRowCount(int(shares.size()));
    for (int i = 0; i < shares.size(); ++i) {
        const JournalStats::QuestionShare &q = shares[i];
        m_questionShares->setItem(i, 0, cell(q.test));
        m_questionShares->setItem(i, 1, cell(QString::number(q.question), Qt::AlignRight));
        m_questionShares->setItem(
            i, 2, cell(QStringLiteral("%1 из %2").arg(q.wrong).arg(q.runs), Qt::AlignRight));
        m_questionShares->setItem(i, 3,
            cell(russian.toString(100.0 * q.share(), 'f', 0) + QStringLiteral(" %"),
                Qt::AlignRight));
    }
    m_lblCount->setText(QStringLiteral("Записей: %1 из %2; файлов: %3; пропущено строк: %4")
                            .arg(shown.size())
                            .arg(m_contents.entries.size())
                            .arg(m_contents.files.size())
                            .arg(m_contents.skipped.size()));
}

QList<const JournalFile::Entry *> frmJournal::counted(
    const QList<const JournalFile::Entry *> &rows) const
{
    return JournalPick::byEnding(rows, m_chkAllEndings->isChecked());
}

bool frmJournal::exportCsv(const QString &path)
{
    return JournalExport::toCsv(path, m_filter->shown());
}

bool frmJournal::exportXlsx(const QString &path)
{
    return JournalExport::toXlsx(path, m_filter->shown());
}

void frmJournal::exportTo(bool xlsx)
{
    const QString path = m_dialogs.saveFile(QStringLiteral("Экспорт записей"),
        xlsx ? QStringLiteral("Книга Excel (*.xlsx)") : QStringLiteral("Таблица CSV (*.csv)"),
        xlsx ? QStringLiteral("журнал.xlsx") : QStringLiteral("журнал.csv"));
    if (path.isEmpty())
        return;
    QString error;
    const bool ok = xlsx ? JournalExport::toXlsx(path, m_filter->shown(), &error)
                         : JournalExport::toCsv(path, m_filter->shown(), &error);
    if (!ok)
        m_dialogs.tell(QStringLiteral("Не удалось записать файл %1: %2").arg(path, error), Title);
}

QString frmJournal::sheet() const
{
    return ClassSheet::html(counted(m_filter->shown()));
}

void frmJournal::printSheet(QPrinter *printer) const
{
    QTextDocument sheet;
    sheet.setHtml(this->sheet());
    sheet.print(printer);
}

bool frmJournal::savePdf(const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(QStringLiteral("Ведомость"));
    printSheet(&printer);
    return QFileInfo(path).size() > 0;
}

void frmJournal::deleteSelected()
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    if (!m_dialogs.confirm(QStringLiteral("Удалить выбранные записи (%1)? Вернуть их будет нельзя.")
                               .arg(rows.size()),
            Title))
        return;
    QMap<QString, QList<JournalFile::Removal>> byFile;
    for (const QModelIndex &index : rows) {
        const JournalFile::Entry &e = m_model->entry(m_filter->mapToSource(index).row());
        byFile[e.file].append({ e.line, e.record });
    }
    QStringList failed;
    for (auto it = byFile.cbegin(); it != byFile.cend(); ++it) {
        QString error;
        if (!JournalFile::remove(it.key(), it.value(), &error))
            failed.append(QDir::toNativeSeparators(it.key()) + QStringLiteral(": ") + error);
    }
    openFolder(m_folder);
    if (!failed.isEmpty())
        m_dialogs.tell(
            QStringLiteral("Не удалены записи из файлов:\n") + failed.join(QLatin1Char('\n')),
            Title);
}

void frmJournal::acceptSelected()
{
    QList<int> rows;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
        rows.append(m_filter->mapToSource(index).row());
    m_model->accept(rows);
    updateSums();
}
