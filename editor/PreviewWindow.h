#pragma once

#include "core/FrameServices.h"
#include "core/GlobalModul.h"
#include "core/RandomSource.h"
#include "runner/EditableTest.h"
#include "runner/frmTestForm.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QTemporaryDir>

class DialogServices;
class QMdiArea;

// "Проверить как ученик": the test being edited in the program's own test window, inside a
// window of its own. The test is written, with its pictures, into a private folder; the file
// being edited and the catalogue are never touched.
class PreviewWindow final : public QMainWindow, private FrameServices
{
    Q_OBJECT
public:
    enum class Order { AsInFile, Shuffled };

    explicit PreviewWindow(DialogServices &dialogs, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    // pictures: file name in the test -> the file it is copied from. False (the reason in
    // *message) when the test cannot be written.
    bool open(const EditableTest &test, const QMap<QString, QString> &pictures, Order order,
        QString *message);
    frmTestForm *testWindow() const { return m_form; }

private:
    QSizeF clientSizeTwips() const override;
    void cascade() override;
    void showAbout() override { }
    void openNewTestWindow() override { }

    DialogServices &m_dialogs;
    GlobalModul m_shared;
    // The preview's own shuffle: in file order every pick takes the element itself.
    RandomSource m_random;
    QTemporaryDir m_dir;
    QMdiArea *m_area = nullptr;
    QPointer<frmTestForm> m_form;
};
