#include "journal/DateFilterEdit.h"

#include <QCalendarWidget>
#include <QKeyEvent>

namespace {

// The earliest date stands for «любая».
const QDate NoDate(2000, 1, 1);

bool isDigit(const QKeyEvent *event)
{
    return event->text().size() == 1 && event->text()[0].isDigit();
}

bool isSeparator(const QKeyEvent *event)
{
    return event->text().size() == 1 && QStringLiteral("./,-").contains(event->text()[0]);
}

} // namespace

DateFilterEdit::DateFilterEdit(QWidget *parent)
    : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setKeyboardTracking(true);
    setMinimumDate(NoDate);
    setSpecialValueText(QStringLiteral("любая"));
    setDate(NoDate);
    setToolTip(QStringLiteral("Дата вида 01.09.2026; Delete — любая"));
}

void DateFilterEdit::turnCalendarToToday()
{
    // Not calendarWidget(): that makes the calendar, which only a popup shown needs (a window's
    // start would pay for two).
    auto *calendar = findChild<QCalendarWidget *>();
    // The popup shows the date of the box, which for «любая» is a month of 2000.
    if (calendar && calendar->isVisible() && date() == NoDate)
        calendar->setCurrentPage(m_today.year(), m_today.month());
}

void DateFilterEdit::mousePressEvent(QMouseEvent *event)
{
    QDateEdit::mousePressEvent(event);
    turnCalendarToToday();
}

QDate DateFilterEdit::bound() const
{
    return date() == NoDate ? QDate() : date();
}

void DateFilterEdit::setAny()
{
    setDate(NoDate);
}

void DateFilterEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) {
        QDateEdit::keyPressEvent(event); // Alt+Down opens the calendar
        turnCalendarToToday();
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        setAny();
        selectAll();
        return;
    }
    if (isSeparator(event) && m_movedOn) {
        m_movedOn = false;
        return;
    }
    if (isDigit(event) && date() == NoDate) {
        // «любая» is no text to type into: the typing starts the day of a date of this year
        // whose month has every day (31.04 or 30.02 would not take).
        setDate(QDate(m_today.year(), 1, 1));
        setSelectedSection(QDateTimeEdit::DaySection);
    }
    const Section before = currentSection();
    QDateEdit::keyPressEvent(event);
    m_movedOn = isDigit(event) && currentSection() != before;
    turnCalendarToToday(); // F4 opens it
}
