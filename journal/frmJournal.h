#pragma once

#include "journal/ClassSheet.h"
#include "journal/JournalFile.h"

#include <QMainWindow>

#include <memory>
#include <optional>

class DateFilterEdit;
class JournalDialogs;
class frmAnalysis;
class JournalFilter;
class JournalModel;
class QuestionTexts;
class QAction;
class QCheckBox;
class QComboBox;
class QPushButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QTableView;
class QTableWidget;
class QTableWidgetItem;
namespace JournalStats {
struct QuestionShare;
}

// The teacher's view of the journal: every record of a folder's journal files in one table,
// sorted by any column and filtered by class, test, dates and text; the sums per test and the
// questions most often answered wrong for the records shown; export, the class sheet printed
// or saved as PDF, and deleting records. It owns the records it read and nothing else.
class frmJournal : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmJournal(JournalDialogs &dialogs, QWidget *parent = nullptr);
    ~frmJournal() override;

    // Reads every journal file of the folder (again).
    void openFolder(const QString &folder);
    // The same once the window has been painted: the window is there at once, and a year of
    // records comes in after it.
    void openFolderWhenShown(const QString &folder);
    QString folder() const { return m_folder; }

    const JournalFile::Contents &contents() const { return m_contents; }
    JournalModel *model() const { return m_model; }
    JournalFilter *filter() const { return m_filter; }
    QTableView *table() const { return m_table; }

    // The commands of the menus, also for the tests.
    bool exportCsv(const QString &path);
    bool exportXlsx(const QString &path);
    bool savePdf(const QString &path, QString *error = nullptr);
    void printSheet(QPrinter *printer) const;
    // The class sheet of the records shown, as printed.
    QString sheet() const;
    // The school, teacher and subjects of the sheet: this computer's unless set.
    const ClassSheet::Heading &sheetHeading() const;
    void setSheetHeading(const ClassSheet::Heading &heading) { m_heading = heading; }
    // Before the first sheet: the teacher's name, as the headings are to write it, asked once
    // and kept; until it is typed, the heading has the login's name.
    void askTeacherOnce();
    void deleteSelected();
    void acceptSelected();
    // «Разбор теста» of the version picked (or of the record selected), in a window of its own.
    frmAnalysis *openAnalysis();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    void createMenus();
    QWidget *createFilters();
    QWidget *createSums();
    void fitScreen();
    // Both date bounds to the day, or to «любая» for an invalid one.
    void setDates(const QDate &day);
    void fillFilterLists();
    void applyFilters();
    void updateSums();
    void fillQuestionShares(const QList<JournalStats::QuestionShare> &shares);
    // The question's text from its test file, or why it is not known.
    QTableWidgetItem *questionCell(const JournalStats::QuestionShare &q) const;
    void exportTo(bool xlsx);
    // The records shown that the sums and the sheet count (only the finished runs unless the
    // teacher includes the others).
    QList<const JournalFile::Entry *> counted(const QList<const JournalFile::Entry *> &rows) const;

    JournalDialogs &m_dialogs;
    mutable std::optional<ClassSheet::Heading> m_heading;
    QString m_folder;
    bool m_folderPending = false;
    JournalFile::Contents m_contents;
    // The tests' question texts, read once for each reading of the folder.
    std::unique_ptr<QuestionTexts> m_questionTexts;
    JournalModel *m_model = nullptr;
    JournalFilter *m_filter = nullptr;
    QTableView *m_table = nullptr;
    QComboBox *m_cboClass = nullptr;
    QComboBox *m_cboTest = nullptr;
    DateFilterEdit *m_dateFrom = nullptr;
    DateFilterEdit *m_dateTo = nullptr;
    QPushButton *m_cmdToday = nullptr;
    QPushButton *m_cmdAnyDate = nullptr;
    QLineEdit *m_txtSearch = nullptr;
    QComboBox *m_cboAttempt = nullptr;
    QCheckBox *m_chkAllEndings = nullptr;
    QTableWidget *m_testSums = nullptr;
    QTableWidget *m_questionShares = nullptr;
    QPlainTextEdit *m_skipped = nullptr;
    QLabel *m_lblCount = nullptr;
    QAction *m_actOpen = nullptr;
    QAction *m_actReload = nullptr;
    QAction *m_actCsv = nullptr;
    QAction *m_actXlsx = nullptr;
    QAction *m_actPrint = nullptr;
    QAction *m_actPdf = nullptr;
    QAction *m_actDelete = nullptr;
    QAction *m_actAccept = nullptr;
    QAction *m_actExit = nullptr;
    QAction *m_actAnalysis = nullptr;
};
