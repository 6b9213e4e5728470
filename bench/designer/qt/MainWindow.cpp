// The Qt main window, offscreen, on forms of each size: one drop, moving and deleting 1,000 selected
// components, and opening a form file, each as a person's action reaches the window (the design
// surface's icons, the title and the inspector included). Only the action and the events it posts
// are timed; the form it needs is built with the timer paused.
#include "DesignerBench.h"

#include "MainWindow.h"
#include "QtWidgetSet.h"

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
const std::string& SpreadFormFile(int N) {
    static std::map<int, std::string> Files;
    auto It = Files.find(N);
    if (It == Files.end()) {
        Host::TDesigner Designer;
        Designer.Open(FormFile(N));
        const Integer Columns = 100;
        for (Integer I = 0; I < Designer.Form().ComponentCount(); ++I)
            Designer.Move(*Designer.Form().Components(I), 8 + (I % Columns) * 88, 8 + (I / Columns) * 56);
        std::string File = TemporaryFile("spread" + std::to_string(N) + ".dfm");
        Designer.Save(File);
        It = Files.emplace(N, File).first;
    }
    return It->second;
}

// Lets the window finish what the last action posted, widgets it let go of included, so that the
// next timed action pays only for itself.
void Settle() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Shows a form of N components in the window.
void OpenInWindow(TMainWindow& W, int N) {
    W.OpenFormFile(SpreadFormFile(N));
    Settle();
}

// One more drop on a form of N components, as a click on the form with a palette button down does
// (the drop, its icon, the selection, the inspector's rows); deleted again with the timer paused.
void OneDrop(benchmark::State& State) {
    const int N = static_cast<int>(State.range(0));
    TMainWindow& W = Window();
    OpenInWindow(W, N);
    const std::vector<TClass>& Classes = PaletteClasses();
    size_t Next = 0;
    for (auto _ : State) {
        TComponent* Dropped = W.DropAt(Classes[Next++ % Classes.size()], QPoint(16, 16));
        QApplication::processEvents();
        State.PauseTiming();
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
    OpenInWindow(W, N);
    W.SelectOnly(Spread(W.Designer().Form(), Selected));
    Settle();
    int Step = 8;
    for (auto _ : State) {
        W.MoveSelection(QPoint(Step, Step));
        QApplication::processEvents();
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
        OpenInWindow(W, N);
        W.SelectOnly(Spread(W.Designer().Form(), Selected));
        Count = W.Selection().size();
        Settle();
        State.ResumeTiming();
        W.DeleteSelection();
        QApplication::processEvents();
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
        W.OpenFormFile(File);
        QApplication::processEvents();
    }
    PerComponent(State, N);
}

BENCHMARK(OneDrop)->Name("Qt/OneDrop")->Apply(ForEachSize);
BENCHMARK(MoveSelected)->Name("Qt/Move1000Selected")->Apply(ForEachSize);
BENCHMARK(DeleteSelected)->Name("Qt/Delete1000Selected")->Apply(ForEachSize);
BENCHMARK(Open)->Name("Qt/OpenIntoEmpty")->Apply(ForEachSize);

} // namespace
