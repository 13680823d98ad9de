// The cost of a long paste into the codes field, alone and followed by Enter
// (which converts the first 256 codes of it). Runs on the offscreen platform
// unless QT_QPA_PLATFORM says otherwise.
#include <cstdlib>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include <benchmark/benchmark.h>

#include "application.h"
#include "main_form.h"

namespace {

// Benchmark functions receive only their state, so the window reaches them through this pointer.
// main sets it before any benchmark runs, and the window outlives them all on main's stack.
TForm1* form = nullptr;

void pasteCodes(benchmark::State& state, bool thenEnter)
{
    QString codes;
    while (codes.size() < state.range(0))
        codes += QStringLiteral("41 ");
    // The field must get exactly the size asked for, so the repeated "41 " is cut: 1048576 is 3 *
    // 349525 + 1, which leaves a lone "4" at the end.
    codes.truncate(state.range(0));
    QApplication::clipboard()->setText(codes);
    form->pgc1->setCurrentWidget(form->tsasc);
    form->lbledtasc->setFocus();
    for (auto _ : state) {
        form->lbledtasc->clear();
        QTest::keyClick(form->lbledtasc, Qt::Key_V, Qt::ControlModifier);
        if (thenEnter)
            QTest::keyClick(form->lbledtasc, Qt::Key_Return);
        // Events still queued by the paste are handled inside the timed loop, so their cost
        // counts.
        QCoreApplication::processEvents();
    }
    // Checked once, after the timing: 41 is hex for A, hence 256 of them.
    if (form->lbledtasc->text().size() != codes.size()
        || (thenEnter && form->mmo1->toPlainText() != QString(256, u'A')))
        state.SkipWithError("the paste or the conversion went wrong");
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}

void BM_PasteCodes(benchmark::State& state) { pasteCodes(state, false); }
void BM_PasteCodesThenEnter(benchmark::State& state) { pasteCodes(state, true); }

BENCHMARK(BM_PasteCodes)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteCodesThenEnter)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[])
{
    // The last argument 0 keeps a value already set. Qt picks its platform while Application is
    // built, so this comes first.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Application application(argc, argv);
    TForm1 window;
    window.show();
    form = &window;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
