// The headless designer (TDesigner, as the scripted session drives it) on forms of each size. Only
// the phase itself is timed; the form it needs is built with the timer paused.
#include "DesignerBench.h"

#include <memory>

namespace {

using namespace DesignerBench;
using Host::TDesigner;

// Drops N components onto an empty form.
void DropN(benchmark::State& State) {
    const int N = static_cast<int>(State.range(0));
    for (auto _ : State) {
        State.PauseTiming();
        auto Designer = std::make_unique<TDesigner>();
        State.ResumeTiming();
        DropComponents(*Designer, N);
        State.PauseTiming();
        Designer.reset();
        State.ResumeTiming();
    }
    PerComponent(State, N);
}

// Writes a form of N components to its file.
void Save(benchmark::State& State) {
    const int N = static_cast<int>(State.range(0));
    TDesigner Designer;
    Designer.Open(FormFile(N));
    const std::string File = TemporaryFile("save.dfm");
    for (auto _ : State)
        Designer.Save(File);
    PerComponent(State, N);
}

// Opens a form file of N components while the designer shows a new, empty form.
void OpenIntoEmpty(benchmark::State& State) {
    const int N = static_cast<int>(State.range(0));
    const std::string& File = FormFile(N);
    TDesigner Designer;
    for (auto _ : State) {
        State.PauseTiming();
        Designer.New();
        State.ResumeTiming();
        Designer.Open(File);
    }
    PerComponent(State, N);
}

// Opens a form file of N components in place of a form of N components, which is freed.
void OpenReplacing(benchmark::State& State) {
    const int N = static_cast<int>(State.range(0));
    const std::string& File = FormFile(N);
    TDesigner Designer;
    Designer.Open(File);
    for (auto _ : State)
        Designer.Open(File);
    PerComponent(State, N);
}

// A new form in place of a form of N components, which is freed.
void New(benchmark::State& State) {
    const int N = static_cast<int>(State.range(0));
    const std::string& File = FormFile(N);
    TDesigner Designer;
    for (auto _ : State) {
        State.PauseTiming();
        Designer.Open(File);
        State.ResumeTiming();
        Designer.New();
    }
    PerComponent(State, N);
}

// One more drop on a form of N components (deleted again with the timer paused).
void OneDrop(benchmark::State& State) {
    const int N = static_cast<int>(State.range(0));
    TDesigner Designer;
    Designer.Open(FormFile(N));
    const std::vector<TClass>& Classes = PaletteClasses();
    size_t Next = 0;
    for (auto _ : State) {
        TComponent* Dropped = Designer.Drop(Classes[Next++ % Classes.size()]);
        State.PauseTiming();
        Designer.Delete(*Dropped);
        State.ResumeTiming();
    }
    PerComponent(State, 1);
}

// Moves 1,000 components spread over a form of N by one grid step, back and forth.
void MoveSelected(benchmark::State& State) {
    const int N = static_cast<int>(State.range(0));
    TDesigner Designer;
    Designer.Open(FormFile(N));
    const std::vector<TComponent*> Selection = Spread(Designer.Form(), Selected);
    Integer Step = 8;
    for (auto _ : State) {
        for (TComponent* C : Selection) {
            TPoint At = Host::DesignPosition(*C);
            Designer.Move(*C, At.X + Step, At.Y + Step);
        }
        Step = -Step;
    }
    PerComponent(State, static_cast<int>(Selection.size()));
}

// Deletes 1,000 components spread over a form of N (the form is opened again with the timer paused).
void DeleteSelected(benchmark::State& State) {
    const int N = static_cast<int>(State.range(0));
    const std::string& File = FormFile(N);
    TDesigner Designer;
    size_t Count = 0;
    for (auto _ : State) {
        State.PauseTiming();
        Designer.Open(File);
        const std::vector<TComponent*> Selection = Spread(Designer.Form(), Selected);
        Count = Selection.size();
        State.ResumeTiming();
        for (TComponent* C : Selection)
            Designer.Delete(*C);
    }
    PerComponent(State, static_cast<int>(Count));
}

// Pastes a form file of N components onto a form of N, so that every pasted name is taken and
// named anew (the paste is undone with the timer paused).
void PasteOntoN(benchmark::State& State) {
    const int N = static_cast<int>(State.range(0));
    const std::string& File = FormFile(N);
    const std::string Text = Host::ReadFormFile(File);
    TDesigner Designer;
    Designer.Open(File);
    for (auto _ : State) {
        Designer.Paste(Text);
        State.PauseTiming();
        Designer.Undo();
        State.ResumeTiming();
    }
    PerComponent(State, N);
}

BENCHMARK(DropN)->Name("Headless/DropN")->Apply(ForEachSize);
BENCHMARK(Save)->Name("Headless/Save")->Apply(ForEachSize);
BENCHMARK(OpenIntoEmpty)->Name("Headless/OpenIntoEmpty")->Apply(ForEachSize);
BENCHMARK(OpenReplacing)->Name("Headless/OpenReplacingN")->Apply(ForEachSize);
BENCHMARK(New)->Name("Headless/NewFreesN")->Apply(ForEachSize);
BENCHMARK(OneDrop)->Name("Headless/OneDrop")->Apply(ForEachSize);
BENCHMARK(MoveSelected)->Name("Headless/Move1000Selected")->Apply(ForEachSize);
BENCHMARK(DeleteSelected)->Name("Headless/Delete1000Selected")->Apply(ForEachSize);
BENCHMARK(PasteOntoN)->Name("Headless/PasteNOntoN")->Apply(ForEachSize);

} // namespace
