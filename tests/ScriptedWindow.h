// The main window with scripted boxes and picker, computers moving without
// a pause, and its settings in a file of the caller's: for widget tests and
// benchmarks that need whole windows.
#pragma once

#include "BoardView.h"
#include "NetworkRoom.h"
#include "ScriptedUi.h"
#include "TGubraForm.h"

#include <QString>

#include <functional>
#include <memory>

namespace gubra::test {

struct ScriptedWindow {
    ScriptedBoxes boxes;
    ScriptedPicker picker;
    std::unique_ptr<TGubraForm> form;

    explicit ScriptedWindow(const QString& settingsFile,
                            const std::function<void(GubraFormOptions&)>& adjust = {}) {
        GubraFormOptions o;
        o.computerDelayMs = 0;
        o.settingsFile = settingsFile;
        o.autosaveFile = settingsFile + QStringLiteral(".autosave.gubra");
        if (adjust) adjust(o);
        form = std::make_unique<TGubraForm>(boxes, picker, o);
        form->show();
    }
};

} // namespace gubra::test
