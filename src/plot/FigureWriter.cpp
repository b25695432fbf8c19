#include "plot/FigureWriter.h"

#include "plot/PlotFacility.h"

#include <algorithm>
#include <utility>

namespace pelorin {

FigureWriter::FigureWriter(unsigned threadCount)
{
    for (unsigned k = 0; k < std::max(threadCount, 1u); ++k)
        threads_.emplace_back([this] { saveQueued(); });
}

FigureWriter::~FigureWriter()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void FigureWriter::save(QImage image, std::string fileName, std::string writtenName)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back({std::move(image), std::move(fileName), std::move(writtenName)});
    }
    changed_.notify_all();
}

bool FigureWriter::failed() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_ != nullptr;
}

void FigureWriter::finish()
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
    if (failure_)
        std::rethrow_exception(failure_);
}

void FigureWriter::stop()
{
    std::unique_lock<std::mutex> lock(mutex_);
    queue_.clear();
    changed_.wait(lock, [this] { return busy_ == 0; });
}

void FigureWriter::saveQueued()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !queue_.empty() || closing_; });
        if (queue_.empty())
            return; // closing, nothing left
        Figure figure = std::move(queue_.front());
        queue_.pop_front();
        ++busy_;
        lock.unlock();
        std::exception_ptr failure;
        try {
            saveFigureImage(figure.image, figure.fileName, figure.writtenName);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        --busy_;
        if (failure && !failure_)
            failure_ = failure;
        changed_.notify_all();
    }
}

} // namespace pelorin
