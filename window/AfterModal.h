// Network news for the window, handled in arrival order and never inside a
// modal box: while one is open, the news waits until it has closed.
#pragma once

#include <QObject>

#include <deque>
#include <functional>

namespace gubra {

class AfterModalQueue : public QObject {
  public:
    using QObject::QObject;
    // Runs `handle` now, or once no modal box is open.
    void Queue(std::function<void()> handle);
    void Clear() { waiting_.clear(); }

  private:
    void Drain();
    std::deque<std::function<void()>> waiting_;
    bool draining_ = false;
};

} // namespace gubra
