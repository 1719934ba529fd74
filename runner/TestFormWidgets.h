#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

// Small widgets the test window is built from where no stock Qt widget fits.

// The window's client area: tells the window about every change of its size.
class TestFormClient : public QWidget
{
    Q_OBJECT
public:
    explicit TestFormClient(QWidget *parent = nullptr);
    void setResizeHandler(std::function<void()> handler) { m_onResize = std::move(handler); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::function<void()> m_onResize;
};

// The question's picture, always drawn scaled to the widget's rect. Painted by hand because a
// QLabel inside the disabled picture frame would draw its pixmap greyed out.
class StretchImage : public QWidget
{
    Q_OBJECT
public:
    explicit StretchImage(QWidget *parent = nullptr);
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

// A straight horizontal line of a given colour filling the widget.
class LineControl : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ThicknessPixels = 5;
    LineControl(const QColor &color, QWidget *parent = nullptr);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};
