#pragma once

#include "journal/AnalysisPages.h"
#include "journal/ClassSheet.h"
#include "journal/ItemAnalysis.h"
#include "journal/JournalFile.h"
#include "journal/KrReport.h"

#include <QMainWindow>

#include <functional>

class JournalDialogs;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QTableWidget;
class QTextBrowser;
class QPrinter;

// «Разбор теста»: for one version of a test (its file's SHA-256), what each question tells the
// teacher (the item analysis pooled over every class and day), the figures of the file, the
// pictures, and «Анализ контрольной работы» of one class's run with its previous one beside it,
// saved as PDF or .xlsx or printed. A question (a double-click, or "Открыть в редакторе") opens in
// the test editor. It owns the analysis it made and nothing of the journal.
class frmAnalysis : public QMainWindow
{
    Q_OBJECT
public:
    // Starts a program with its arguments, no shell between; false when it could not start.
    using StartProgram = std::function<bool(const QString &program, const QStringList &arguments)>;

    frmAnalysis(const QList<JournalFile::Entry> &entries, const QString &title,
        const QString &sha256, const QString &folder, bool allEndings, JournalDialogs &dialogs,
        const ClassSheet::Heading &heading, QWidget *parent = nullptr);
    ~frmAnalysis() override;

    void setStartProgram(StartProgram start) { m_start = std::move(start); }

    const ItemAnalysis::Analysis &analysis() const { return m_analysis; }
    const KrReport::Report &report() const { return m_report; }
    QString reportHtml() const;
    // The test file found with the records' SHA-256 (empty when none was).
    const QString &testFile() const { return m_testFile; }

    // The commands, also for the tests.
    bool openInEditor(int question);
    bool saveReportPdf(const QString &path, QString *error = nullptr) const;
    bool saveReportXlsx(const QString &path, QString *error = nullptr) const;
    // The teacher's name on the report, kept for every heading from now on.
    void setTeacher(const QString &name);
    void printReport(QPrinter *printer) const;
    void chooseRun(int index);
    // Re-scores a question of this test file (a Rescoring::Change by this login, now), once the
    // teacher confirms, and counts everything shown again. False when not done (cancelled, or
    // the file of re-scorings could not be written: the teacher is told why).
    bool rescore(Rescoring::Kind kind, int question, int answer = 0);

Q_SIGNALS:
    // The name the headings write now, after the teacher typed theirs.
    void teacherChanged(const QString &name);

private:
    struct ClassRun
    {
        QString className;
        QDate day;
    };
    void analyse(const QList<JournalFile::Entry> &entries, bool allEndings);
    QWidget *createQuestions();
    QWidget *createFigures();
    QWidget *createReport();
    void fillQuestions();
    // The re-scorings of the journal folder, and the analysis with them.
    void readRescorings();
    // What the question selected can be re-scored as.
    void fillRescoreMenu(QMenu *menu);
    QString figuresText() const;
    void makeReport();
    // "Анализ 8А 2026-09-10.pdf": the class and day of the report.
    QString reportFileName(const QString &suffix) const;
    void saveReport(const QString &title, const QString &filter, const QString &suffix,
        bool (frmAnalysis::*save)(const QString &, QString *) const);
    QList<JournalRecord> runOf(const ClassRun &run) const;

    JournalDialogs &m_dialogs;
    ClassSheet::Heading m_heading;
    QString m_title;
    QString m_sha256;
    QString m_folder;
    QString m_testFile;
    KrReport::Texts m_texts;
    QList<JournalRecord> m_records;
    QList<Rescoring::Change> m_changes;
    QStringList m_rescoringProblems;
    ItemAnalysis::Analysis m_analysis;
    QList<ClassRun> m_runs; // each class's days, newest first
    int m_run = -1;
    KrReport::Report m_report;
    AnalysisPages::Charts m_reportCharts;
    StartProgram m_start;
    QTableWidget *m_questions = nullptr;
    QLabel *m_figures = nullptr;
    QComboBox *m_cboRun = nullptr;
    QSpinBox *m_spinListed = nullptr;
    QLineEdit *m_txtTeacher = nullptr;
    QTextBrowser *m_reportView = nullptr;
    QWidget *m_charts = nullptr;
};
