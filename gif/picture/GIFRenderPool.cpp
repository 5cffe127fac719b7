#include "gif/picture/GIFRenderPool.h"

#include "gif/picture/GIFPainter.h"
#include "platform/threads/Threads.h"

#include <algorithm>
#include <chrono>

namespace GIFImg {

class TRenderer::TRenderThread : public TThread {
public:
    explicit TRenderThread(TRenderer& renderer) : TThread(true), renderer_(renderer) {}
    // Freed only once it has left the pool's list of workers.
    ~TRenderThread() override
    {
        Terminate();
        WaitFor();
    }

protected:
    // Serves requests as they are queued; ends when the pool closes or after GIFRenderIdle ms
    // without one.
    void Execute() override
    {
        std::unique_lock lock(renderer_.m_);
        while (!Terminated()) {
            idle_ = true;
            renderer_.workers_.remove(this);
            renderer_.workers_.push_front(this);  // the first worker tells whether any is idle
            const auto idleFor = std::chrono::milliseconds(std::max(GIFRenderIdle.load(), 0));
            const bool asked = renderer_.work_.wait_for(lock, idleFor, [this] {
                return Terminated() || renderer_.closing_ || !renderer_.queue_.empty();
            });
            if (!asked || Terminated() || renderer_.closing_) break;
            idle_ = false;
            renderer_.workers_.remove(this);
            renderer_.workers_.push_back(this);
            TGIFPainter* painter = renderer_.queue_.front();
            renderer_.queue_.pop_front();
            renderer_.served_.push_back(painter);
            lock.unlock();
            SetPriority(painter->Priority());
            threads::Synchronize(this, [painter] { painter->RenderAhead(); });
            SetPriority(TThreadPriority::tpNormal);
            lock.lock();
            painter->Wake();
            renderer_.served_.remove(painter);
            lock.unlock();
            renderer_.changed_.notify_all();
            threads::WakeSynchronize();
            lock.lock();
        }
        // Gone from the list, the worker touches the renderer no more (it may be freed).
        renderer_.workers_.remove(this);
        renderer_.changed_.notify_all();
    }

public:
    bool idle_ = true;  // guarded by the renderer's lock
    TRenderer& renderer_;
};

namespace {

// The program's pool: made by the first request, ended by Free (the application's quit does
// it) or, at the latest, when the program ends.
struct TRendererOwner {
    std::mutex lock;
    std::unique_ptr<TRenderer> pool;
};

TRendererOwner& Owner()
{
    static TRendererOwner owner;
    return owner;
}

}  // namespace

TRenderer::TRenderer() = default;

TRenderer& TRenderer::Instance()
{
    TRendererOwner& owner = Owner();
    std::lock_guard g(owner.lock);
    if (!owner.pool) owner.pool.reset(new TRenderer);
    return *owner.pool;
}

void TRenderer::Free()
{
    TRendererOwner& owner = Owner();
    std::unique_ptr<TRenderer> pool;
    {
        std::lock_guard g(owner.lock);
        pool = std::move(owner.pool);
    }
    // Ended outside the lock: a request made meanwhile gets a new pool instead of waiting for
    // the old one's end.
    pool.reset();
}

TRenderer::~TRenderer()
{
    std::unique_lock lock(m_);
    closing_ = true;
    for (TRenderThread* w : workers_) w->Terminate();
    work_.notify_all();
    for (TGIFPainter* p : queue_) p->Wake();
    // The workers leave their list when they end, woken painters leave the queue; a worker
    // may be rendering on this thread.
    const auto settled = [this] { return workers_.empty() && queue_.empty() && served_.empty(); };
    if (threads::IsGuiThread()) {
        lock.unlock();
        threads::SynchronizeUntil([&] {
            std::lock_guard g(m_);
            return settled();
        });
    } else {
        changed_.wait(lock, settled);
        lock.unlock();
    }
    owned_.clear();
}

bool TRenderer::Render(TGIFPainter& painter)
{
    std::list<std::unique_ptr<TRenderThread>> ended;  // joined and freed outside the lock
    {
        std::lock_guard g(m_);
        if (closing_) return false;
        // Workers that ended after their idle time are joined and freed here.
        for (auto it = owned_.begin(); it != owned_.end();) {
            const auto next = std::next(it);
            if ((*it)->Finished() && std::find(workers_.begin(), workers_.end(), it->get()) == workers_.end())
                ended.splice(ended.end(), owned_, it);
            it = next;
        }
        if ((workers_.empty() || !workers_.front()->idle_) && static_cast<int>(workers_.size()) < GIFMaxRenderThreads) {
            owned_.push_back(std::make_unique<TRenderThread>(*this));
            workers_.push_front(owned_.back().get());
            owned_.back()->Start();
        }
        queue_.push_back(&painter);
    }
    work_.notify_one();
    const bool served = painter.WaitWake(GIFRenderWait);
    // Withdrawn when not served; when a worker is rendering for it, wait for that worker so
    // that it never wakes a painter that is gone.
    std::unique_lock lock(m_);
    const bool queued = std::find(queue_.begin(), queue_.end(), &painter) != queue_.end();
    queue_.remove(&painter);
    changed_.wait(lock, [&] { return std::find(served_.begin(), served_.end(), &painter) == served_.end(); });
    // Told under the lock: once it is let go, a pool that is being freed may be gone.
    changed_.notify_all();
    lock.unlock();
    threads::WakeSynchronize();
    return served && !queued && !painter.Terminated();
}

int TRenderer::WorkerCount()
{
    std::lock_guard g(m_);
    return static_cast<int>(workers_.size());
}

int TRenderer::QueueCount()
{
    std::lock_guard g(m_);
    return static_cast<int>(queue_.size());
}

} // namespace GIFImg
