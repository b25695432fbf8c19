#pragma once
// What a written report is checked for: its laid-out boxes stay on their page, inside
// the margins, and never overlap; its text and page count as a PDF reader finds them
// (pdftotext and pdfinfo, from poppler-utils).
#include "plot/ReportPages.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelorin::test {

inline void expectBoxesApartAndOnThePage(const std::vector<ReportBox>& boxes)
{
    const QRectF page(kReportMarginPt - 0.01, kReportMarginPt - 0.01,
                      kReportPageWidthPt - 2 * kReportMarginPt + 0.02, kReportPageHeightPt - 2 * kReportMarginPt + 0.02);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(page.contains(boxes[i].rect)) << "off the page: \"" << boxes[i].text << "\"";
        for (std::size_t j = i + 1; j < boxes.size() && boxes[j].page == boxes[i].page; ++j)
            // Boxes that only touch (lines stacked at their height) may meet in the last bits.
            EXPECT_FALSE(boxes[i].rect.adjusted(0.01, 0.01, -0.01, -0.01).intersects(boxes[j].rect))
                << "\"" << boxes[i].text << "\" overlaps \"" << boxes[j].text << "\" on page " << boxes[i].page + 1;
    }
}

inline QString commandOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The report's text, with its layout kept (a table's row stays on one line).
inline QString pdfText(const std::string& fileName)
{
    return commandOutput("pdftotext", {"-layout", QString::fromStdString(fileName), "-"});
}

inline int pdfPageCount(const std::string& fileName)
{
    const QString info = commandOutput("pdfinfo", {QString::fromStdString(fileName)});
    for (const QString& line : info.split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return 0;
}

} // namespace pelorin::test
