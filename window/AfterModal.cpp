#include "AfterModal.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>
#include <vector>

namespace gubra {

namespace {

// Hears every modal window close, and then runs what waited for it, one
// at a time while none is open: what runs may open a box of its own.
class BoxWatch : public QObject {
  public:
    static BoxWatch& Instance() {
        static BoxWatch* watch = [] {
            auto* w = new BoxWatch(qApp);
            qApp->installEventFilter(w);
            return w;
        }();
        return *watch;
    }
    void Add(QObject* context, std::function<void()> then) {
        waiting_.push_back({context, std::move(then)});
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // A box closes by hiding; the windows it blocked hear they are
        // free (a box before any window blocks nothing).
        const bool closed =
            type == QEvent::WindowUnblocked || (type == QEvent::Hide && watched->isWidgetType() &&
                                                static_cast<QWidget*>(watched)->isModal());
        if (closed && !waiting_.empty() && !posted_) {
            // After the box's own loop has returned to its caller.
            posted_ = true;
            QTimer::singleShot(0, this, [this] {
                posted_ = false;
                Drain();
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    using QObject::QObject;
    void Drain() {
        if (draining_) return;
        draining_ = true;
        while (!waiting_.empty() && !QApplication::activeModalWidget()) {
            auto [context, then] = std::move(waiting_.front());
            waiting_.erase(waiting_.begin());
            if (context) then();
        }
        draining_ = false;
    }
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting_;
    bool posted_ = false, draining_ = false;
};

} // namespace

void WhenNoBox(QObject* context, std::function<void()> then) {
    if (!QApplication::activeModalWidget()) {
        then();
        return;
    }
    BoxWatch::Instance().Add(context, std::move(then));
}

void AfterModalQueue::Queue(std::function<void()> handle) {
    waiting_.push_back(std::move(handle));
    Drain();
}

void AfterModalQueue::Release() {
    held_ = false;
    Drain();
}

void AfterModalQueue::Drain() {
    if (draining_ || held_) return;
    if (QApplication::activeModalWidget()) {
        WhenNoBox(this, [this] { Drain(); });
        return;
    }
    draining_ = true;
    while (!waiting_.empty() && !held_ && !QApplication::activeModalWidget()) {
        const std::function<void()> next = std::move(waiting_.front());
        waiting_.pop_front();
        next();
    }
    draining_ = false;
    if (!waiting_.empty() && !held_) WhenNoBox(this, [this] { Drain(); });
}

} // namespace gubra
