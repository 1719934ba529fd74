#include "journal/frmJournal.h"

#include "journal/ClassSheet.h"
#include "journal/DateFilterEdit.h"
#include "journal/JournalDialogs.h"
#include "journal/JournalDoubt.h"
#include "journal/JournalExport.h"
#include "journal/JournalModel.h"
#include "journal/JournalPdf.h"
#include "journal/JournalStats.h"
#include "journal/QuestionTexts.h"
#include "journal/RunProgress.h"
#include "journal/frmAnalysis.h"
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
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString Title = QStringLiteral("Журнал результатов");
// A run in progress writes at each answer; one silent for an hour has ended without a record.
constexpr qint64 StaleProgressSeconds = 3600;

DateFilterEdit *makeDateEdit(const QString &name, QWidget *parent)
{
    auto *edit = new DateFilterEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// The item has no owner until setItem hands it to a table, which then deletes it. Vertical
// centring is added here, so callers pass the horizontal alignment alone.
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
    fitScreen();
}

void frmJournal::fitScreen()
{
    // A year of records wants all the room there is: maximised, and of the screen's free size
    // where no window manager maximises it (a kiosk, a bare X server), so that at 800×600 it
    // fits and a larger screen is used whole.
    const QRect room = screen()->availableGeometry();
    resize(room.size());
    move(room.topLeft());
    setWindowState(windowState() | Qt::WindowMaximized);
}

frmJournal::~frmJournal() = default;

QWidget *frmJournal::createFilters()
{
    // Two rows: what narrows the records, then how runs are counted and the search; one row
    // leaves the search box no room at 1280 pixels.
    auto *box = new QWidget;
    auto *rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    auto *counting = new QHBoxLayout;
    rows->addLayout(row);
    rows->addLayout(counting);
    m_cboClass = new QComboBox;
    m_cboClass->setObjectName(QStringLiteral("cboClass"));
    m_cboClass->setSizeAdjustPolicy(QComboBox::AdjustToContents); // «все классы» read whole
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
    m_cmdToday = new QPushButton(QStringLiteral("Се&годня"));
    m_cmdToday->setObjectName(QStringLiteral("cmdToday"));
    m_cmdToday->setToolTip(QStringLiteral("Записи за сегодня"));
    m_cmdAnyDate = new QPushButton(QStringLiteral("Лю&бая дата"));
    m_cmdAnyDate->setObjectName(QStringLiteral("cmdAnyDate"));
    m_cmdAnyDate->setToolTip(QStringLiteral("Записи за все дни: обе даты «любая»"));
    row->addWidget(m_cmdToday);
    row->addWidget(m_cmdAnyDate);
    row->addStretch(1);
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
    // The search box has the room of the second row: beside the dates it had none at 800 pixels.
    label(counting, QStringLiteral("П&оиск:"), m_txtSearch);
    counting->setStretchFactor(m_txtSearch, 1);
    connect(m_cboAttempt, &QComboBox::currentIndexChanged, this, &frmJournal::applyFilters);
    connect(m_chkAllEndings, &QCheckBox::toggled, this, &frmJournal::applyFilters);
    connect(m_cboClass, &QComboBox::currentIndexChanged, this, &frmJournal::applyFilters);
    connect(m_cboTest, &QComboBox::currentIndexChanged, this, &frmJournal::applyFilters);
    connect(m_dateFrom, &QDateEdit::dateChanged, this, &frmJournal::applyFilters);
    connect(m_dateTo, &QDateEdit::dateChanged, this, &frmJournal::applyFilters);
    connect(m_cmdToday, &QPushButton::clicked, this, [this] { setDates(m_dateFrom->today()); });
    connect(m_cmdAnyDate, &QPushButton::clicked, this, [this] { setDates(QDate()); });
    // The clear button comes with the first text, before which it does not show anyway: its icon
    // is looked up through the icon theme, a quarter of the window's start-up.
    connect(m_txtSearch, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!text.isEmpty())
            m_txtSearch->setClearButtonEnabled(true);
    });
    connect(m_txtSearch, &QLineEdit::textChanged, this, &frmJournal::applyFilters);
    return box;
}

void frmJournal::setDates(const QDate &day)
{
    {
        // Both bounds at once: the records are filtered once.
        const QSignalBlocker blockFrom(m_dateFrom);
        const QSignalBlocker blockTo(m_dateTo);
        for (DateFilterEdit *edit : { m_dateFrom, m_dateTo }) {
            if (day.isValid())
                edit->setDate(day);
            else
                edit->setAny();
        }
    }
    applyFilters();
}

