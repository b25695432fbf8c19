#pragma once
// The window a run with holdover opens beside the main window: the time error since
// the loss with plus and minus each threshold dashed and named in the legend, and
// its MTIE and TDEV on log-log axes. Top-level and not modal, like the plot windows
// of the component views; the main window closes it when the next run starts and
// when the program ends.
#include "app/ChartEnvelope.h"

#include <QWidget>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

#include <vector>

class QGridLayout;

namespace pelorin {

// What the window draws, as the run's holdover results hold it.
struct HoldoverChartData {
    std::vector<double> timeSinceLossS;
    std::vector<double> timeErrorNs; // summary time error since the loss
    std::vector<double> thresholdsNs;
    std::vector<double> mtieTauS;
    std::vector<double> mtieNs;
    std::vector<double> tdevTauS;
    std::vector<double> tdevNs;
};

class HoldoverPlotWindow : public QWidget {
    Q_OBJECT
public:
    // The window's caption names the loss: "Holdover: PTP lost at <t> s".
    HoldoverPlotWindow(const HoldoverChartData& data, double lossTimeS);

    QtCharts::QChart* chartHoldoverTimeError = nullptr;
    QtCharts::QChart* chartHoldoverMTIE = nullptr;
    QtCharts::QChart* chartHoldoverTDEV = nullptr;
    QtCharts::QChartView* viewChartHoldoverTimeError = nullptr;
    QtCharts::QChartView* viewChartHoldoverMTIE = nullptr;
    QtCharts::QChartView* viewChartHoldoverTDEV = nullptr;
    QGridLayout* layoutHoldoverCharts = nullptr;

    // A double click resets the zoom of every chart, as on the main window.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void drawTimeError(const HoldoverChartData& data);
};

// The legend entry of a threshold's pair of dashed lines: "±250 ns".
QString thresholdLegend(double thresholdNs);

} // namespace pelorin
