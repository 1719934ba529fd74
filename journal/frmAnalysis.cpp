#include "journal/frmAnalysis.h"

#include "journal/JournalDialogs.h"
#include "journal/JournalExport.h"
#include "journal/JournalModel.h"
#include "platform/UserNames.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString Title = QStringLiteral("Разбор теста");

// The pictures of the analysis, as on the report's page.
class ChartsWidget final : public QWidget
{
public:
    explicit ChartsWidget(const AnalysisPages::Charts &charts)
        : m_charts(charts)
    {
        setObjectName(QStringLiteral("wgtCharts"));
        setMinimumSize(640, 900);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
    }

    void setCharts(const AnalysisPages::Charts &charts)
    {
        m_charts = charts;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        AnalysisPages::paintCharts(painter, QRectF(rect()).adjusted(12, 8, -12, -8), m_charts);
    }

private:
    AnalysisPages::Charts m_charts;
};

QString figure(const std::optional<double> &value, int decimals = 1)
{
    return value ? QLocale(QLocale::Russian, QLocale::Russia).toString(*value, 'f', decimals)
                 : QStringLiteral("—");
}

// A reliability coefficient in per cent, as the command line and the teacher's guide give it.
QString reliability(const std::optional<double> &coefficient)
{
    return coefficient ? figure(100 * *coefficient) + QStringLiteral(" %") : figure(coefficient);
}

QTableWidgetItem *cell(const QString &text, Qt::Alignment align = Qt::AlignRight)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    return item;
}

QString editorProgram()
{
#ifdef Q_OS_WIN
    return QCoreApplication::applicationDirPath() + QStringLiteral("/erudan-editor.exe");
#else
    return QCoreApplication::applicationDirPath() + QStringLiteral("/erudan-editor");
#endif
}

} // namespace

frmAnalysis::frmAnalysis(const QList<JournalFile::Entry> &entries, const QString &title,
    const QString &sha256, const QString &folder, bool allEndings, JournalDialogs &dialogs,
    const ClassSheet::Heading &heading, QWidget *parent)
    : QMainWindow(parent)
    , m_dialogs(dialogs)
    , m_heading(heading)
    , m_title(title)
    , m_sha256(sha256)
    , m_folder(folder)
    , m_start([](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    })
{
    setObjectName(QStringLiteral("frmAnalysis"));
    setWindowTitle(Title + QStringLiteral(" — ") + title);
    analyse(entries, allEndings);
    auto *tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("tabAnalysis"));
    tabs->addTab(createQuestions(), QStringLiteral("&Вопросы"));
    tabs->addTab(createFigures(), QStringLiteral("&Итоги"));
    auto *scroll = new QScrollArea;
    m_charts = new ChartsWidget(AnalysisPages::chartsOf(m_analysis));
    scroll->setWidget(m_charts);
    scroll->setWidgetResizable(true);
    tabs->addTab(scroll, QStringLiteral("&Диаграммы"));
    tabs->addTab(createReport(), QStringLiteral("&Анализ контрольной работы"));
    setCentralWidget(tabs);
    chooseRun(m_runs.isEmpty() ? -1 : 0);
}

frmAnalysis::~frmAnalysis() = default;

void frmAnalysis::analyse(const QList<JournalFile::Entry> &entries, bool allEndings)
{
    m_records = ItemAnalysis::recordsOf(entries, m_sha256, allEndings);
    QStringList paths;
    for (const JournalRecord &r : std::as_const(m_records)) {
        if (!paths.contains(r.testFile))
            paths.append(r.testFile);
    }
    m_texts = KrReport::findTexts(paths, m_sha256);
    m_testFile = m_texts.found ? m_texts.path : QString();
    readRescorings();
    // Each class's runs, a day each, newest first.
    QSet<QString> seen;
    for (const JournalRecord &r : std::as_const(m_records)) {
        const QString key
            = r.className + QLatin1Char('\n') + r.started.date().toString(Qt::ISODate);
        if (!seen.contains(key)) {
            seen.insert(key);
            m_runs.append({ r.className, r.started.date() });
        }
    }
    std::sort(m_runs.begin(), m_runs.end(), [](const ClassRun &a, const ClassRun &b) {
        return a.day != b.day ? a.day > b.day : a.className < b.className;
    });
}