QWidget *frmJournal::createSums()
{
    auto *tabs = new QTabWidget;
    m_testSums = new QTableWidget(0, 7);
    m_testSums->setObjectName(QStringLiteral("tblTestSums"));
    m_testSums->setHorizontalHeaderLabels({ QStringLiteral("Тест"), QStringLiteral("Прохождений"),
        QStringLiteral("Средняя оценка"), QStringLiteral("«2»"), QStringLiteral("«3»"),
        QStringLiteral("«4»"), QStringLiteral("«5»") });
    m_questionShares = new QTableWidget(0, 5);
    m_questionShares->setObjectName(QStringLiteral("tblQuestionShares"));
    m_questionShares->setHorizontalHeaderLabels(
        { QStringLiteral("Тест"), QStringLiteral("Вопрос №"), QStringLiteral("Текст вопроса"),
            QStringLiteral("Неверных ответов"), QStringLiteral("Доля прохождений с ошибкой") });
    // The question's text takes the room of the table; the test's title is as wide as it is.
    for (QTableWidget *t : { m_testSums, m_questionShares }) {
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->verticalHeader()->hide();
        // The test takes the room left; the numbers' columns are as wide as their headings.
        t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        t->horizontalHeader()->setSectionResizeMode(t == m_testSums ? 0 : 2, QHeaderView::Stretch);
    }
    m_questionShares->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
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
    m_actAnalysis = make(QStringLiteral("&Разбор теста..."), "actAnalysis");
    connect(m_actAnalysis, &QAction::triggered, this, [this] { openAnalysis(); });

    connect(m_actOpen, &QAction::triggered, this, [this] {
        const QString chosen = m_dialogs.chooseFolder(m_folder);
        if (!chosen.isEmpty())
            openFolder(chosen);
    });
    connect(m_actReload, &QAction::triggered, this, [this] { openFolder(m_folder); });
    connect(m_actCsv, &QAction::triggered, this, [this] { exportTo(false); });
    connect(m_actXlsx, &QAction::triggered, this, [this] { exportTo(true); });
    connect(m_actPrint, &QAction::triggered, this, [this] {
        askTeacherOnce();
        m_dialogs.printPreview([this](QPrinter *p) { printSheet(p); });
    });
    connect(m_actPdf, &QAction::triggered, this, [this] {
        askTeacherOnce();
        const QString path
            = m_dialogs.saveFile(QStringLiteral("Ведомость в PDF"), QStringLiteral("PDF (*.pdf)"),
                ClassSheet::fileName(counted(m_filter->shown()), QStringLiteral(".pdf")));
        QString error;
        if (!path.isEmpty() && !savePdf(path, &error))
            m_dialogs.tell(
                QStringLiteral("Не удалось записать файл %1: %2").arg(path, error), Title);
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
    // Alt+П is the date bound «по» already.
    QMenu *edit = menuBar()->addMenu(QStringLiteral("Пр&авка"));
    edit->addAction(m_actDelete);
    edit->addAction(m_actAccept);
    menuBar()->addMenu(QStringLiteral("&Анализ"))->addAction(m_actAnalysis);
    // Alt+К is the «Класс» filter already.
    QMenu *now = menuBar()->addMenu(QStringLiteral("К&ласс"));
    QAction *live = now->addAction(QStringLiteral("Класс &сейчас"));
    live->setObjectName(QStringLiteral("actClassLive"));
    connect(live, &QAction::triggered, this, [this] {
        auto *window = new frmClassLive(m_folder, {}, this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->startPolling();
        window->show();
    });
}

frmAnalysis *frmJournal::openAnalysis()
{
    // The version picked in the «Тест» list, else the test of the record selected.
    QStringList version = m_cboTest->currentData().toStringList();
    const QModelIndex current = m_table->currentIndex();
    if (version.size() != 2 && current.isValid()) {
        const JournalRecord &r = m_model->entry(m_filter->mapToSource(current).row()).record;
        version = QStringList { r.testTitle, r.sha256 };
    }
    if (version.size() != 2) {
        m_dialogs.tell(
            QStringLiteral("Выберите тест в списке «Тест» или запись в таблице."), Title);
        return nullptr;
    }
    auto *window = new frmAnalysis(m_model->entries(),
        m_cboTest->currentIndex() > 0 ? m_cboTest->currentText() : version[0], version[1], m_folder,
        m_chkAllEndings->isChecked(), m_dialogs, sheetHeading(), this);
    connect(window, &frmAnalysis::teacherChanged, this, [this](const QString &name) {
        sheetHeading();
        m_heading->teacher = name;
    });
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlag(Qt::Window);
    // As large as the journal; on a screen it does not fit (800×600), the screen's room, frame
    // and all.
    const QRect room = screen()->availableGeometry();
    window->resize(size().boundedTo(room.size()));
    if (size().width() >= room.width() || size().height() >= room.height()) {
        window->move(room.topLeft());
        window->setWindowState(Qt::WindowMaximized);
    }
    window->show();
    return window;
}

void frmJournal::openFolder(const QString &folder)
{
    m_folder = folder;
    m_folderPending = false;
    // Runs whose program died and whose progress nobody has written for an hour are recorded
    // as «прерван» first, so that they are read with the rest.
    RunProgress::completeLeft(folder, QString(), StaleProgressSeconds);
    m_contents = JournalFile::readFolder(
        folder, JournalFile::MaxFolderBytes, JournalDoubt::acceptedKeys());
    m_questionTexts = std::make_unique<QuestionTexts>(folder);
    setWindowTitle(Title + QStringLiteral(" — ") + QDir::toNativeSeparators(folder));
    // The model keeps the records (and which the teacher accepted): one copy of a district's
    // year, not two.
    m_model->setEntries(std::move(m_contents.entries));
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
    // The sums were made with the filters' lists (fillFilterLists()).
    m_skipped->setPlainText(skipped.join(QLatin1Char('\n')));
}

void frmJournal::openFolderWhenShown(const QString &folder)
{
    m_folder = folder;
    m_folderPending = true;
    setWindowTitle(Title + QStringLiteral(" — ") + QDir::toNativeSeparators(folder));
    m_table->viewport()->installEventFilter(this);
}

bool frmJournal::eventFilter(QObject *watched, QEvent *event)
{
    if (m_folderPending && watched == m_table->viewport() && event->type() == QEvent::Paint) {
        m_folderPending = false;
        m_table->viewport()->removeEventFilter(this);
        // After this paint has reached the screen.
        QTimer::singleShot(0, this, [this] { openFolder(m_folder); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmJournal::fillFilterLists()
{
    const QString wasClass = m_cboClass->currentIndex() > 0 ? m_cboClass->currentText() : QString();
    const QString wasTest = m_cboTest->currentIndex() > 0 ? m_cboTest->currentText() : QString();
    QSet<QString> classes;
    QList<const JournalFile::Entry *> all;
    const QList<JournalFile::Entry> &entries = m_model->entries();
    all.reserve(entries.size());
    for (const JournalFile::Entry &e : entries) {
        classes.insert(e.record.className);
        all.append(&e);
    }
    // A test is picked by its version, named as the sums name it; the item keeps which.
    const QHash<JournalStats::Version, QString> versions = JournalStats::versionNames(all);
    QMap<QString, JournalStats::Version> tests;
    for (auto it = versions.cbegin(); it != versions.cend(); ++it) {
        if (!it.key().first.isEmpty())
            tests.insert(*it, it.key());
    }
    auto sorted = [](QStringList items) {
        items.removeAll(QString());
        std::sort(items.begin(), items.end(),
            [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
        return items;
    };
    auto fill
        = [](QComboBox *box, const QString &all, const QStringList &items, const QString &keep) {
              const QSignalBlocker block(box);
              box->clear();
              box->addItem(all);
              box->addItems(items);
              box->setCurrentIndex(qMax(0, box->findText(keep)));
          };
    fill(m_cboClass, QStringLiteral("все классы"),
        sorted(QStringList(classes.begin(), classes.end())), wasClass);
    // Class names are short: each read whole, the tests' titles taking what is left.
    m_cboClass->setMinimumWidth(m_cboClass->sizeHint().width());
    const QStringList testNames = sorted(tests.keys());
    fill(m_cboTest, QStringLiteral("все тесты"), testNames, wasTest);
    for (int i = 0; i < testNames.size(); ++i) {
        const JournalStats::Version &v = tests.value(testNames[i]);
        m_cboTest->setItemData(i + 1, QStringList { v.first, v.second });
    }
    applyFilters();
}

void frmJournal::applyFilters()
{
    JournalFilter::Filters f;
    f.className = m_cboClass->currentIndex() > 0 ? m_cboClass->currentText() : QString();
    if (m_cboTest->currentIndex() > 0) {
        const QStringList version = m_cboTest->currentData().toStringList();
        f.test = version.value(0);
        f.sha256 = version.value(1);
    }
    f.from = m_dateFrom->bound();
    f.to = m_dateTo->bound();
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
    fillQuestionShares(JournalStats::questionShares(rows));
    m_lblCount->setText(QStringLiteral("Записей: %1 из %2; файлов: %3; пропущено строк: %4")
                            .arg(shown.size())
                            .arg(m_model->entries().size())
                            .arg(m_contents.files.size())
                            .arg(m_contents.skipped.size()));
}

void frmJournal::fillQuestionShares(const QList<JournalStats::QuestionShare> &shares)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    m_questionShares->setRowCount(int(shares.size()));
    for (int i = 0; i < shares.size(); ++i) {
        const JournalStats::QuestionShare &q = shares[i];
        m_questionShares->setItem(i, 0, cell(q.test));
        m_questionShares->setItem(i, 1, cell(QString::number(q.question), Qt::AlignRight));
        m_questionShares->setItem(i, 2, questionCell(q));
        m_questionShares->setItem(
            i, 3, cell(QStringLiteral("%1 из %2").arg(q.wrong).arg(q.runs), Qt::AlignRight));
        m_questionShares->setItem(i, 4,
            cell(russian.toString(100.0 * q.share(), 'f', 0) + QStringLiteral(" %"),
                Qt::AlignRight));
    }
    // The tests' titles as wide as they are up to thirty characters: the questions' texts need
    // the room more.
    m_questionShares->resizeColumnToContents(0);
    m_questionShares->setColumnWidth(0,
        qMin(m_questionShares->columnWidth(0),
            30 * m_questionShares->fontMetrics().averageCharWidth()));
}

QTableWidgetItem *frmJournal::questionCell(const JournalStats::QuestionShare &q) const
{
    if (!m_questionTexts)
        return cell(QString());
    const QuestionTexts::Text found = m_questionTexts->question(q.testFile, q.sha256, q.question);
    if (found.text.isEmpty()) {
        QTableWidgetItem *item = cell(QStringLiteral("(%1)").arg(found.why));
        item->setForeground(m_questionShares->palette().brush(QPalette::PlaceholderText));
        item->setToolTip(QStringLiteral("Показан только номер вопроса: ") + found.why);
        return item;
    }
    // One line of the table; the whole text in its tooltip.
    const QString line = found.text.simplified();
    QTableWidgetItem *item = cell(line.size() > 200 ? line.left(200) + QChar(u'…') : line);
    item->setToolTip(found.text);
    return item;
}

QList<const JournalFile::Entry *> frmJournal::counted(
    const QList<const JournalFile::Entry *> &rows) const
{
    return JournalPick::byEnding(rows, m_chkAllEndings->isChecked());
}

// Writes only the records that pass the filters. The caller learns just success or failure;
// exportTo calls JournalExport itself because it also wants the error text.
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
    // Both texts go in through one arg call, so a percent sign followed by a digit in the path is
    // not taken for a place marker.
    if (!ok)
        m_dialogs.tell(QStringLiteral("Не удалось записать файл %1: %2").arg(path, error), Title);
}

const ClassSheet::Heading &frmJournal::sheetHeading() const
{
    // Read when first needed: the catalogue is read for the subjects.
    if (!m_heading)
        m_heading = ClassSheet::headingOfThisComputer();
    return *m_heading;
}

void frmJournal::askTeacherOnce()
{
    if (!ClassSheet::typedTeacher().isEmpty())
        return;
    const QString typed = m_dialogs.askText(
        QStringLiteral("Учитель, как его писать в заголовке ведомости и анализа (спросим один "
                       "раз):"),
        Title, sheetHeading().teacher);
    if (typed.isEmpty())
        return;
    ClassSheet::rememberTeacher(typed);
    m_heading->teacher = typed;
}

QString frmJournal::sheet() const
{
    return ClassSheet::html(counted(m_filter->shown()), sheetHeading());
}

void frmJournal::printSheet(QPrinter *printer) const
{
    JournalPdf::printHtml(sheet(), printer);
}

bool frmJournal::savePdf(const QString &path, QString *error)
{
    return JournalPdf::writeClassSheet(path, counted(m_filter->shown()), sheetHeading(), error);
}

void frmJournal::deleteSelected()
{
    // Gives one index per selected row, however many columns the table has.
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    if (!m_dialogs.confirm(QStringLiteral("Удалить выбранные записи (%1)? Вернуть их будет нельзя.")
                               .arg(rows.size()),
            Title))
        return;
    QMap<QString, QList<JournalFile::Removal>> byFile;
    for (const QModelIndex &index : rows) {
        // The table may be sorted and filtered, so its first row can be, say, entry 57 of the
        // model. The line and the record are taken now, before the reload below replaces the
        // entries.
        const JournalFile::Entry &e = m_model->entry(m_filter->mapToSource(index).row());
        byFile[e.file].append({ e.line, e.record });
    }
    QStringList failed;
    // A file that fails does not stop the others; its error is collected, and the failures are
    // reported together.
    for (auto it = byFile.cbegin(); it != byFile.cend(); ++it) {
        QString error;
        if (!JournalFile::remove(it.key(), it.value(), &error))
            failed.append(QDir::toNativeSeparators(it.key()) + QStringLiteral(": ") + error);
    }
    // Read again even after a failure, since other files may have changed and the old line numbers
    // no longer fit them. The message comes afterwards, over a table that already shows what is
    // left.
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
