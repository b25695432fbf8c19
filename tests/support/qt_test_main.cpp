// Test entry for the Qt layers: plot figures, chart views and the main window need a
// QApplication. Tests run on the offscreen platform unless a display is chosen.
// The standard paths' test mode keeps every main window a test makes away from the
// user's own settings.
#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
