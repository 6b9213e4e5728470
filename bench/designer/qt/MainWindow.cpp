// The Qt main window, offscreen, on forms of each size: one drop, moving and deleting 1,000 selected
// components, and opening a form file, each as a person's action reaches the window (the design
// surface's icons, the title and the inspector included). Only the action and the events it posts
// are timed; the form it needs is built with the timer paused.
#include "DesignerBench.h"

#include "MainWindow.h"
#include "QtWidgetSet.h"

#include <QAbstractEventDispatcher>
#include <QApplication>

#include <map>
#include <memory>
#include <string>

namespace {

using namespace DesignerBench;
using Host::TMainWindow;

int Argc = 1;
char Name[] = "bench_designer";
char* Argv[] = {Name, nullptr};
std::unique_ptr<QApplication> App;
std::unique_ptr<TMainWindow> Main;

// The application object and the window, made once by the first series that runs; both go before
// the package does, since the window's form holds components of its classes.
TMainWindow& Window() {
    if (!Main) {
        UseOffscreenWithoutDisplay();
        App = std::make_unique<QApplication>(Argc, Argv);
        Main = std::make_unique<TMainWindow>(LoadedPackage());
        Main->show();
        BeforePackageUnload([] {
            Main.reset();
            App.reset();
        });
    }
    return *Main;
}

// A form file of N components laid out in rows, one icon beside the other, as a person would place
// them (the shared form files have every component at 0,0, which no one would look at in a window).
// The form's client area leaves a free column on the right and a free row at the bottom, so that a
// selection that holds the last column and row still has room to move by a grid step.
const std::string& SpreadFormFile(int N) {
    static std::map<int, std::string> Files;
    auto It = Files.find(N);
    if (It == Files.end()) {
        Host::TDesigner Designer;
        Designer.Open(FormFile(N));
        const Integer Columns = 100, Width = 88, Height = 56;
        TForm& Form = Designer.Form();
        for (Integer I = 0; I < Form.ComponentCount(); ++I)
            Designer.Move(*Form.Components(I), 8 + (I % Columns) * Width, 8 + (I / Columns) * Height);
        const Integer Rows = (Form.ComponentCount() + Columns - 1) / Columns;
        Form.SetClientWidth(8 + (Columns + 1) * Width);
        Form.SetClientHeight(8 + (Rows + 1) * Height);
        std::string File = TemporaryFile("spread" + std::to_string(N) + ".dfm");
        Designer.Save(File);
        It = Files.emplace(N, File).first;
    }
    return It->second;
}

// Lets the window do all that an action left to the event loop: the painting, the layouts that
// the views put off, the widgets it let go of. A pass of the loop may ask for more (a layout asks
// for painting), so passes run until one finds nothing to do. Each timed step ends with it, so that
// a step pays for all it caused and the next one for nothing of it.
void Settle() {
    for (int Pass = 0; Pass < 16; ++Pass) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents))
            break;
    }
}

// Shows a form of N components in the window.
bool OpenInWindow(benchmark::State& State, TMainWindow& W, int N) {
    const bool Opened = W.OpenFormFile(SpreadFormFile(N)) && W.Designer().Form().ComponentCount() == N;
    Settle();
    return Did(State, Opened, "the form file did not open");
}

// The timed part of one drop, kept out of line so that a profiler can count it alone
// (valgrind --tool=callgrind --toggle-collect='*TimedDrop*').
[[gnu::noinline]] TComponent* TimedDrop(TMainWindow& W, TClass C) {
    TComponent* Dropped = W.DropAt(C, QPoint(16, 16));
    Settle();
    return Dropped;
}

