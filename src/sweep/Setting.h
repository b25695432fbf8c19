#pragma once
// A sweep as the runner and the collector both see it: the case text, its points,
// where the sweep's own files go, its masks and the columns of its summary.
#include "sweep/Plan.h"
#include "sweep/Points.h"
#include "sweep/Summary.h"
#include "run/Compliance.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace pelorin {

struct SweepSetting {
    QByteArray caseText;
    QString caseFolder;
    SweepPlan plan;
    std::string saveBase; // the sweep's: --out, or the case's saveBase
    MaskSelection masks;
    SummaryColumns columns;
    // The sweep's PDF report is written with its summary: the case's "report": true, or --report.
    bool report = false;

    // "<saveBase>SweepSummary.csv" and the like.
    std::string path(const char* suffix) const { return saveBase + suffix; }
};

// Reads a sweep case: its plan, every point checked as a single case is, the masks
// loaded. Throws CaseError naming the key (or the point's label and the key).
SweepSetting readSweepSetting(const QByteArray& caseText, const QString& caseFolder,
                              const std::optional<std::string>& saveBaseOverride);

} // namespace pelorin
