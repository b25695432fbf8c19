#include "sweep/Setting.h"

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

// Every point has the case's masks; the first point's reading gives them.
CaseMasks caseMasks(const QByteArray& caseText, const SweepPlan& plan, const QString& caseFolder)
{
    return parseCase(pointCaseText(caseText, plan, 0, caseFolder, std::string()), caseFolder).masks;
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
    setting.saveBase = saveBaseOverride ? *saveBaseOverride : caseSaveBase(caseText);
    setting.masks = loadMaskSelection(caseMasks(caseText, setting.plan, caseFolder));
    std::vector<std::string> keys;
    for (const SweepParameter& parameter : setting.plan.parameters)
        keys.push_back(parameter.key);
    setting.columns = summaryColumnsFor(std::move(keys), setting.masks);
    return setting;
}

} // namespace pelorin
