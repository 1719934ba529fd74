#include "widgets/SecondsBar.h"

#include <QAccessibleWidget>

namespace {

class SecondsBarInterface final : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit SecondsBarInterface(SecondsBar *bar)
        : QAccessibleWidget(bar, QAccessible::StaticText)
    { }

    QString text(QAccessible::Text textType) const override
    {
        QString own = QAccessibleWidget::text(textType);
        if (textType != QAccessible::Name || !bar()->isCounting())
            return own;
        return own + QStringLiteral(": ") + SecondsBar::seconds(bar()->value());
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QVariant currentValue() const override { return bar()->value(); }
    void setCurrentValue(const QVariant &) override { } // the bar is shown, not set
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return bar()->minimum(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    SecondsBar *bar() const { return static_cast<SecondsBar *>(object()); }
};

QAccessibleInterface *secondsBarFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String("SecondsBar"))
        return nullptr;
    auto *bar = qobject_cast<SecondsBar *>(object);
    return bar != nullptr ? new SecondsBarInterface(bar) : nullptr;
}

} // namespace

SecondsBar::SecondsBar(QWidget *parent)
    : QProgressBar(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(secondsBarFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QString SecondsBar::seconds(int count)
{
    const int lastTwo = qAbs(count) % 100;
    const int last = lastTwo % 10;
    QString word = QStringLiteral("секунд");
    if (lastTwo < 11 || lastTwo > 14) {
        if (last == 1)
            word = QStringLiteral("секунда");
        else if (last >= 2 && last <= 4)
            word = QStringLiteral("секунды");
    }
    return QString::number(count) + QLatin1Char(' ') + word;
}
