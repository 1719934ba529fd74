#include "runner/frmTestForm.h"

#include "core/DialogServices.h"
#include "core/FrameServices.h"
#include "core/GlobalModul.h"
#include "core/RandomSource.h"
#include "core/Rounding.h"
#include "core/Twips.h"
#include "result/CloseKeyGuard.h"
#include "result/frmResult.h"
#include "runner/AnswerShuffle.h"
#include "runner/ExamGuard.h"
#include "runner/ExamLockScreen.h"
#include "runner/PictureFile.h"
#include "runner/PictureImage.h"
#include "runner/QuestionTextBox.h"
#include "runner/RunContinuation.h"
#include "runner/TestFormWidgets.h"
#include "runner/TextWrap.h"
#include "widgets/DesignLook.h"
#include "widgets/MdiChildAccessible.h"
#include "widgets/ReaderFocus.h"
#include "widgets/SecondsBar.h"
#include "widgets/WindowTitle.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Colours in test files are 0x00BBGGRR, red in the lowest byte.
QColor colorFromStored(double stored)
{
    if (!std::isfinite(stored))
        return QColor(Qt::black);
    const auto value = static_cast<long long>(std::fmod(roundHalfEven(stored), 4294967296.0));
    const auto bgr = static_cast<unsigned long long>(value) & 0xFFFFFFu;
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Font name, size in points (fractions kept) and text colour of a text box. An empty name
// (an unlisted font number) keeps the box's family; a size Qt cannot use keeps its size.
// The box is emptied first, so that a screen reader hears the old text go before the new one
// comes, as it always has; the box lays its text out once, before it is next painted.
void applyTextStyle(QuestionTextBox *box, double fontNumber, double size, double color)
{
    box->clear();
    QFont font = box->font();
    const QString name = TestFile::NameFont(fontNumber);
    if (!name.isEmpty())
        font.setFamily(name);
    if (std::isfinite(size) && size > 0)
        font.setPointSizeF(size);
    box->setFont(font);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, colorFromStored(color));
    box->setPalette(palette);
}

// A question or answer text, wrapped so that the time it takes stays in proportion to its
// length (TextWrap), and cut where a longer one would take too long to show.
void setBoxText(QuestionTextBox *box, const QString &whole)
{
    const QString text = TestFile::shownText(whole);
    const QTextOption::WrapMode mode = TextWrap::needsWrapAnywhere(text)
        ? QTextOption::WrapAnywhere
        : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (box->wordWrapMode() != mode) {
        box->clear();
        box->setWordWrapMode(mode);
    }
    box->setPlainText(text);
}

// What a screen reader says for an answer's option button: its row and the answer beside it,
// which on screen only their places tie together.
QString answerOptionName(int row, const QString &answer)
{
    const QString number = QStringLiteral("№%1").arg(row + 1);
    return answer.isEmpty() ? number : number + QStringLiteral(": ") + answer;
}

// The seconds before the end of a timed question at which a screen reader is told so.
constexpr int FinalSeconds = 5;

qint64 steadyMilliseconds()
{
    static QElapsedTimer steady;
    if (!steady.isValid())
        steady.start();
    return steady.elapsed();
}

QuestionTextBox *makeTextBox(const QString &name, QWidget *parent)
{
    auto *box = new QuestionTextBox(parent);
    box->setObjectName(name);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return box;
}

} // namespace

