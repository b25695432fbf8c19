#include "sweep/Setting.h"

#include "case/CaseFields.h"
#include "case/CaseFile.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace pelorin {

namespace {

// The sweep's own save base is the case's (every point's text has checked it is text).
std::string caseSaveBase(const QByteArray& caseText)
{
    return QJsonDocument::fromJson(caseText).object().value("saveBase").toString().toStdString();
}

// Every point has the case's masks and holdover thresholds; the first point's reading gives them.
BatchCase firstPoint(const QByteArray& caseText, const SweepPlan& plan, const QString& caseFolder)
{
    return parseCase(pointCaseText(caseText, plan, 0, caseFolder, std::string()), caseFolder);
}

// The sweep's own "report" (its points have it taken out, so their reading cannot check it).
bool caseAsksForReport(const QByteArray& caseText)
{
    return CaseFields(QJsonDocument::fromJson(caseText).object(), "").flag("report").value_or(false);
}

} // namespace

SweepSetting readSweepSetting(const QByteArray& caseText, const QString& caseFolder,
                              const std::optional<std::string>& saveBaseOverride)
{
    SweepSetting setting;
    setting.caseText = caseText;
    setting.caseFolder = caseFolder;
    setting.plan = readSweepPlan(caseText);
    checkSweepPoints(caseText, setting.plan, caseFolder);
    setting.report = caseAsksForReport(caseText);
    setting.saveBase = saveBaseOverride ? *saveBaseOverride : caseSaveBase(caseText);
    const BatchCase first = firstPoint(caseText, setting.plan, caseFolder);
    setting.masks = loadMaskSelection(first.masks);
    std::vector<std::string> keys;
    for (const SweepParameter& parameter : setting.plan.parameters)
        keys.push_back(parameter.key);
    setting.columns = summaryColumnsFor(std::move(keys), setting.masks, first.holdover, first.budget.has_value());
    return setting;
}

} // namespace pelorin
