#pragma once
// A fresh, empty folder made the current folder for as long as the object lives, so
// that what the program writes to its working folder ("lastTProfileDefined.csv",
// relative result files) lands there; the earlier current folder comes back after.
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pelorin::testing {

class WorkingFolder {
public:
    WorkingFolder()
    {
        EXPECT_TRUE(folder_.isValid());
        EXPECT_TRUE(QDir::setCurrent(folder_.path()));
    }
    ~WorkingFolder() { QDir::setCurrent(previous_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    bool isValid() const { return folder_.isValid(); }
    QString path() const { return folder_.path(); }
    QString filePath(const QString& name) const { return folder_.filePath(name); }

private:
    QString previous_ = QDir::currentPath();
    QTemporaryDir folder_;
};

} // namespace pelorin::testing
