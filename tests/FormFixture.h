// A main window offscreen for the widget tests of its views: scripted
// boxes and picker, computers moving without a pause, and its settings,
// kept game and statistics in a scratch folder of the test's own.
#pragma once

#include "BoardView.h"
#include "NetworkRoom.h"
#include "ScriptedUi.h"
#include "TGubraForm.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace gubra::test {

struct FormFixture {
    std::unique_ptr<ScriptedBoxes> boxes;
    std::unique_ptr<ScriptedPicker> picker;
    std::unique_ptr<TGubraForm> form;
    // Settings and saved games of the tests, never the user's.
    QTemporaryDir scratch;

    GubraFormOptions Options(int screenWidth = 1024) {
        GubraFormOptions o;
        o.screenWidth = screenWidth;
        o.computerDelayMs = 0;
        o.settingsFile = scratch.filePath(QStringLiteral("gubra.ini"));
        o.autosaveFile = scratch.filePath(QStringLiteral("autosave.gubra"));
        o.statisticsFile = scratch.filePath(QStringLiteral("statistics.txt"));
        return o;
    }
    void Make(int screenWidth = 1024) {
        boxes = std::make_unique<ScriptedBoxes>();
        picker = std::make_unique<ScriptedPicker>();
        form = std::make_unique<TGubraForm>(*boxes, *picker, Options(screenWidth));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    // The window goes, and every file it kept with it.
    void Clear() {
        form.reset();
        QFile::remove(scratch.filePath(QStringLiteral("gubra.ini")));
        QFile::remove(scratch.filePath(QStringLiteral("autosave.gubra")));
        QFile::remove(scratch.filePath(QStringLiteral("statistics.txt")));
    }
    QAction* A(const char* name) { return form->findChild<QAction*>(QLatin1String(name)); }
    Colour WindowPixel(int x, int y) { return form->View().WindowImage().Pixel(x, y); }
    void ClickCell(int x, int y) {
        const int c = form->View().CellSizeOnScreen();
        QTest::mouseClick(form->View().Board(), Qt::LeftButton, {},
                          QPoint((x - 1) * c + c / 2, (y - 1) * c + c / 2));
    }
};

} // namespace gubra::test
