// Runs the about box's animation, driven by its own timer, and prints how long it took, how many
// paint events it caused and whether every pixel step of every moving item was painted.
//   bench_about [--shots=DIR] [benchmark options]
// With --shots, the first run also saves screen grabs taken during and after the animation
// (meant for a real display: QT_QPA_PLATFORM=xcb DISPLAY=:NN).
#include "about/AboutAnimation.h"
#include "about/frmAbout.h"
#include "core/Twips.h"
#include "support/Scratch.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <map>
#include <vector>

using AboutAnimation::Coordinate;
using AboutAnimation::Item;

namespace {

QString shotDir;

const std::map<Item, QString> itemNames = {
    { Item::Lbl1, "lbl1" },
    { Item::Lbl11, "lbl11" },
    { Item::Lbl2, "lbl2" },
    { Item::Lbl3, "lbl3" },
    { Item::Lbl4, "lbl4" },
    { Item::Lbl5, "lbl5" },
    { Item::FraDesign, "fraDesign" },
    { Item::Lbl7, "lbl7" },
    { Item::Lbl8, "lbl8" },
};

// Watches the box: counts its paint events and notes, at each one, where every moving item
// stands, so that the steps seen on the screen can be compared with the steps expected.
class PaintProbe : public QObject
{
public:
    explicit PaintProbe(frmAbout *box, bool shots)
        : box_(box)
        , shots_(shots)
    {
        for (const auto &[item, name] : itemNames)
            widgets_[name] = box->findChild<QWidget *>(name);
        timer_ = box->findChild<QTimer *>(QStringLiteral("tmrText"));
        qApp->installEventFilter(this);
    }
    ~PaintProbe() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer && watched == timer_ && !tickTimer_.isValid())
            tickTimer_.start();
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == box_) {
            ++paints;
            for (const auto &[name, w] : widgets_) {
                if (!w->isVisible())
                    continue;
                std::vector<QRect> &seen = painted[name];
                if (seen.empty() || seen.back() != w->geometry())
                    seen.push_back(w->geometry());
            }
            if (shots_ && tickTimer_.isValid()
                && (paints == 40 || paints == 700 || paints == 1300 || paints == 2500))
                grab(QStringLiteral("during-%1").arg(paints));
        }
        return false;
    }

    void grab(const QString &name) const
    {
        if (QScreen *s = QGuiApplication::primaryScreen())
            s->grabWindow(0).save(shotDir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    qint64 tickNanoseconds() const { return tickTimer_.isValid() ? tickTimer_.nsecsElapsed() : 0; }

    int paints = 0;
    std::map<QString, std::vector<QRect>> painted;

private:
    frmAbout *box_;
    bool shots_;
    QTimer *timer_ = nullptr;
    QElapsedTimer tickTimer_;
    std::map<QString, QWidget *> widgets_;
};

// The pixel places in sight that each moving item goes through, worked out from the phase table and
// the twips of the design state.
std::map<QString, std::vector<QRect>> expectedSteps(frmAbout *box)
{
    const double dpiX = box->logicalDpiX();
    const double dpiY = box->logicalDpiY();
    std::map<QString, QRectF> twips;
    std::map<QString, QRect> last;
    std::map<QString, std::vector<QRect>> steps;
    for (const auto &[item, name] : itemNames) {
        twips[name] = box->twipsGeometry(name);
        last[name] = box->findChild<QWidget *>(name)->geometry();
    }
    const auto pixels = [&](const QString &name) {
        const QRectF &t = twips[name];
        if (name == QLatin1String("fraDesign") || name == QLatin1String("lbl7"))
            return Twips::rectToPixels(t, dpiX, dpiY);
        return QRect(QPoint(Twips::toPixels(t.left(), dpiX), Twips::toPixels(t.top(), dpiY)),
            box->findChild<QWidget *>(name)->size());
    };
    // A step wholly outside the client area has nothing to paint.
    const auto note = [&](const QString &name) {
        const QRect r = pixels(name);
        if (r != last[name] && r.intersects(box->rect()))
            steps[name].push_back(r);
        last[name] = r;
    };
    for (const AboutAnimation::Phase &phase : AboutAnimation::Phases) {
        const QString &name = itemNames.at(phase.moved);
        AboutAnimation::forEachValue(phase, [&](float v) {
            switch (phase.coordinate) {
            case Coordinate::Left:
                twips[name].moveLeft(v);
                break;
            case Coordinate::Top:
                twips[name].moveTop(v);
                break;
            case Coordinate::Width:
                twips[name].setWidth(v);
                break;
            case Coordinate::Drift:
                twips[name].translate(1, 1);
                note(name);
                twips[QStringLiteral("lbl11")].translate(-1, -1);
                note(QStringLiteral("lbl11"));
                return;
            }
            note(name);
        });
    }
    return steps;
}

// How many expected steps never showed in a paint (expected must be a subsequence of painted).
int missedSteps(const std::map<QString, std::vector<QRect>> &expected,
    const std::map<QString, std::vector<QRect>> &painted, int *total)
{
    int missed = 0;
    for (const auto &[name, steps] : expected) {
        *total += static_cast<int>(steps.size());
        const auto found = painted.find(name);
        std::size_t at = 0;
        for (const QRect &step : steps) {
            while (found != painted.end() && at < found->second.size() && found->second[at] != step)
                ++at;
            if (found == painted.end() || at == found->second.size()) {
                ++missed;
                at = 0;
            }
        }
    }
    return missed;
}

void BM_AboutAnimation(benchmark::State &state)
{
    double paints = 0;
    double steps = 0;
    double missed = 0;
    double tickMs = 0;
    double openToEndMs = 0;
    bool shots = !shotDir.isEmpty();
    for (auto _ : state) {
        QElapsedTimer sinceOpen;
        sinceOpen.start();
        frmAbout::showAbout();
        frmAbout *box = frmAbout::instance();
        const auto expected = expectedSteps(box);
        PaintProbe probe(box, shots);

        QEventLoop loop;
        // Connected after the box's own handler, so it runs when the animation has finished.
        QObject::connect(box->findChild<QTimer *>(QStringLiteral("tmrText")), &QTimer::timeout,
            &loop, &QEventLoop::quit, Qt::QueuedConnection);
        loop.exec();
        tickMs += probe.tickNanoseconds() / 1e6;
        openToEndMs += sinceOpen.nsecsElapsed() / 1e6;

        int total = 0;
        missed += missedSteps(expected, probe.painted, &total);
        steps += total;
        paints += probe.paints;
        if (shots) {
            QEventLoop settle;
            QTimer::singleShot(300, &settle, &QEventLoop::quit);
            settle.exec();
            probe.grab(QStringLiteral("after"));
            shots = false;
        }
        box->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["tick_ms"] = tickMs / runs;
    state.counters["open_to_end_ms"] = openToEndMs / runs;
    state.counters["paints"] = paints / runs;
    state.counters["pixel_steps"] = steps / runs;
    state.counters["missed_steps"] = missed;
    state.SetLabel(missed == 0 ? "every pixel step in sight was painted"
                               : "SOME PIXEL STEPS WERE NEVER PAINTED");
}
BENCHMARK(BM_AboutAnimation)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    Scratch::prepareBenchmark();
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--shots="))
            shotDir = QString::fromLocal8Bit(arg.mid(8));
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    QApplication app(count, args.data());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
