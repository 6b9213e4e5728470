// The Windows main window's inspector over the designer model: the component selector, which names
// the selection and lists the form and its components to choose from, and the rows of the selection
// (the form, one component, or what several share), each value typed, picked from its list or edited in its
// editor's dialog through the model, so that every change is a step of the history and every rule
// (what may be typed, names) is the model's. The pane reads the rows again after each change.
#pragma once

#include "Designer.h"
#include "os/InspectorFrame.h"

#include <functional>
#include <memory>
#include <vector>

namespace Host {

class TWin32InspectorPane : private Win32Main::TInspectorListener {
public:
    // Runs a model operation and shows what it refuses or raises, as the window shows it.
    using TAct = std::function<void(const std::function<void()>& Operation)>;

    TWin32InspectorPane(TDesigner& Designer, Win32Main::THandle Parent, TAct Act);

    Win32Main::TInspectorFrame& Frame() { return FFrame; }
    const std::vector<TInspectorRow>& Rows() const { return FRows; }

    // Reads the rows of the selection again and shows them.
    void Refresh();
    // Lets go of the rows and of the selector's list before what they refer to is freed (the
    // component, or the whole form); the values stay shown until the next Refresh.
    void Forget(const TComponent& Component);
    void ForgetAll() {
        FRows.clear();
        FListed.clear();
    }

private:
    void ValueEntered(int Row, const std::u16string& Text) override;
    void DialogPressed(int Row) override;
    void SelectorOpening() override;
    void SelectorChosen(int Index) override;

    TDesigner& FDesigner;
    TAct FAct;
    std::vector<TInspectorRow> FRows;
    // What the selector's open list offers, in its order: the form, then its components.
    std::vector<TComponent*> FListed;
    Win32Main::TInspectorFrame FFrame;
};

} // namespace Host
