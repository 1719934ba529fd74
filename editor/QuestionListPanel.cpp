#include "editor/QuestionListPanel.h"

#include "editor/EditorDocument.h"
#include "runner/TestFile.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

namespace {

QString firstWords(const QString &text)
{
    QString line = text.simplified();
    if (line.size() > 40)
        line = line.left(39) + QChar(0x2026);
    return line.isEmpty() ? QStringLiteral("(без текста)") : line;
}

} // namespace

QuestionListPanel::QuestionListPanel(EditorDocument &document, QWidget *parent)
    : QGroupBox(QStringLiteral("Вопросы"), parent)
    , m_document(document)
{
    auto *layout = new QVBoxLayout(this);
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("questions"));
    m_list->setAccessibleName(QStringLiteral("Список вопросов"));
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    layout->addWidget(m_list, 1);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_showing)
            Q_EMIT selectRequested(row);
    });
    // A drag moves the item in the list; the move becomes an edit once the list is idle again.
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this,
        [this](const QModelIndex &, int from, int, const QModelIndex &, int row) {
            if (m_showing)
                return;
            const int to = row > from ? row - 1 : row;
            QMetaObject::invokeMethod(
                this, [this, from, to] { Q_EMIT moveRequested(from, to); }, Qt::QueuedConnection);
        });

    auto *buttons = new QGridLayout;
    auto button = [&](const QString &text, const QString &name, int r, int c, auto slot) {
        auto *b = new QPushButton(text);
        b->setObjectName(name);
        buttons->addWidget(b, r, c);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    m_add = button(QStringLiteral("Добавить"), QStringLiteral("addQuestion"), 0, 0,
        [this] { Q_EMIT addRequested(); });
    m_duplicate = button(QStringLiteral("Дублировать"), QStringLiteral("duplicateQuestion"), 0, 1,
        [this] { Q_EMIT duplicateRequested(); });
    m_delete = button(QStringLiteral("Удалить"), QStringLiteral("deleteQuestion"), 0, 2,
        [this] { Q_EMIT deleteRequested(); });
    m_up = button(QStringLiteral("Выше"), QStringLiteral("moveUp"), 1, 0,
        [this] { Q_EMIT moveRequested(m_document.current(), m_document.current() - 1); });
    m_down = button(QStringLiteral("Ниже"), QStringLiteral("moveDown"), 1, 1,
        [this] { Q_EMIT moveRequested(m_document.current(), m_document.current() + 1); });
    layout->addLayout(buttons);
}

void QuestionListPanel::showList()
{
    m_showing = true;
    const EditableTest &test = m_document.test();
    const bool full = test.questions.size() >= TestFile::MaxRows;
    m_add->setEnabled(!full);
    while (m_list->count() > test.questions.size())
        delete m_list->takeItem(m_list->count() - 1);
    for (int r = 0; r < test.questions.size(); ++r) {
        const EditableQuestion &q = test.questions[r];
        QString line = QStringLiteral("%1. %2").arg(r + 1).arg(firstWords(q.text()));
        if (q.hasPicture())
            line += QStringLiteral("  [рисунок]");
        for (const Finding &f : m_document.report().findings) {
            if (f.question == r + 1 && f.severity != Finding::Severity::Note) {
                line += QStringLiteral("  (!)");
                break;
            }
        }
        if (r >= m_list->count())
            m_list->addItem(line);
        else if (m_list->item(r)->text() != line)
            m_list->item(r)->setText(line);
    }
    m_list->setCurrentRow(m_document.current());
    m_showing = false;
    showCommands();
}

void QuestionListPanel::showCurrent()
{
    m_showing = true;
    m_list->setCurrentRow(m_document.current());
    m_showing = false;
    showCommands();
}

void QuestionListPanel::showCommands()
{
    const Commands can = commandsFor(m_document);
    m_duplicate->setEnabled(can.duplicate);
    m_delete->setEnabled(can.remove);
    m_up->setEnabled(can.up);
    m_down->setEnabled(can.down);
}

QuestionListPanel::Commands QuestionListPanel::commandsFor(const EditorDocument &document)
{
    const int count = int(document.test().questions.size());
    const int current = document.current();
    const bool has = current >= 0 && current < count;
    return { has && count < TestFile::MaxRows, has, has && current > 0,
        has && current < count - 1 };
}
