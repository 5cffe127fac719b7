// The pool of render threads behind the animated painters (GIFPainter.h): a painter that needs
// its next frame rendered queues itself here and waits; a worker takes the request in turn and
// renders on the GUI thread, so that the painter's wait covers the rendering.
#pragma once

#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>

namespace GIFImg {

class TGIFPainter;

// The render pool: up to GIFMaxRenderThreads workers serving painters' requests in turn. An
// idle worker waits on the queue and ends after GIFRenderIdle ms without a request.
class TRenderer {
public:
    // The program's pool, made on first use and owned by the library: ended by Free or, at the
    // latest, when the program ends.
    static TRenderer& Instance();
    // Ends the pool (its workers end, queued requests are answered); the next request makes a
    // new one.
    static void Free();
    ~TRenderer();

    // Queues the painter and waits on its wake-up for GIFRenderWait ms. False on timeout:
    // the request is withdrawn.
    bool Render(TGIFPainter& painter);
    int WorkerCount();
    int QueueCount();

private:
    class TRenderThread;
    TRenderer();
    std::mutex m_;  // the queue, the workers and what they serve
    std::condition_variable work_;  // idle workers wait on it for a request
    std::condition_variable changed_;  // a request served, a worker ended
    std::list<TGIFPainter*> queue_;
    std::list<TRenderThread*> workers_;  // the running ones, an idle one first
    std::list<std::unique_ptr<TRenderThread>> owned_;  // every worker not yet joined
    std::list<TGIFPainter*> served_;  // painters a worker is rendering for now
    bool closing_ = false;
};

} // namespace GIFImg
