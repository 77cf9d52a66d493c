#include "connection_count.h"

#include <algorithm>
#include <memory>
#include <thread>

namespace shopsim {
namespace {

// The server's usual worker pool; each accepted connection is one task handed to it.
class CountingQueue : public httplib::TaskQueue {
public:
    explicit CountingQueue(std::atomic<std::size_t>& count)
        : count_(count), pool_(std::max(8u, std::thread::hardware_concurrency())) {}
    void enqueue(std::function<void()> task) override {
        ++count_;
        pool_.enqueue(std::move(task));
    }
    void shutdown() override { pool_.shutdown(); }

private:
    std::atomic<std::size_t>& count_;
    httplib::ThreadPool pool_;
};

} // namespace

void countConnections(httplib::Server& server, std::atomic<std::size_t>& count) {
    server.new_task_queue = [&count] { return new CountingQueue(count); };
}

} // namespace shopsim
