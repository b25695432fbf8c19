#include "plot/FigureStyle.h"

#include <QApplication>
#include <qcustomplot.h>

namespace pelorin {

QFont figureFont(int pointSize, bool bold)
{
    QFont font = QApplication::font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

void styleFigureAxis(QCPAxis* axis, const std::string& label, bool logScale, const AxisRange& range)
{
    axis->setLabel(QString::fromStdString(label));
    axis->setLabelFont(figureFont(12));
    axis->setTickLabelFont(figureFont(11));
    axis->grid()->setVisible(true);
    if (logScale) {
        axis->setScaleType(QCPAxis::stLogarithmic);
        axis->setTicker(QSharedPointer<QCPAxisTickerLog>(new QCPAxisTickerLog));
        // Powers of ten written as 10 with a superscript exponent.
        axis->setNumberFormat("eb");
        axis->setNumberPrecision(0);
        axis->grid()->setSubGridVisible(true);
    }
    axis->setRange(range.lower, range.upper);
}

void frameFigure(QCustomPlot& plot, const std::string& title)
{
    // A closed frame: the top and right axes mirror the bottom and left ones, unlabelled.
    plot.axisRect()->setupFullAxesBox(true);
    // White space round the figure, wide enough for a tick label at the right end.
    plot.plotLayout()->setMargins(QMargins(8, 8, 24, 8));
    if (title.empty())
        return;
    plot.plotLayout()->insertRow(0);
    plot.plotLayout()->addElement(
        0, 0, new QCPTextElement(&plot, QString::fromStdString(title), figureFont(14, true)));
}

QImage renderFigureImage(QCustomPlot& plot, int heightPx)
{
    QImage image = plot.toPixmap(kFigureWidthPx, heightPx, 1.0).toImage();
    // The resolution QCustomPlot's own PNG export records in the file: 96 dots per inch.
    const int dotsPerMeter = static_cast<int>(96 / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

} // namespace pelorin