frmTestForm::frmTestForm(const GlobalModul &shared, DialogServices &dialogs, FrameServices &frame,
    RandomSource &random, RunJournal journal, QWidget *parent)
    : QMdiSubWindow(parent,
        Qt::SubWindow | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
    , m_shared(shared)
    , m_dialogs(dialogs)
    , m_frame(frame)
    , m_random(random)
    , m_run(m_state, m_test, *this, m_random)
    , m_journal(journal)
    , m_leaves(steadyMilliseconds)
{
    if (m_journal.sink) {
        m_recorder.emplace(m_state, *m_journal.sink);
        m_run.setObserver(&*m_recorder);
        m_recorder->setWritten([this](const JournalWrite &w) { journalWritten(w); });
        m_recorder->setStatus(m_journal.status);
    }
    MdiChildAccessible::install(); // its title, "[*]" and all, is what a screen reader says
    setAttribute(Qt::WA_DeleteOnClose);
    createControls();
    createMenus();
    installKeyPreview();
    // After the key preview: what is typed into it is its own.
    m_lockScreen = new ExamLockScreen(m_client);
    connect(m_lockScreen, &ExamLockScreen::passwordEntered, this, &frmTestForm::unlockWith);
    placeWidgets();
}

frmTestForm::~frmTestForm()
{
    if (m_tmrTimer)
        m_tmrTimer->stop();
}

void frmTestForm::createControls()
{
    m_client = new TestFormClient;
    m_client->setObjectName(QStringLiteral("client"));
    // The menu colour is the window's and the option buttons' background.
    DesignLook::fillWithMenuColor(m_client);
    setWidget(m_client);

    m_lblQuest = new QLabel(m_client);
    m_lblQuest->setObjectName(QStringLiteral("lblQuest"));
    m_lblQuest->setAlignment(Qt::AlignCenter);
    m_lblQuest->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_lblQuest->setLineWidth(1);
    m_lblQuest->setFont(DesignLook::sansSerif(true, 12));
    m_lblQuest->setAutoFillBackground(true);
    QPalette labelPalette = m_lblQuest->palette();
    labelPalette.setColor(QPalette::Window, QColor(0, 255, 255));
    labelPalette.setColor(QPalette::WindowText, Qt::black);
    m_lblQuest->setPalette(labelPalette);

    m_cmdNext = new QPushButton(QStringLiteral("&Дальше"), m_client);
    m_cmdNext->setObjectName(QStringLiteral("cmdNext"));
    m_cmdNext->setFont(DesignLook::sansSerif());
    m_cmdNext->setDefault(true); // drawn as the default; Enter is routed by the key preview
    m_cmdNext->setEnabled(false);
    connect(m_cmdNext, &QPushButton::clicked, this, [this] {
        m_cameByItself = false;
        m_run.Next();
    });

    m_ProgressBar = new SecondsBar(m_client);
    m_ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    m_ProgressBar->setRange(0, 10);
    m_ProgressBar->setValue(0);
    m_ProgressBar->setTextVisible(false);
    m_ProgressBar->setAccessibleName(QStringLiteral("Осталось времени"));

    m_picQuest = new QWidget(m_client);
    m_picQuest->setObjectName(QStringLiteral("picQuest"));
    m_picQuest->setAutoFillBackground(true);
    QPalette framePalette = m_picQuest->palette();
    framePalette.setColor(QPalette::Window, QColor(128, 128, 128));
    m_picQuest->setPalette(framePalette);
    m_picQuest->setEnabled(false); // takes neither clicks nor the focus

    m_imgQuest = new StretchImage(m_picQuest);
    m_imgQuest->setObjectName(QStringLiteral("imgQuest"));
    m_imgQuest->hide();

    m_txtQuest = makeTextBox(QStringLiteral("txtQuest"), m_client);
    m_txtQuest->setAccessibleName(QStringLiteral("Вопрос"));

    m_Line1 = new LineControl(QColor(192, 0, 192), m_client);
    m_Line1->setObjectName(QStringLiteral("Line1"));

    for (int i = 0; i < RowCount; ++i) {
        m_txtOtv[size_t(i)] = makeTextBox(QStringLiteral("txtOtv%1").arg(i), m_client);
        auto *option = new QRadioButton(QStringLiteral("№%1").arg(i + 1), m_client);
        option->setObjectName(QStringLiteral("optNum%1").arg(i));
        option->setFont(DesignLook::sansSerif());
        m_optNum[size_t(i)] = option;
        QuestionTextBox *answer = m_txtOtv[size_t(i)];
        auto nameOption = [option, answer, i] {
            option->setAccessibleName(answerOptionName(i, answer->toPlainText()));
        };
        connect(answer, &QuestionTextBox::textChanged, option, nameOption);
        nameOption();
        // Focus rule 1.
        connect(option, &QRadioButton::clicked, this, [this] { focusFirstSelectedOption(); });
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                focusFirstSelectedOption();
        });
    }
    m_optNum[0]->setChecked(true);

    // The tab order runs down the answer options, then the button.
    for (int i = 0; i + 1 < RowCount; ++i)
        setTabOrder(m_optNum[size_t(i)], m_optNum[size_t(i + 1)]);
    setTabOrder(m_optNum[RowCount - 1], m_cmdNext);

    m_tmrTimer = new QTimer(this);
    m_tmrTimer->setObjectName(QStringLiteral("tmrTimer"));
    m_tmrTimer->setInterval(0);
    connect(m_tmrTimer, &QTimer::timeout, this, [this] { tick(); });

    m_client->setResizeHandler([this] { relayout(); });
}

