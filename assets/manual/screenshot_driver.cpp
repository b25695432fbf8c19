// screenshot_driver: takes the screenshots of the user manual from the real main
// window, driven the way the manual's worked example tells the user to drive it.
//
//   screenshot_driver EXAMPLES_DIR OUTPUT_DIR
//
// Buttons are clicked through Qt (so the real handlers run), fields are typed
// into, and the file dialogs are answered from a script by the test prompts, since
// a native dialog cannot be driven from here. Run it in a work folder that holds
// the companion files, on a virtual display (scripts/screenshots does both).

#include "app/ComplianceSettings.h"
#include "app/PelorinGUI.h"
#include "core/PelorinGUIData.h"
#include "support/RecordingPrompts.h"
#include "app/TProfileDefinitionWindow.h"
#include "app/WindowSize.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>

#include <cstdio>

namespace pelorin {
namespace {

// Lets the window lay itself out and paint (charts draw on the next frames).
void settle(int ms = 700)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool save(QWidget& widget, const QDir& outDir, const QString& name)
{
    settle();
    const QString path = outDir.filePath(name);
    const bool saved = widget.grab().save(path, "PNG");
    std::fprintf(stderr, "%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

bool reportWarnings(const RecordingPrompts& prompts)
{
    for (const RecordedWarning& w : prompts.warnings)
        std::fprintf(stderr, "warning shown: %s %s\n", qPrintable(w.title), qPrintable(w.text));
    return prompts.warnings.empty();
}

int takeScreenshots(const QDir& examples, const QDir& outDir)
{
    // A settings file of its own: the pictures show no mask a user happens to have ticked.
    QTemporaryDir settingsFolder;
    usePelorinSettingsFile(settingsFolder.filePath("Pelorin.ini"));
    RecordingPrompts prompts;
    pelorinGUIData guiData;
    PelorinGUI window(guiData, prompts);
    window.setFixedSize(mainWindowSize(QGuiApplication::primaryScreen()->availableGeometry().size()));
    window.show();

    bool ok = save(window, outDir, "main_window_started.png");

    // The worked example of the manual: TCXO curve, the one-hour profile, daily
    // drift 3 ppb/day, carrier 20 MHz, components on, a relative save base.
    prompts.openFileAnswers = {examples.filePath("tcxo_frequency_vs_temperature.csv"),
                               examples.filePath("temperature_profile_0.1s.csv")};
    window.pushbuttonFvsTLoad->click();
    window.pushbuttonTProfileLoad->click();
    window.checkBoxDailyDriftEnable->click();
    window.lineEditDailyDrift->setText("3");
    window.lineEditCarrierFrequency->setText("20");
    window.checkBoxDoSimulateComponents->click();
    QDir().mkpath("results");
    window.lineEditSavefilename->setText("results/tcxo");
    ok = reportWarnings(prompts) && ok;
    ok = save(window, outDir, "main_window_inputs_loaded.png") && ok;

    window.pushbuttonRun->click();
    ok = reportWarnings(prompts) && ok;
    ok = save(window, outDir, "main_window_results.png") && ok;

    // The dialog with the values of the manual's clock-wander variant; cancelled,
    // so the record keeps the loaded profile.
    window.runProfileDialog = [&](TProfileDefinitionWindow& dialog) {
        dialog.lineEditTemperatureOffset->setText("25");
        dialog.lineEditTemperatureAmplitude->setText("5");
        dialog.lineEditTemperatureStartPoint->setText("20");
        dialog.radiobtnUp->setChecked(true);
        dialog.lineEditRampRate->setText("1e-2");
        dialog.lineEditDwellTime->setText("600");
        dialog.lineEditProfileDuration->setText("3600");
        dialog.show();
        ok = save(dialog, outDir, "profile_dialog.png") && ok;
        dialog.hide();
        return int(QDialog::Rejected);
    };
    window.pushbuttonTProfileDefine->click();

    return ok ? 0 : 1;
}

}  // namespace
}  // namespace pelorin

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: screenshot_driver EXAMPLES_DIR OUTPUT_DIR\n");
        return 2;
    }
    return pelorin::takeScreenshots(QDir(QString::fromLocal8Bit(argv[1])),
                                    QDir(QString::fromLocal8Bit(argv[2])));
}
