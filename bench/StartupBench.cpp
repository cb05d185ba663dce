// Start-up to the first painted frame, and peak memory after whole games of
// computers on both boards, with the game's own window. Run under an X
// server (bench/startup.sh starts one).
#include "BoardView.h"
#include "TGubraForm.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace {

class AnswerOK : public gubra::MessageBoxes {
  public:
    gubra::MessageButton Show(gubra::MessageKind, const QString&, QWidget*) override {
        return gubra::MessageButton::OK;
    }
};

class FirstPaint : public QObject {
  public:
    std::chrono::steady_clock::time_point start;
    double ms = -1;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && ms < 0) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    FirstPaint first;
    first.start = std::chrono::steady_clock::now();
    QApplication app(argc, argv);
    AnswerOK boxes;
    gubra::SystemColourPicker picker;
    gubra::GubraFormOptions options;
    options.computerDelayMs = 0;
    options = gubra::OptionsForScreen(options);
    gubra::TGubraForm form(boxes, picker, options);
    form.View().Board()->installEventFilter(&first);
    form.show();
    app.exec();
    std::printf("first frame: %.1f ms (cell %d)\n", first.ms, form.View().Scale().CellSize);

    // Whole computer games on every set-up, through the window.
    const char* const settings[][2] = {{"MMDeskaCtverec", "MMHraci4"},
                                       {"MMDeskaCtverec", "MMHraci2"},
                                       {"MMDeskaHvezda", "MMHraci3"},
                                       {"MMDeskaHvezda", "MMHraci1"}};
    for (int p = 1; p <= 4; ++p) form.Flow().SetComputer(p, true);
    // The specified computer, as these games were always measured.
    form.findChild<QAction*>("MMSilaZacatecnik")->trigger();
    int finished = 0;
    auto play = [&](const char* const(&s)[2], int limitMs) {
        form.findChild<QAction*>(s[0])->trigger();
        form.findChild<QAction*>(s[1])->trigger();
        form.findChild<QAction*>("MMNovaHra")->trigger();
        QElapsedTimer limit;
        limit.start();
        while (form.Flow().Tag != gubra::BoardShape::None && limit.elapsed() < limitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        finished += form.Flow().Tag == gubra::BoardShape::None;
    };
    for (const auto& s : settings) play(s, 60000);
    // And the master, whose search keeps boards and plans of its own.
    form.findChild<QAction*>("MMSilaMistr")->trigger();
    play(settings[0], 120000);
    play(settings[2], 120000);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MB after %d whole games\n", usage.ru_maxrss / 1024.0, finished);
    return 0;
}