void frmTestForm::createMenus()
{
    // The sub-window offers its system-menu commands as actions(); the frame reads actions()
    // for the menu bar, so only the window's own menus may be there.
    for (QAction *action : actions())
        removeAction(action);

    auto *mnuFile = new QMenu(QStringLiteral("&Файл"), this);
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    m_mnuStart = mnuFile->addAction(QStringLiteral("&Запустить тест"));
    m_mnuStart->setObjectName(QStringLiteral("mnuStart"));
    m_mnuStop = mnuFile->addAction(QStringLiteral("&Остановить тест"));
    m_mnuStop->setObjectName(QStringLiteral("mnuStop"));
    m_mnuStop->setEnabled(false);
    QAction *separator = mnuFile->addSeparator();
    separator->setObjectName(QStringLiteral("mnuSep1"));
    QAction *mnuExit = mnuFile->addAction(QStringLiteral("За&крыть тест"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));

    // The frame appends the list of its child windows to this menu whenever it opens.
    auto *mnuWindow = new QMenu(QStringLiteral("&Окно"), this);
    mnuWindow->setObjectName(QStringLiteral("mnuWindow"));
    QAction *mnuCascade = mnuWindow->addAction(QStringLiteral("&Каскад"));
    mnuCascade->setObjectName(QStringLiteral("mnuCascade"));

    auto *mnuHelp = new QMenu(QStringLiteral("&Справка"), this);
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    QAction *mnuAbout = mnuHelp->addAction(QStringLiteral("&О программе"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));

    addAction(mnuFile->menuAction());
    addAction(mnuWindow->menuAction());
    addAction(mnuHelp->menuAction());

    connect(m_mnuStart, &QAction::triggered, this, [this] { startRun(); });
    connect(m_mnuStop, &QAction::triggered, this, &frmTestForm::stopAsked);
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(mnuCascade, &QAction::triggered, this, [this] { m_frame.cascade(); });
    connect(mnuAbout, &QAction::triggered, this, [this] { m_frame.showAbout(); });
}

void frmTestForm::tick()
{
    if (m_leaves.isLocked())
        return; // the question's time stands still while the test is locked
    const double before = m_state[RunState::QuestionNumber].toDouble();
    m_run.Tick();
    // A question the time moved to: the key the student meant for the one before must not pass
    // it unseen.
    if (m_run.state() == TestRun::State::Running
        && m_state[RunState::QuestionNumber].toDouble() != before) {
        m_cameByItself = true;
        m_timedKeys.shown(CloseKeyGuard::now());
    }
}

// Key preview: the window sees every key press before the focused control does.
void frmTestForm::installKeyPreview()
{
    installEventFilter(this);
    m_client->installEventFilter(this);
    const QList<QWidget *> children = m_client->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->installEventFilter(this);
}

