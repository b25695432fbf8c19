#pragma once
// What a window chart's legend shows, as a user reads it.
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QStringList>

namespace pelorin::testing {

// The entries the legend shows, top to bottom.
inline QStringList legendTexts(const QtCharts::QChart* chart)
{
    QStringList texts;
    for (QtCharts::QLegendMarker* marker : chart->legend()->markers())
        if (marker->isVisible())
            texts << marker->label();
    return texts;
}

} // namespace pelorin::testing
