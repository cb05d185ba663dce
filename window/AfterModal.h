// Network news for the window, handled in arrival order and never inside a
// modal box: while one is open, the news waits until it has closed.
#pragma once

#include <QObject>

#include <deque>
#include <functional>

namespace gubra {

// Runs `then` once no modal box is open: now, or as soon as the last box
// has closed (told by the box's own closing, not looked for by a timer).
// Nothing runs once `context` is gone.
void WhenNoBox(QObject* context, std::function<void()> then);

class AfterModalQueue : public QObject {
  public:
    using QObject::QObject;
    // Runs `handle` now, or once no modal box is open.
    void Queue(std::function<void()> handle);
    // Forgets what waits, and any hold.
    void Clear() {
        waiting_.clear();
        held_ = false;
    }
    // The news waits also while a handler is still busy (a move being
    // shown landing by landing), until it lets the rest go.
    void Hold() { held_ = true; }
    void Release();

  private:
    void Drain();
    std::deque<std::function<void()>> waiting_;
    bool draining_ = false;
    bool held_ = false;
};

} // namespace gubra