QWidget *frmAnalysis::createQuestions()
{
    m_questions = new QTableWidget(0, 8);
    m_questions->setObjectName(QStringLiteral("tblQuestions"));
    // Each heading says in a tooltip what its figure means; the long ones on two lines, so that
    // the figures' columns stay narrow and the texts get the room.
    const std::pair<QString, QString> headings[] = {
        { QStringLiteral("№"), QStringLiteral("Номер вопроса в файле теста") },
        { QStringLiteral("Вопрос"), QStringLiteral("Текст вопроса") },
        { QStringLiteral("Задан"), QStringLiteral("Сколько раз вопрос был задан") },
        { QStringLiteral("Решаемость,\n%"),
            QStringLiteral("Доля верных ответов среди тех, кому вопрос был задан") },
        { QStringLiteral("90 %\nинтервал"),
            QStringLiteral("Где с вероятностью 90 % лежит решаемость при таком числе ответов") },
        { QStringLiteral("Различение"),
            QStringLiteral("Насколько вопрос отделяет сильных учеников от слабых: от −100 до "
                           "100, хорошо от 30") },
        { QStringLiteral("Эффективность"),
            QStringLiteral("Различение в долях от наибольшего, возможного при такой решаемости") },
        { QStringLiteral("Замечания"),
            QStringLiteral("Что стоит проверить в вопросе; двойной щелчок открывает его в "
                           "редакторе") },
    };
    for (int c = 0; c < 8; ++c) {
        auto *item = new QTableWidgetItem(headings[c].first);
        item->setToolTip(headings[c].second);
        m_questions->setHorizontalHeaderItem(c, item);
    }
    m_questions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_questions->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_questions->setSelectionMode(QAbstractItemView::SingleSelection);
    m_questions->verticalHeader()->hide();
    // The question (and the remarks, where there are any: fillQuestions) take the room the
    // figures leave; a text cut short is whole in its tooltip.
    QHeaderView *header = m_questions->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setHighlightSections(false); // a selected row would make every heading bold, wider
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    m_questions->setWordWrap(false);
    fillQuestions();
    // The first question with a remark selected (else the first), for the buttons below and the
    // keyboard.
    int first = 0;
    while (first < m_analysis.questions.size() && m_analysis.questions[first].flags.isEmpty())
        ++first;
    if (m_questions->rowCount() > 0)
        m_questions->setCurrentCell(first < m_questions->rowCount() ? first : 0, 0);
    connect(m_questions, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        openInEditor(m_questions->item(row, 0)->data(Qt::UserRole).toInt());
    });
    auto *open = new QPushButton(QStringLiteral("&Открыть в редакторе"));
    open->setObjectName(QStringLiteral("cmdOpenInEditor"));
    open->setToolTip(QStringLiteral("Открыть выбранный вопрос в редакторе тестов"));
    connect(open, &QPushButton::clicked, this, [this] {
        const int row = m_questions->currentRow();
        if (row >= 0)
            openInEditor(m_questions->item(row, 0)->data(Qt::UserRole).toInt());
    });
    // The re-scorings of the question selected, offered as it stands.
    auto *rescore = new QPushButton(QStringLiteral("&Пересчёт"));
    rescore->setObjectName(QStringLiteral("cmdRescore"));
    rescore->setToolTip(
        QStringLiteral("Не засчитывать выбранный вопрос или засчитать ещё один ответ как верный"));
    auto *menu = new QMenu(rescore);
    menu->setObjectName(QStringLiteral("mnuRescore"));
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillRescoreMenu(menu); });
    rescore->setMenu(menu);
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(m_questions);
    auto *buttons = new QHBoxLayout;
    auto *found = new QLabel(m_texts.found
            ? QStringLiteral("Тексты вопросов из файла %1")
                  .arg(QDir::toNativeSeparators(m_testFile))
            : QStringLiteral("Файл теста с этим содержимым не найден: вопросы названы номерами"));
    found->setObjectName(QStringLiteral("lblTestFile"));
    buttons->addWidget(found, 1);
    buttons->addWidget(rescore);
    buttons->addWidget(open);
    layout->addLayout(buttons);
    return box;
}

