#pragma once
// Saves rendered figures on a thread of its own. Encoding a 1000 x 700 PNG costs
// several times what drawing it does, and only the drawing needs the GUI thread.
#include <QImage>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

namespace pelorin {

class FigureWriter {
public:
    FigureWriter();
    // Saves what is still queued, then ends the thread; failures are dropped here.
    ~FigureWriter();
    FigureWriter(const FigureWriter&) = delete;
    FigureWriter& operator=(const FigureWriter&) = delete;

    // Queues the figure to be saved as PNG under the file name, or under writtenName
    // when given (see saveFigureImage).
    void save(QImage image, std::string fileName, std::string writtenName = {});
    // Whether a figure has failed to save so far.
    bool failed() const;
    // Waits until every queued figure is saved; rethrows the first failure
    // (FileSystemError naming the file, std::bad_alloc).
    void finish();
    // Drops the figures not yet started and waits for the one being saved.
    void stop();

private:
    void saveQueued();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    struct Figure {
        QImage image;
        std::string fileName;
        std::string writtenName;
    };
    std::deque<Figure> queue_;
    bool busy_ = false;
    bool closing_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

} // namespace pelorin
