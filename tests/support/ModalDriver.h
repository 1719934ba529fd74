#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>
#include <utility>

// Works a modal window of type T from inside its modal loop: once the window is open, step runs
// on it, and again on every later pass while the window stays visible. The driver must outlive
// the modal showing it drives.
template<typename T> class ModalDriver
{
public:
    explicit ModalDriver(std::function<void(T *)> step)
        : m_step(std::move(step))
    { }

    void start()
    {
        QTimer::singleShot(0, [this] { poll(); });
    }

private:
    void poll()
    {
        T *window = qobject_cast<T *>(QApplication::activeModalWidget());
        if (window)
            m_step(window);
        if (!window || window->isVisible())
            start();
    }

    std::function<void(T *)> m_step;
};
