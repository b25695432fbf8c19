// Figures saved on a thread of their own: every queued figure lands as PNG, a failure
// names its file, and stopping drops what has not started.
#include "core/Errors.h"
#include "plot/FigureWriter.h"
#include "plot/PlotFacility.h"
#include "support/ExpectFailure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pelorin;
using pelorin::testing::expectFailure;

TEST(FigureWriter, SavesEveryQueuedFigureAsThePlotFacilityWould)
{
    QTemporaryDir dir;
    const std::vector<double> x = {0.0, 1.0, 2.0};
    const std::vector<double> y = {1.0, -1.0, 4.0};
    plotAndSaveData(x, y, dir.filePath("direct.png").toStdString(), 0, 0, "Time (s)", "TE (ns)");
    FigureWriter writer;
    for (const char* name : {"a.png", "b.png", "c.png"})
        writer.save(renderFigure(x, y, 0, 0, "Time (s)", "TE (ns)"), dir.filePath(name).toStdString());
    writer.finish();
    QFile direct(dir.filePath("direct.png"));
    ASSERT_TRUE(direct.open(QIODevice::ReadOnly));
    const QByteArray expected = direct.readAll();
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        QFile saved(dir.filePath(name));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(saved.readAll(), expected) << name;
    }
}

TEST(FigureWriter, AFailureNamesItsFileAndTheOthersAreStillSaved)
{
    QTemporaryDir dir;
    const QImage figure = renderFigure({0.0, 1.0}, {0.0, 1.0});
    FigureWriter writer;
    writer.save(figure, dir.filePath("missing/folder.png").toStdString());
    writer.save(figure, dir.filePath("after.png").toStdString());
    expectFailure<FileSystemError>("missing/folder.png", [&writer] { writer.finish(); });
    EXPECT_TRUE(writer.failed());
    EXPECT_TRUE(QFile::exists(dir.filePath("after.png")));
}

TEST(FigureWriter, StopDropsFiguresNotYetStarted)
{
    QTemporaryDir dir;
    const QImage figure = renderFigure({0.0, 1.0}, {0.0, 1.0});
    FigureWriter writer;
    for (int i = 0; i < 50; ++i)
        writer.save(figure, dir.filePath(QString("f%1.png").arg(i)).toStdString());
    writer.stop();
    const int saved = QDir(dir.path()).entryList({"*.png"}, QDir::Files).size();
    EXPECT_LT(saved, 50);
    writer.finish(); // nothing left, nothing failed
    EXPECT_EQ(QDir(dir.path()).entryList({"*.png"}, QDir::Files).size(), saved);
}