bool frmTestForm::eventFilter(QObject *watched, QEvent *event)
{
    // A maximised sub-window also watches the frame, where the keys of every other child end
    // up when nothing takes them; only what was sent to this window itself is ours to act on.
    if (!isOwnObject(watched))
        return QMdiSubWindow::eventFilter(watched, event);
    if (lockedAway(watched, event))
        return true;
    switch (event->type()) {
    case QEvent::KeyPress:
        return handleKeyPress(static_cast<QKeyEvent *>(event));
    case QEvent::Shortcut:
        // The button's access key passes the question too.
        if (watched == m_cmdNext && m_cameByItself
            && !m_timedKeys.allowShortcut(CloseKeyGuard::now()))
            return true;
        break;
    case QEvent::FocusIn:
        if (watched == m_txtQuest) {
            focusSelectedOrFirstOption(); // focus rule 4
        } else {
            for (QuestionTextBox *answer : m_txtOtv) {
                if (watched == answer)
                    m_optNum[0]->setFocus(); // focus rule 3
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        // Focus rule 2; the text box itself took the focus on the press and passed it on by
        // rule 3.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            for (int i = 0; i < RowCount; ++i) {
                if (watched == m_txtOtv[size_t(i)]->viewport())
                    selectOption(i);
            }
        }
        break;
    default:
        break;
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

bool frmTestForm::handleKeyPress(QKeyEvent *event)
{
    const QString text = event->text();
    if (text.size() == 1) {
        const int code = text.at(0).unicode();
        if (code >= 49 && code <= 53) {
            const int row = code - 49;
            // A digit for a row this question does not show is ignored, so that the focus
            // never goes to a hidden option.
            if (!m_optNum[size_t(row)]->isHidden())
                selectOption(row);
            return false; // the digit travels on to the focused control
        }
    }
    if (QWidget *focused = QApplication::focusWidget(); isOptionButton(focused)) {
        const int step = arrowStep(*event);
        if (step != 0) {
            moveSelection(step);
            return true; // not the option button's own arrow handling, which only moves focus
        }
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && m_cmdNext->isEnabled()) {
        // After a question that came by itself only a fresh press a second later passes it.
        if (!m_cameByItself
            || m_timedKeys.allowPress(event->key(), event->isAutoRepeat(), CloseKeyGuard::now()))
            m_cmdNext->click(); // the default button
        return true;
    }
    return false;
}

bool frmTestForm::isOwnObject(const QObject *watched) const
{
    if (watched == this)
        return true;
    return watched->isWidgetType() && isAncestorOf(static_cast<const QWidget *>(watched));
}

bool frmTestForm::isOptionButton(const QWidget *widget) const
{
    return std::find(m_optNum.cbegin(), m_optNum.cend(), widget) != m_optNum.cend();
}

// Up and Left step back, Down and Right forward, as in a group of option buttons on Windows.
int frmTestForm::arrowStep(const QKeyEvent &event)
{
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return 0;
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        return -1;
    case Qt::Key_Down:
    case Qt::Key_Right:
        return 1;
    default:
        return 0;
    }
}

// Selects the next (step 1) or previous (step -1) shown row after the selected one, wrapping
// round; with none selected, the first shown row going forward and the last going back.
void frmTestForm::moveSelection(int step)
{
    int from = step > 0 ? -1 : RowCount;
    for (int i = 0; i < RowCount; ++i) {
        if (m_optNum[size_t(i)]->isChecked() && !m_optNum[size_t(i)]->isHidden())
            from = i;
    }
    int row = from;
    for (int tries = 0; tries < RowCount; ++tries) {
        row = (row + step + RowCount) % RowCount;
        if (!m_optNum[size_t(row)]->isHidden()) {
            selectOption(row);
            return;
        }
    }
}

void frmTestForm::setOptionSelected(int row, bool selected)
{
    QRadioButton *option = m_optNum[size_t(row)];
    if (selected) {
        option->setChecked(true);
        return;
    }
    // An auto-exclusive radio button refuses to be unchecked while it is the checked one.
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(true);
}

void frmTestForm::selectOption(int row)
{
    setOptionSelected(row, true);
    focusFirstSelectedOption(); // also when it was selected already
}

void frmTestForm::focusFirstSelectedOption()
{
    for (QRadioButton *option : m_optNum) {
        if (option->isChecked()) {
            if (!option->isHidden())
                option->setFocus();
            return;
        }
    }
}

void frmTestForm::focusSelectedOrFirstOption()
{
    for (QRadioButton *option : m_optNum) {
        if (option->isChecked()) {
            option->setFocus();
            return;
        }
    }
    m_optNum[0]->setFocus();
}

bool frmTestForm::Load()
{
    if (!m_test.OpenFile(m_shared.TestFilePath, m_state, m_dialogs))
        return false;
    if (m_recorder) {
        // The title as the window shows it: one of the longest the file syntax takes would make a
        // line the journal's reader skips. The path as the system writes it ("\" on Windows), as
        // the catalogue keeps it.
        m_recorder->setTest(TestFile::shownText(m_test.TestTitle),
            QDir::toNativeSeparators(QFileInfo(m_test.TestPath).absoluteFilePath()),
            m_test.sha256());
    }
    resize(sizeHint());
    // Centred in the frame's client area, reading the size back as it now stands; this is the
    // place the window returns to when it is restored from maximised.
    const QSizeF client = m_frame.clientSizeTwips();
    const double heightTwips = Twips::fromPixels(height(), dpiY());
    const double widthTwips = Twips::fromPixels(width(), dpiX());
    move(Twips::toPixels((client.width() - widthTwips) / 2, dpiX()),
        Twips::toPixels((client.height() - heightTwips) / 2, dpiY()));
    setWindowTitle(WindowTitle::literal(TestFile::shownText(m_test.TestTitle)));
    showMaximized();
    SetNumOtv(m_test.param(currentRow(), TestFile::LastAnswerIndex));
    return true;
}

bool frmTestForm::continueRun(RunProgress::LeftRun &run)
{
    m_cameByItself = false;
    return m_recorder && RunContinuation::goOn(run, m_test, m_state, m_run, *m_recorder);
}

void frmTestForm::relayout()
{
    const QSizeF inner = innerSizeTwips();
    if (!QuestionLayout::HeaderRow(m_geometry, inner))
        return; // minimised or too small: everything stays where it was
    const int row = currentRow();
    const double last = m_test.param(row, TestFile::LastAnswerIndex);
    if (!m_test.isPictureQuestion(row)) {
        QuestionLayout::TextTest(m_geometry, inner, last);
        m_picQuest->hide();
    } else {
        const QSizeF stored(
            m_test.param(row, TestFile::PictureWidth), m_test.param(row, TestFile::PictureHeight));
        QuestionLayout::GrafTest(m_geometry, inner, last, stored, m_pictureOwnSize);
        m_picQuest->show();
    }
    placeWidgets();
}

void frmTestForm::placeWidgets()
{
    const double x = dpiX();
    const double y = dpiY();
    m_lblQuest->setGeometry(Twips::rectToPixels(m_geometry.lblQuest, x, y));
    m_cmdNext->setGeometry(Twips::rectToPixels(m_geometry.cmdNext, x, y));
    m_ProgressBar->setGeometry(Twips::rectToPixels(m_geometry.ProgressBar, x, y));
    m_picQuest->setGeometry(Twips::rectToPixels(m_geometry.picQuest, x, y));
    m_imgQuest->setGeometry(Twips::rectToPixels(m_geometry.imgQuest, x, y));
    m_txtQuest->setGeometry(Twips::rectToPixels(m_geometry.txtQuest, x, y));
    // The line is drawn 5 pixels thick, centred on its twips position.
    const QLineF &line = m_geometry.Line1;
    const int left = Twips::toPixels(line.x1(), x);
    const int right = Twips::toPixels(line.x2(), x);
    const int middle = Twips::toPixels(line.y1(), y);
    m_Line1->setGeometry(left, middle - LineControl::ThicknessPixels / 2, qMax(0, right - left),
        LineControl::ThicknessPixels);
    for (size_t i = 0; i < RowCount; ++i) {
        m_txtOtv[i]->setGeometry(Twips::rectToPixels(m_geometry.txtOtv[i], x, y));
        m_optNum[i]->setGeometry(Twips::rectToPixels(m_geometry.optNum[i], x, y));
    }
    if (m_lockScreen)
        m_lockScreen->setGeometry(m_client->rect());
}

QSize frmTestForm::sizeHint() const
{
    return { Twips::toPixels(OuterWidth, dpiX()), Twips::toPixels(OuterHeight, dpiY()) };
}

QSizeF frmTestForm::innerSizeTwips() const
{
    return Twips::sizeFromPixels(QSizeF(m_client->size()), dpiX(), dpiY());
}

int frmTestForm::currentRow() const
{
    const int row = m_state[RunState::CurrentRow].toIndex();
    return (row < 0 || row > TestFile::MaxRows) ? 0 : row;
}

double frmTestForm::dpiX() const
{
    return m_client ? m_client->logicalDpiX() : logicalDpiX();
}

double frmTestForm::dpiY() const
{
    return m_client ? m_client->logicalDpiY() : logicalDpiY();
}

void frmTestForm::RefreshQuest()
{
    const int r = currentRow();
    m_lblQuest->setText(QStringLiteral("Вопрос №") + m_state[RunState::QuestionNumber].toCaption()
        + QStringLiteral(" из") + m_state[RunState::AskCount].toCaption());
    setProgressValue(m_state[RunState::TimeLimit].toDouble());
    for (int i = 0; i < RowCount; ++i)
        setOptionSelected(i, false);

    applyTextStyle(m_txtQuest, m_test.param(r, TestFile::QuestionFont),
        m_test.param(r, TestFile::QuestionFontSize), m_test.param(r, TestFile::QuestionColor));
    setBoxText(m_txtQuest, m_test.text(r, 0));
    for (QuestionTextBox *answer : m_txtOtv) {
        applyTextStyle(answer, m_test.param(r, TestFile::AnswerFont),
            m_test.param(r, TestFile::AnswerFontSize), m_test.param(r, TestFile::AnswerColor));
    }

    RandomOtv();
    SetNumOtv(m_test.param(r, TestFile::LastAnswerIndex));
    describeOptions(questionDescription());

    if (!m_test.isPictureQuestion(r)) {
        m_picQuest->hide();
        QuestionLayout::TextTest(
            m_geometry, innerSizeTwips(), m_test.param(r, TestFile::LastAnswerIndex));
        placeWidgets();
        return;
    }
    showPicture(r);
}

// The picture branch: a picture that cannot be read leaves the grey frame with an empty image,
// laid out as any picture question, and no message.
void frmTestForm::showPicture(int r)
{
    m_picQuest->show();
    m_imgQuest->show();
    m_imgQuest->setAccessibleName(pictureName(r));
    const PictureFile picture = PictureFile::locate(m_test.TestDir, m_test.text(r, 6));
    const QImage image = picture.state == PictureFile::State::Found ? readShownPicture(picture.path)
                                                                    : QImage(); // null: empty
    m_imgQuest->setImage(image);
    m_pictureOwnSize
        = image.isNull() ? QSizeF() : Twips::sizeFromPixels(QSizeF(image.size()), dpiX(), dpiY());

    const QSizeF stored(
        m_test.param(r, TestFile::PictureWidth), m_test.param(r, TestFile::PictureHeight));
    QuestionLayout::GrafScale(m_geometry, stored);
    QuestionLayout::GrafTest(m_geometry, innerSizeTwips(),
        m_test.param(r, TestFile::LastAnswerIndex), stored, m_pictureOwnSize);
    placeWidgets();
    repaint();
}

void frmTestForm::RefreshQuestInItsOrder()
{
    m_keepAnswerOrder = true;
    RefreshQuest();
}

void frmTestForm::RandomOtv()
{
    const int r = currentRow();
    if (!std::exchange(m_keepAnswerOrder, false)) {
        m_state.AnswerOrder = shuffleAnswers(m_test.param(r, TestFile::RightAnswer),
            m_test.param(r, TestFile::LastAnswerIndex), m_random);
    }
    const auto &order = m_state.AnswerOrder;
    for (int q = 0; q < RowCount; ++q)
        setBoxText(m_txtOtv[size_t(q)], m_test.text(r, order[size_t(q + 1)]));
}

void frmTestForm::SetNumOtv(double last)
{
    // The rows the layout places: never fewer than two. A row without a question (CurrentRow 0
    // or past the last question, as a header may name before the first run) has 0 here, and
    // hiding row 1 for it would keep row 1 hidden for every later question, since the rows
    // shown are counted from 2.
    const int c = QuestionLayout::ClampedLastAnswerIndex(last);
    for (int row = 1; row <= c; ++row) {
        m_txtOtv[size_t(row)]->show();
        m_optNum[size_t(row)]->show();
    }
    for (int row = c + 1; row < RowCount; ++row) {
        m_txtOtv[size_t(row)]->hide();
        m_optNum[size_t(row)]->hide();
    }
}

QString frmTestForm::questionDescription(bool withTime) const
{
    QString said = m_lblQuest->text() + QStringLiteral(". ");
    const double limit = m_state[RunState::TimeLimit].toDouble();
    if (withTime && limit > 0) {
        said += QStringLiteral("Время на ответ: ")
            + SecondsBar::seconds(roundClamped(limit, 0, std::numeric_limits<short>::max()))
            + QStringLiteral(". ");
    }
    said += m_txtQuest->toPlainText();
    if (m_test.isPictureQuestion(currentRow()))
        said += QStringLiteral(" ") + pictureName(currentRow()) + QStringLiteral(".");
    return said;
}

// A test names no picture in words: its file name, as the test gives it, is what a reader says.
QString frmTestForm::pictureName(int row) const
{
    QString file = m_test.text(row, TestFile::PictureColumn);
    file = file.mid(
        qMax(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\'))) + 1);
    return file.trimmed().isEmpty() ? QStringLiteral("Рисунок")
                                    : QStringLiteral("Рисунок: ") + file.trimmed();
}

void frmTestForm::describeOptions(const QString &description)
{
    for (QRadioButton *option : m_optNum)
        option->setAccessibleDescription(description);
}

void frmTestForm::ClsForm()
{
    m_lblQuest->clear();
    describeOptions(QString());
    setProgressValue(0);
    m_txtQuest->clear();
    for (int i = 0; i < RowCount; ++i) {
        m_txtOtv[size_t(i)]->clear();
        setOptionSelected(i, false);
    }
    m_imgQuest->hide();
}

void frmTestForm::setResultPresenter(std::function<void()> presenter)
{
    m_resultPresenter = std::move(presenter);
}

bool frmTestForm::isOptionSelected(int row) const
{
    return row >= 0 && row < RowCount && m_optNum[size_t(row)]->isChecked();
}

void frmTestForm::focusFirstOptionUnselected()
{
    const bool focusedAlready = m_optNum[0]->hasFocus();
    m_optNum[0]->setFocus();
    setOptionSelected(0, false);
    // A reader speaks on a change of focus; the focus staying put, the new question would go
    // unsaid.
    if (focusedAlready)
        ReaderFocus::sayAgain(m_optNum[0]);
}

void frmTestForm::setRunCommands(bool nextEnabled, bool startEnabled, bool stopEnabled)
{
    m_cmdNext->setEnabled(nextEnabled);
    m_mnuStart->setEnabled(startEnabled);
    m_mnuStop->setEnabled(stopEnabled);
    // "Остановить тест" is enabled exactly while a run is under way.
    if (stopEnabled == m_runShown)
        return;
    m_runShown = stopEnabled;
    if (stopEnabled)
        m_leaves.reset();
    else
        endLeave();
    Q_EMIT runInProgressChanged(stopEnabled);
}

void frmTestForm::setTimerInterval(int milliseconds)
{
    if (milliseconds <= 0) {
        m_tmrTimer->stop();
        m_tmrTimer->setInterval(0);
        return;
    }
    if (!m_tmrTimer->isActive() || m_tmrTimer->interval() != milliseconds)
        m_tmrTimer->start(milliseconds);
}

void frmTestForm::setProgressMaximum(int maximum)
{
    // A bar whose bounds are both 0 would turn into a busy indicator.
    m_ProgressBar->setRange(0, qMax(1, maximum));
}

void frmTestForm::setProgressValue(double value)
{
    // A value outside the bar's bounds shows as the nearest bound.
    const int whole = roundClamped(value, m_ProgressBar->minimum(), m_ProgressBar->maximum());
    m_ProgressBar->setValue(whole);
    const bool timed = m_state[RunState::TimeLimit].toDouble() > 0;
    m_ProgressBar->setToolTip(
        timed ? QStringLiteral("Осталось %1 с").arg(m_ProgressBar->value()) : QString());
    const bool running = m_state.AnswerOrder[0] != RunState::NoRunMark;
    m_ProgressBar->setCounting(timed && running);
    if (timed && whole == FinalSeconds && m_progressShown > FinalSeconds && running) {
        describeOptions(QStringLiteral("Осталось 5 секунд. ") + questionDescription(false));
        // A reader drops a new description of the object it stands on: it is told again.
        for (QRadioButton *option : m_optNum) {
            if (option->hasFocus())
                ReaderFocus::sayAgain(option);
        }
    }
    m_progressShown = whole;
}

void frmTestForm::showResultModal()
{
    if (m_resultPresenter)
        m_resultPresenter();
    else
        frmResult::showModal(m_state, m_dialogs, this);
    tellJournalTrouble();
}

void frmTestForm::startRun()
{
    if (m_run.state() != TestRun::State::Idle)
        return;
    if (m_exam && !m_exam->allowsStartingRun())
        return;
    Student student;
    // A test with nothing to ask says so before anyone is asked for a name.
    if (m_journal.student && m_run.hasQuestionsToAsk()) {
        const std::optional<Student> asked = m_journal.student->ask();
        if (!asked)
            return;
        student = *asked;
    }
    if (m_recorder)
        m_recorder->setStudent(student.name, student.className);
    m_cameByItself = false;
    m_run.Start();
}

void frmTestForm::journalWritten(const JournalWrite &w)
{
    if (!w.tellUser || m_leaving)
        return;
    const QString where = w.refusedFolder.isEmpty()
        ? QString()
        : QStringLiteral(" «") + w.refusedFolder + QStringLiteral("»");
    m_journalTrouble = QStringLiteral("В папку журнала") + where
        + QStringLiteral(" нельзя записать результат (") + w.reason + QStringLiteral(").\n")
        + (w.written ? QStringLiteral("Результат записан в файл ") + w.file + QLatin1Char('.')
                     : QStringLiteral("Результат не записан."));
    // The result window comes first; its run goes on as ever. Leaving the program tells nothing.
    if (m_run.state() == TestRun::State::Idle && isVisible())
        tellJournalTrouble();
}

void frmTestForm::tellJournalTrouble()
{
    if (m_journalTrouble.isEmpty())
        return;
    const QString text = std::exchange(m_journalTrouble, QString());
    m_dialogs.message(text, DialogServices::Icon::Warning, DialogServices::Buttons::Ok,
        QStringLiteral("Журнал результатов"));
}

void frmTestForm::recordLeaving()
{
    m_leaving = true; // the program ends at once: no box
    endLeave();
    m_run.abandon(RunEnding::Left);
}

void frmTestForm::recordLeavingByExit()
{
    if (m_recorder)
        m_recorder->endingByExit();
    recordLeaving();
}

void frmTestForm::reportNothingToAsk()
{
    m_dialogs.message(QStringLiteral("В тесте нет ни одного вопроса!"),
        DialogServices::Icon::Warning, DialogServices::Buttons::Ok,
        QStringLiteral("Ошибка в файле теста"));
}

// Closing needs no question; a run in progress ends silently without a result (and is
// recorded as closed).
void frmTestForm::closeEvent(QCloseEvent *event)
{
    // In the exam mode a run in progress closes only with the teacher's password.
    if (m_exam && !m_exam->allows(ExamGuard::Step::CloseTest, runInProgress())) {
        event->ignore();
        return;
    }
    m_tmrTimer->stop();
    endLeave();
    m_run.abandon(RunEnding::Closed);
    QMdiSubWindow::closeEvent(event);
}

void frmTestForm::stopAsked()
{
    if (m_exam && !m_exam->allows(ExamGuard::Step::StopRun, runInProgress()))
        return;
    endLeave();
    m_run.Stop();
}

void frmTestForm::lockForLeave()
{
    if (!m_exam || !m_exam->enabled() || m_run.state() != TestRun::State::Running)
        return;
    if (!m_leaves.leave())
        return; // locked already: the same leave goes on
    m_lockScreen->lock();
    if (m_recorder)
        m_recorder->runLeft();
}

void frmTestForm::unlockWith(const QString &typed)
{
    if (!m_leaves.isLocked())
        return;
    if (!m_exam || !m_exam->isTeacherPassword(typed)) {
        m_lockScreen->refuse();
        return;
    }
    endLeave();
    focusSelectedOrFirstOption();
}

void frmTestForm::endLeave()
{
    if (!m_leaves.isLocked())
        return;
    const int seconds = m_leaves.unlock();
    m_lockScreen->hide();
    if (m_recorder)
        m_recorder->cameBack(seconds);
}

bool frmTestForm::lockedAway(const QObject *watched, const QEvent *event) const
{
    if (!m_leaves.isLocked() || !watched->isWidgetType())
        return false;
    const auto *widget = static_cast<const QWidget *>(watched);
    if (widget == m_lockScreen || m_lockScreen->isAncestorOf(widget))
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}
