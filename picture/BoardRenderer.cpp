/*
 * Draws boards on a single pool thread and returns each result to the renderer's own thread
 * through a queued call.
 */
#include "BoardRenderer.h"

namespace gubra {

BoardRenderer::BoardRenderer() {
    pool_.setMaxThreadCount(1);
}

BoardRenderer::~BoardRenderer() {
    pool_.clear();
    pool_.waitForDone();
}

void BoardRenderer::Draw(const Job& job, Done done) {
    // Stored before queueing, so older jobs still waiting find another number and return undrawn.
    latest_ = job.request;
    pool_.start([this, job, done = std::move(done)] {
        if (job.request != latest_) return; // a later one is asked for
        BoardImages images = BoardPicture::DrawPosition(job.scale, job.look, job.position);
        QMetaObject::invokeMethod(
            this, [job, images = std::move(images), done] { done(job, images); },
            Qt::QueuedConnection);
    });
}

} // namespace gubra