void frmAnalysis::fillQuestions()
{
    const QList<ItemAnalysis::Question> &questions = m_analysis.questions;
    m_questions->setRowCount(int(questions.size()));
    bool remarks = false;
    for (int i = 0; i < questions.size(); ++i) {
        const ItemAnalysis::Question &q = questions[i];
        auto *number = cell(QString::number(q.number));
        number->setData(Qt::UserRole, q.number);
        m_questions->setItem(i, 0, number);
        QString text = m_texts.question(q.number).simplified();
        if (text.isEmpty())
            text = QStringLiteral("Вопрос %1").arg(q.number);
        QTableWidgetItem *textCell = cell(text, Qt::AlignLeft);
        textCell->setToolTip(text);
        m_questions->setItem(i, 1, textCell);
        m_questions->setItem(i, 2, cell(QString::number(q.asked)));
        m_questions->setItem(i, 3, cell(figure(q.facility)));
        m_questions->setItem(i, 4,
            cell(q.facilityInterval ? figure(q.facilityInterval->low, 0) + QStringLiteral("–")
                        + figure(q.facilityInterval->high, 0)
                                    : QStringLiteral("—")));
        m_questions->setItem(i, 5, cell(figure(q.discrimination)));
        m_questions->setItem(i, 6, cell(figure(q.efficiency)));
        QStringList flags;
        if (q.dropped)
            flags.append(QStringLiteral("не засчитывается"));
        for (ItemAnalysis::Flag f : q.flags)
            flags.append(ItemAnalysis::flagText(f));
        auto *flagCell = cell(flags.join(QStringLiteral("; ")), Qt::AlignLeft);
        flagCell->setToolTip(flags.isEmpty() ? QString()
                                             : flags.join(QLatin1Char('\n'))
                    + QStringLiteral("\nДвойной щелчок открывает вопрос в редакторе"));
        if (!q.flags.isEmpty()) {
            QFont bold = flagCell->font();
            bold.setBold(true);
            flagCell->setFont(bold);
        }
        m_questions->setItem(i, 7, flagCell);
        remarks = remarks || !flags.isEmpty();
    }
    m_questions->horizontalHeader()->setSectionResizeMode(
        7, remarks ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
}

QWidget *frmAnalysis::createFigures()
{
    m_figures = new QLabel(figuresText());
    m_figures->setObjectName(QStringLiteral("lblFigures"));
    m_figures->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_figures->setWordWrap(true);
    m_figures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_figures->setMargin(12);
    return m_figures;
}

QString frmAnalysis::figuresText() const
{
    const ItemAnalysis::Analysis &a = m_analysis;
    QStringList lines;
    lines << QStringLiteral("Прохождений: %1 (с известными ответами: %2)")
                 .arg(a.runs)
                 .arg(a.runsWithAnswers)
          << QStringLiteral("Средний балл (верных ответов): %1, стандартное отклонение: %2")
                 .arg(figure(a.mean, 2), figure(a.sd, 2))
          << QStringLiteral("Оценки: «5» — %1, «4» — %2, «3» — %3, «2» — %4")
                 .arg(a.grades[3])
                 .arg(a.grades[2])
                 .arg(a.grades[1])
                 .arg(a.grades[0])
          << QStringLiteral(
                 "Надёжность KR-20: %1 (по %2 прохождениям со всеми вопросами); KR-21: %3")
                 .arg(reliability(a.kr20))
                 .arg(a.kr20Runs)
                 .arg(reliability(a.kr21))
          << QStringLiteral("Стандартная ошибка измерения: %1 верных ответа").arg(figure(a.sem, 2));
    int near = 0;
    for (const ItemAnalysis::Run &run : a.runList)
        near += run.nearBoundary ? 1 : 0;
    lines << QStringLiteral("Оценка в пределах ошибки измерения от границы: %1 прохождений")
                 .arg(near);
    for (const QString &r : a.rescoringDescriptions())
        lines << QStringLiteral("Пересчёт: ") + r;
    for (const QString &p : m_rescoringProblems)
        lines << QStringLiteral("Файл пересчёта: ") + p;
    lines << QString()
          << QStringLiteral("Статистика собрана по всем классам и дням, где использовался этот "
                            "файл теста. Вопрос отмечается, только когда 90-процентный интервал "
                            "целиком за порогом.");
    return lines.join(QLatin1Char('\n'));
}

QWidget *frmAnalysis::createReport()
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    auto *row = new QHBoxLayout;
    m_cboRun = new QComboBox;
    m_cboRun->setObjectName(QStringLiteral("cboRun"));
    for (const ClassRun &run : std::as_const(m_runs))
        m_cboRun->addItem(
            run.className + QStringLiteral(", ") + run.day.toString(QStringLiteral("dd.MM.yyyy")));
    m_spinListed = new QSpinBox;
    m_spinListed->setObjectName(QStringLiteral("spinListed"));
    m_spinListed->setRange(0, 1000);
    m_txtTeacher = new QLineEdit(m_heading.teacher);
    m_txtTeacher->setObjectName(QStringLiteral("txtTeacher"));
    m_txtTeacher->setToolTip(QStringLiteral("Как писать учителя в заголовке анализа и ведомости: "
                                            "запоминается для следующих раз"));
    auto *lblRun = new QLabel(QStringLiteral("&Класс и день:"));
    lblRun->setBuddy(m_cboRun);
    auto *lblListed = new QLabel(QStringLiteral("По &списку:"));
    lblListed->setBuddy(m_spinListed);
    auto *lblTeacher = new QLabel(QStringLiteral("&Учитель:"));
    lblTeacher->setBuddy(m_txtTeacher);
    row->addWidget(lblRun);
    row->addWidget(m_cboRun);
    row->addWidget(lblListed);
    row->addWidget(m_spinListed);
    row->addWidget(lblTeacher);
    row->addWidget(m_txtTeacher, 1);
    layout->addLayout(row);
    m_reportView = new QTextBrowser;
    m_reportView->setObjectName(QStringLiteral("txtReport"));
    layout->addWidget(m_reportView);
    auto *pdf = new QPushButton(QStringLiteral("В &PDF..."));
    pdf->setObjectName(QStringLiteral("cmdReportPdf"));
    auto *xlsx = new QPushButton(QStringLiteral("В &Excel..."));
    xlsx->setObjectName(QStringLiteral("cmdReportXlsx"));
    xlsx->setVisible(JournalExport::xlsxAvailable());
    auto *print = new QPushButton(QStringLiteral("П&ечать..."));
    print->setObjectName(QStringLiteral("cmdReportPrint"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(pdf);
    buttons->addWidget(xlsx);
    buttons->addWidget(print);
    layout->addLayout(buttons);
    connect(m_cboRun, &QComboBox::currentIndexChanged, this, &frmAnalysis::chooseRun);
    connect(m_spinListed, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_run < 0)
            return;
        KrReport::rememberListSize(m_runs[m_run].className, value);
        makeReport();
    });
    connect(m_txtTeacher, &QLineEdit::editingFinished, this,
        [this] { setTeacher(m_txtTeacher->text()); });
    connect(pdf, &QPushButton::clicked, this, [this] {
        saveReport(QStringLiteral("Анализ контрольной работы в PDF"), QStringLiteral("PDF (*.pdf)"),
            QStringLiteral(".pdf"), &frmAnalysis::saveReportPdf);
    });
    connect(xlsx, &QPushButton::clicked, this, [this] {
        saveReport(QStringLiteral("Анализ контрольной работы в Excel"),
            QStringLiteral("Книга Excel (*.xlsx)"), QStringLiteral(".xlsx"),
            &frmAnalysis::saveReportXlsx);
    });
    connect(print, &QPushButton::clicked, this,
        [this] { m_dialogs.printPreview([this](QPrinter *p) { printReport(p); }); });
    return box;
}

