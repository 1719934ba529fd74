#include "journal/frmClassLive.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

QString stateText(const ClassLive::Row &row)
{
    if (!row.read)
        return QStringLiteral("не прочитан");
    QString text;
    if (row.silent)
        text = QStringLiteral("молчит");
    else if (row.status.state == LiveStatus::State::Running)
        text = row.status.locked ? QStringLiteral("тест приостановлен")
                                 : QStringLiteral("идёт тест");
    else if (row.status.state == LiveStatus::State::Finished)
        text = QStringLiteral("завершён");
    else
        text = QStringLiteral("нет теста");
    return row.doubt.isEmpty() ? text : text + QStringLiteral(" — под вопросом");
}

QString studentText(const LiveStatus &s)
{
    const QString who = s.student.isEmpty() ? s.login : s.student;
    return s.className.isEmpty() ? who : who + QStringLiteral(", ") + s.className;
}

} // namespace

frmClassLive::frmClassLive(QString journalFolder, ClassLive::Clock clock, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_folder(std::move(journalFolder))
    , m_live(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("frmClassLive"));
    setWindowTitle(QStringLiteral("Класс сейчас — ") + QDir::toNativeSeparators(m_folder));
    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("tblClass"));
    m_table->setHorizontalHeaderLabels({ QStringLiteral("Компьютер"), QStringLiteral("Ученик"),
        QStringLiteral("Тест"), QStringLiteral("Вопрос"), QStringLiteral("Осталось, с"),
        QStringLiteral("Уходы"), QStringLiteral("Приостановлен"), QStringLiteral("Оценка"),
        QStringLiteral("Состояние") });
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("lblCount"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(m_count);
    resize(900, 480);
    poll();
}

frmClassLive::~frmClassLive()
{
    if (m_timer)
        m_timer->stop();
    // A read under way finishes first: it uses this window's reader state.
    m_reader.quit();
    m_reader.wait();
}

void frmClassLive::poll()
{
    showRows(m_live.poll(m_folder));
}

void frmClassLive::startPolling()
{
    if (m_timer)
        return;
    m_readerContext = new QObject;
    m_readerContext->moveToThread(&m_reader);
    connect(&m_reader, &QThread::finished, m_readerContext, &QObject::deleteLater);
    m_reader.start();
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmrPoll"));
    m_timer->setInterval(PollMilliseconds);
    connect(m_timer, &QTimer::timeout, this, &frmClassLive::pollInTheBackground);
    m_timer->start();
}

void frmClassLive::pollInTheBackground()
{
    if (m_reading)
        return;
    m_reading = true;
    QMetaObject::invokeMethod(m_readerContext, [this] {
        const QList<ClassLive::Row> rows = m_live.poll(m_folder);
        QMetaObject::invokeMethod(this, [this, rows] {
            m_reading = false;
            showRows(rows);
        });
    });
}

void frmClassLive::showRows(const QList<ClassLive::Row> &rows)
{
    const bool newRows = m_table->rowCount() != rows.size();
    m_table->setRowCount(int(rows.size()));
    int running = 0;
    int silent = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const ClassLive::Row &row = rows[r];
        const LiveStatus &s = row.status;
        const bool run = row.read && s.state == LiveStatus::State::Running;
        running += run && !row.silent ? 1 : 0;
        silent += row.read && row.silent ? 1 : 0;
        const QString cells[ColumnCount] = { row.computer, row.read ? studentText(s) : QString(),
            row.read ? s.test : QString(),
            run && s.question > 0 ? QStringLiteral("%1 из %2").arg(s.question).arg(s.questions)
                                  : QString(),
            run && s.timeLeft >= 0 ? QString::number(s.timeLeft) : QString(),
            row.read && s.state != LiveStatus::State::Idle ? QString::number(s.leaves) : QString(),
            run ? (s.locked ? QStringLiteral("да") : QStringLiteral("нет")) : QString(),
            row.read && s.state == LiveStatus::State::Finished ? QString::number(s.grade)
                                                               : QString(),
            stateText(row) };
        for (int c = 0; c < ColumnCount; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (!row.doubt.isEmpty())
                item->setToolTip(row.doubt);
            if (row.silent || !row.doubt.isEmpty())
                item->setForeground(row.silent ? Qt::gray : Qt::darkRed);
            m_table->setItem(r, c, item);
        }
    }
    // Fitted when computers come or go, not at every poll, so that a column the teacher widened
    // stays so.
    if (newRows)
        m_table->resizeColumnsToContents();
    m_count->setText(QStringLiteral("Компьютеров: %1; идёт тест: %2; молчат: %3")
                         .arg(rows.size())
                         .arg(running)
                         .arg(silent));
}
