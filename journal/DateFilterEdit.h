#pragma once

#include <QDate>
#include <QDateEdit>

// A bound of the journal's date filter: a date typed as dd.MM.yyyy (with or without the dots) or
// picked in the calendar, or «любая», no bound (the earliest date stands for it). The calendar
// opens at the month of today while the bound is «любая»; Delete makes it «любая» again.
class DateFilterEdit final : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateFilterEdit(QWidget *parent = nullptr);

    // The bound, invalid for «любая».
    QDate bound() const;
    void setAny();
    // The day the calendar opens at, "Сегодня" and the year typing starts in; today unless a
    // test says.
    void setToday(const QDate &today) { m_today = today; }
    QDate today() const { return m_today; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void turnCalendarToToday();

    QDate m_today = QDate::currentDate();
    // A digit just filled its field and the typing moved on to the next one: the dot typed
    // after it belongs to the field already left.
    bool m_movedOn = false;
};