QString frmAnalysis::reportFileName(const QString &suffix) const
{
    const ClassRun &run = m_runs[m_run];
    return ClassSheet::fitForFileName(
               QStringLiteral("Анализ %1 %2").arg(run.className, run.day.toString(Qt::ISODate)))
        + suffix;
}

void frmAnalysis::saveReport(const QString &title, const QString &filter, const QString &suffix,
    bool (frmAnalysis::*save)(const QString &, QString *) const)
{
    if (m_run < 0)
        return;
    const QString path = m_dialogs.saveFile(title, filter, reportFileName(suffix));
    QString error;
    if (!path.isEmpty() && !(this->*save)(path, &error))
        m_dialogs.tell(QStringLiteral("Не удалось записать файл %1: %2").arg(path, error), Title);
}

void frmAnalysis::setTeacher(const QString &name)
{
    const QString typed = name.simplified();
    if (typed == ClassSheet::typedTeacher())
        return;
    ClassSheet::rememberTeacher(typed);
    m_heading.teacher = ClassSheet::teacherOfThisComputer();
    if (m_txtTeacher->text() != m_heading.teacher)
        m_txtTeacher->setText(m_heading.teacher);
    if (m_run >= 0)
        m_reportView->setHtml(reportHtml());
    Q_EMIT teacherChanged(m_heading.teacher);
}

