// The editor killed at work, for tst_editor_kill: opens the test at argv[1] with its autosave
// notes in argv[2], then in a loop changes the title to "Тест <n>", writes the autosave copy and
// saves. With a third argument "crash" it waits to be killed after the first autosave instead,
// the title then being argv[4] when given. It says "ready" once the first copy is
// written.
#include "core/DialogServices.h"
#include "editor/EditorWindow.h"
#include "support/NoEditorServices.h"

#include <QApplication>
#include <QLineEdit>

#include <cstdio>
#include <cstdlib>

namespace {

class Yes final : public DialogServices
{
public:
    Answer message(const QString &, Icon, Buttons, const QString &) override { return Answer::Yes; }
    QString input(const QString &, const QString &, const QString &) override { return QString(); }
    QString openFile(const QString &) override { return QString(); }
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    Yes dialogs;
    NoEditorServices saves;
    EditorWindow window(dialogs, saves, QString::fromLocal8Bit(argv[2]));
    if (!window.openPath(QString::fromLocal8Bit(argv[1])))
        return 3;
    auto *title = window.findChild<QLineEdit *>();
    for (QLineEdit *box : window.findChildren<QLineEdit *>()) {
        if (box->accessibleName() == QStringLiteral("Название теста"))
            title = box;
    }
    const bool crash = argc > 3 && qstrcmp(argv[3], "crash") == 0;
    const QString crashTitle = argc > 4 ? QCoreApplication::arguments().at(4) : QString();
    for (int n = 1;; ++n) {
        title->setText(crashTitle.isEmpty() ? QStringLiteral("Тест %1").arg(n) : crashTitle);
        Q_EMIT title->textEdited(title->text());
        window.autosaveNow();
        if (n == 1) {
            std::puts("ready");
            std::fflush(stdout);
            if (crash) {
                std::getchar(); // stays until killed, before any save
                return 4;
            }
        }
        window.save();
    }
}
