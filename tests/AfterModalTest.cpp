// What waits for a box runs as the box closes, in order, one box at a
// time: a handler that opens a box of its own holds back those behind it.
#include "AfterModal.h"

#include <QMessageBox>
#include <QWidget>
#include <QtTest>

#include <memory>
#include <string>

using namespace gubra;

class AfterModalTest : public QObject {
    Q_OBJECT

    static QMessageBox* OpenBox(QWidget* parent) {
        auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Gubra"),
                                    QStringLiteral("…"), QMessageBox::Ok, parent);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
        return box;
    }
    // Gives the event loop a bounded number of turns, waiting for nothing.
    static void Turns() {
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    }

  private slots:
    void newsWaitsForEachBox_data() {
        QTest::addColumn<bool>("windowBehind");
        QTest::newRow("a window behind the box") << true;
        QTest::newRow("a box before any window") << false;
    }
    void newsWaitsForEachBox() {
        QFETCH(bool, windowBehind);
        std::unique_ptr<QWidget> window;
        if (windowBehind) {
            window = std::make_unique<QWidget>();
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        }
        QMessageBox* first = OpenBox(window.get());
        QVERIFY(QApplication::activeModalWidget());
        AfterModalQueue queue;
        std::string ran;
        QMessageBox* second = nullptr;
        queue.Queue([&] {
            ran += 'a';
            second = OpenBox(window.get());
        });
        queue.Queue([&] { ran += 'b'; });
        Turns();
        QCOMPARE(ran, std::string());

        first->close();
        QTRY_COMPARE_WITH_TIMEOUT(ran, std::string("a"), 5000);
        Turns();
        QCOMPARE(ran, std::string("a")); // the box it opened holds "b" back
        QVERIFY(second);
        second->close();
        QTRY_COMPARE_WITH_TIMEOUT(ran, std::string("ab"), 5000);
    }

    void nothingRunsForAGoneContext() {
        QMessageBox* box = OpenBox(nullptr);
        bool ran = false, after = false;
        {
            QObject gone;
            WhenNoBox(&gone, [&] { ran = true; });
        }
        QObject kept;
        WhenNoBox(&kept, [&] { after = true; });
        box->close();
        QTRY_VERIFY_WITH_TIMEOUT(after, 5000);
        QVERIFY(!ran);
        // With no box open it runs at once.
        bool now = false;
        WhenNoBox(&kept, [&] { now = true; });
        QVERIFY(now);
    }
};

QTEST_MAIN(AfterModalTest)
#include "AfterModalTest.moc"