QList<JournalRecord> frmAnalysis::runOf(const ClassRun &run) const
{
    QList<JournalRecord> records;
    for (const JournalRecord &r : m_records) {
        if (r.className == run.className && r.started.date() == run.day)
            records.append(r);
    }
    return records;
}

void frmAnalysis::chooseRun(int index)
{
    m_run = index >= 0 && index < m_runs.size() ? index : -1;
    if (m_run < 0) {
        m_reportView->setHtml(QStringLiteral("<p>Нет прохождений этого теста.</p>"));
        return;
    }
    if (m_cboRun->currentIndex() != m_run) {
        const QSignalBlocker block(m_cboRun);
        m_cboRun->setCurrentIndex(m_run);
    }
    // By default the list is the students of the class the journal has seen.
    QSet<QString> students;
    for (const JournalRecord &r : std::as_const(m_records)) {
        if (r.className == m_runs[m_run].className)
            students.insert(JournalModel::studentOf(r));
    }
    const QSignalBlocker block(m_spinListed);
    m_spinListed->setValue(KrReport::listSize(m_runs[m_run].className, int(students.size())));
    makeReport();
}

void frmAnalysis::makeReport()
{
    const ClassRun &run = m_runs[m_run];
    const ItemAnalysis::Analysis now
        = ItemAnalysis::analyse(runOf(run), m_sha256, m_texts.shape, m_changes);
    // The class's previous run of the same file: its latest day before this one.
    std::optional<ItemAnalysis::Analysis> before;
    QDate beforeDay;
    for (const ClassRun &other : std::as_const(m_runs)) {
        if (other.className == run.className && other.day < run.day
            && (!beforeDay.isValid() || other.day > beforeDay))
            beforeDay = other.day;
    }
    if (beforeDay.isValid())
        before = ItemAnalysis::analyse(
            runOf({ run.className, beforeDay }), m_sha256, m_texts.shape, m_changes);
    m_report = KrReport::make(now, before ? &*before : nullptr, m_spinListed->value(), m_texts);
    m_report.className = run.className;
    m_report.test = m_title;
    m_report.day = run.day;
    m_report.beforeDay = beforeDay;
    if (!m_records.isEmpty())
        m_report.subject = m_heading.subjectOf(m_records.first().testFile);
    m_reportCharts = AnalysisPages::chartsOf(now, before ? &*before : nullptr);
    m_reportView->setHtml(reportHtml());
}

QString frmAnalysis::reportHtml() const
{
    return KrReport::html(m_report, m_heading);
}

bool frmAnalysis::saveReportPdf(const QString &path, QString *error) const
{
    return AnalysisPages::writeReport(path, reportHtml(), m_reportCharts, error);
}

bool frmAnalysis::saveReportXlsx(const QString &path, QString *error) const
{
    return KrReport::toXlsx(path, m_report, m_heading, error);
}

void frmAnalysis::printReport(QPrinter *printer) const
{
    AnalysisPages::printReport(printer, reportHtml(), m_reportCharts);
}