// One more drop on a form of N components, as a click on the form with a palette button down does
// (the drop, its icon, the selection, the inspector's rows); deleted again with the timer paused.
void OneDrop(benchmark::State& State) {
    const int N = static_cast<int>(State.range(0));
    TMainWindow& W = Window();
    if (!OpenInWindow(State, W, N))
        return;
    const std::vector<TClass>& Classes = PaletteClasses();
    size_t Next = 0;
    for (auto _ : State) {
        TComponent* Dropped = TimedDrop(W, Classes[Next++ % Classes.size()]);
        State.PauseTiming();
        if (!Did(State,
                 Dropped && W.Designer().Form().ComponentCount() == N + 1 && W.Selected() == Dropped &&
                     W.IconCount() == N + 1,
                 "the drop did not land"))
            break;
        W.Select(Dropped);
        W.DeleteSelection();
        Settle();
        State.ResumeTiming();
    }
    PerComponent(State, 1);
}

// Moves 1,000 selected components spread over a form of N by one grid step, back and forth, as an
// arrow key does.
void MoveSelected(benchmark::State& State) {
    const int N = static_cast<int>(State.range(0));
    TMainWindow& W = Window();
    if (!OpenInWindow(State, W, N))
        return;
    W.SelectOnly(Spread(W.Designer().Form(), Selected));
    Settle();
    // Each one moves: the first and the last selected are watched, on the surface as on the form.
    const TComponent& First = *W.Selection().front();
    const TComponent& Last = *W.Selection().back();
    int Step = 8;
    for (auto _ : State) {
        const QPoint FirstWas = W.IconRect(First).topLeft(), LastWas = W.IconRect(Last).topLeft();
        W.MoveSelection(QPoint(Step, Step));
        Settle();
        State.PauseTiming();
        const QPoint Moved(Step, Step);
        const TPoint FirstAt = Host::DesignPosition(First);
        if (!Did(State,
                 W.IconRect(First).topLeft() == FirstWas + Moved &&
                     W.IconRect(Last).topLeft() == LastWas + Moved &&
                     QPoint(FirstAt.X, FirstAt.Y) == FirstWas + Moved,
                 "the selection did not move by the whole step"))
            break;
        State.ResumeTiming();
        Step = -Step;
    }
    PerComponent(State, static_cast<int>(W.Selection().size()));
}

// Deletes 1,000 selected components spread over a form of N, as the Del key does (the form is
// opened again with the timer paused).
void DeleteSelected(benchmark::State& State) {
    const int N = static_cast<int>(State.range(0));
    TMainWindow& W = Window();
    size_t Count = 0;
    for (auto _ : State) {
        State.PauseTiming();
        if (!OpenInWindow(State, W, N))
            break;
        W.SelectOnly(Spread(W.Designer().Form(), Selected));
        Count = W.Selection().size();
        Settle();
        State.ResumeTiming();
        W.DeleteSelection();
        Settle();
        State.PauseTiming();
        const int Left = N - static_cast<int>(Count);
        if (!Did(State,
                 W.Designer().Form().ComponentCount() == Left && W.IconCount() == Left && W.Selected() &&
                     W.IsForm(*W.Selected()),
                 "the selection was not deleted"))
            break;
        State.ResumeTiming();
    }
    PerComponent(State, static_cast<int>(Count));
}

// Opens a form file of N components in the window in place of an empty form.
void Open(benchmark::State& State) {
    const int N = static_cast<int>(State.range(0));
    TMainWindow& W = Window();
    const std::string& File = SpreadFormFile(N);
    for (auto _ : State) {
        State.PauseTiming();
        W.Designer().New();
        Settle();
        State.ResumeTiming();
        const bool Opened = W.OpenFormFile(File);
        Settle();
        State.PauseTiming();
        if (!Did(State, Opened && W.Designer().Form().ComponentCount() == N && W.IconCount() == N,
                 "the form file did not open"))
            break;
        State.ResumeTiming();
    }
    PerComponent(State, N);
}

BENCHMARK(OneDrop)->Name("Qt/OneDrop")->Apply(ForEachSize);
BENCHMARK(MoveSelected)->Name("Qt/Move1000Selected")->Apply(ForEachSize);
BENCHMARK(DeleteSelected)->Name("Qt/Delete1000Selected")->Apply(ForEachSize);
BENCHMARK(Open)->Name("Qt/OpenIntoEmpty")->Apply(ForEachSize);

} // namespace