void frmAnalysis::readRescorings()
{
    const Rescoring::Contents read = Rescoring::read(m_folder);
    m_changes = read.changes;
    m_rescoringProblems = read.problems;
    m_analysis = ItemAnalysis::analyse(m_records, m_sha256, m_texts.shape, m_changes);
}

void frmAnalysis::fillRescoreMenu(QMenu *menu)
{
    menu->clear();
    const int row = m_questions->currentRow();
    if (row < 0 || row >= m_analysis.questions.size()) {
        menu->addAction(QStringLiteral("Выберите вопрос в таблице"))->setEnabled(false);
        return;
    }
    const ItemAnalysis::Question &q = m_analysis.questions[row];
    const int n = q.number;
    auto offer = [this, menu](const QString &text, Rescoring::Kind kind, int question, int answer) {
        connect(menu->addAction(text), &QAction::triggered, this,
            [this, kind, question, answer] { rescore(kind, question, answer); });
    };
    if (q.dropped) {
        offer(
            QStringLiteral("Снова засчитывать вопрос %1").arg(n), Rescoring::Kind::Withdraw, n, 0);
        return;
    }
    offer(QStringLiteral("Не засчитывать вопрос %1").arg(n), Rescoring::Kind::Drop, n, 0);
    QList<int> accepted;
    for (const Rescoring::Change &c : Rescoring::inForce(m_changes, m_sha256)) {
        if (c.question == n && c.kind == Rescoring::Kind::AcceptAnswer)
            accepted.append(c.answer);
    }
    menu->addSeparator();
    for (int a = 1; a <= qMin(q.answerCount, 5); ++a) {
        const QString text = m_texts.answer(n, a).simplified();
        const QString named = text.isEmpty()
            ? QStringLiteral("ответ %1").arg(a)
            : QStringLiteral("ответ %1 «%2»").arg(a).arg(text.left(40));
        if (accepted.contains(a))
            offer(
                QStringLiteral("Снова считать неверным ") + named, Rescoring::Kind::Withdraw, n, a);
        else if (!q.rightAnswers.contains(a))
            offer(QStringLiteral("Засчитать и ") + named, Rescoring::Kind::AcceptAnswer, n, a);
    }
}

bool frmAnalysis::rescore(Rescoring::Kind kind, int question, int answer)
{
    Rescoring::Change change;
    change.kind = kind;
    change.sha256 = m_sha256;
    change.question = question;
    change.answer = answer;
    change.who = Platform::loginName();
    const QDateTime now = QDateTime::currentDateTime();
    change.when = now.toOffsetFromUtc(now.offsetFromUtc());
    const QString what = Rescoring::description(change).section(QStringLiteral(" ("), 0, 0);
    if (!m_dialogs.confirm(QStringLiteral("%1: оценки и разбор этого файла теста будут "
                                          "посчитаны заново (записи журнала не меняются), а "
                                          "пересчёт будет назван в каждом отчёте. Продолжить?")
                               .arg(what),
            Title))
        return false;
    QString error;
    if (!Rescoring::append(m_folder, change, &error)) {
        m_dialogs.tell(QStringLiteral("Пересчёт не записан: %1").arg(error), Title);
        return false;
    }
    // Everything shown is counted again from the file, as the next reader counts it.
    const int row = m_questions->currentRow();
    readRescorings();
    fillQuestions();
    m_questions->setCurrentCell(row, 0);
    m_figures->setText(figuresText());
    static_cast<ChartsWidget *>(m_charts)->setCharts(AnalysisPages::chartsOf(m_analysis));
    if (m_run >= 0)
        makeReport();
    return true;
}

bool frmAnalysis::openInEditor(int question)
{
    if (m_testFile.isEmpty()) {
        m_dialogs.tell(QStringLiteral("Файл теста с этим содержимым не найден: открыть вопрос "
                                      "в редакторе нельзя."),
            Title);
        return false;
    }
    // An argument list, no shell: a path is passed as it is, whatever it holds.
    if (!m_start(editorProgram(),
            { QDir::toNativeSeparators(m_testFile), QStringLiteral("--question"),
                QString::number(question) })) {
        m_dialogs.tell(QStringLiteral("Не удалось запустить редактор тестов."), Title);
        return false;
    }
    return true;
}
