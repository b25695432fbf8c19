#include "sweep/Plan.h"

#include "case/CaseFile.h"
#include "case/JsonDuplicateKeys.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

namespace pelorin {

namespace {

// A longer form would make file names that some file systems refuse (255 bytes with
// the save base and the result's own suffix); such points are named by number.
constexpr std::size_t kLongestFileNameForm = 120;

// "12,000": counts in messages.
std::string countText(std::size_t count)
{
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

bool safeInFileName(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
           || c == '=' || c == '+' || c == '-';
}

// Every character outside [A-Za-z0-9._=+-] becomes one "-": a "/" would name a
// folder, and a blank or a quote makes a file name awkward in a shell.
std::string fileNameSafe(const std::string& text)
{
    std::string safe;
    for (char c : text) {
        const bool utf8Continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        if (!utf8Continuation)
            safe += safeInFileName(c) ? c : '-';
    }
    return safe;
}

// "0001": a point's number, 1-based, as wide as the largest one and at least 4 digits.
std::string pointNumber(const SweepPlan& plan, std::size_t point)
{
    const std::string number = std::to_string(point + 1);
    const std::size_t width = std::max<std::size_t>(4, std::to_string(plan.pointCount()).size());
    return std::string(width - std::min(width, number.size()), '0') + number;
}

// The number of points, or nothing when it does not fit a size_t.
std::optional<std::size_t> productOfSizes(const std::vector<SweepParameter>& parameters)
{
    std::size_t product = 1;
    for (const SweepParameter& parameter : parameters) {
        const std::size_t size = parameter.values.size();
        if (size != 0 && product > std::numeric_limits<std::size_t>::max() / size)
            return std::nullopt;
        product *= size;
    }
    return product;
}

void refuseTooManyPoints(const SweepPlan& plan)
{
    const std::optional<std::size_t> points = productOfSizes(plan.parameters);
    if (!points || *points > kMostSweepPoints)
        throw CaseError("sweep: "
                        + (points ? countText(*points)
                                  : "more than " + countText(std::numeric_limits<std::size_t>::max()))
                        + " points; a sweep can run at most " + countText(kMostSweepPoints));
}

// Two points with one form would write over each other's files.
void refuseSharedFileNameForms(const SweepPlan& plan)
{
    std::map<std::string, std::size_t> pointOfForm;
    for (std::size_t point = 0; point < plan.pointCount(); ++point) {
        const auto [it, fresh] = pointOfForm.emplace(plan.fileNameForm(point), point);
        if (!fresh)
            throw CaseError("sweep: the points " + plan.label(it->second) + " and " + plan.label(point)
                            + " would share the file name form \"" + it->first + "\"");
    }
}

} // namespace

bool SweepParameter::numeric() const { return !values.empty() && values.front().isDouble(); }

std::string SweepParameter::valueText(std::size_t valueIndex) const { return sweepValueText(values.at(valueIndex)); }

std::size_t SweepPlan::pointCount() const { return productOfSizes(parameters).value_or(0); }

std::vector<std::size_t> SweepPlan::valueIndices(std::size_t point) const
{
    std::vector<std::size_t> indices(parameters.size());
    for (std::size_t i = parameters.size(); i-- > 0;) {
        indices[i] = point % parameters[i].values.size();
        point /= parameters[i].values.size();
    }
    return indices;
}

std::vector<std::string> SweepPlan::valueTexts(std::size_t point) const
{
    const std::vector<std::size_t> indices = valueIndices(point);
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < parameters.size(); ++i)
        texts.push_back(parameters[i].valueText(indices[i]));
    return texts;
}

std::string SweepPlan::keyValues(std::size_t point, const std::string& separator,
                                 std::optional<std::size_t> leftOut) const
{
    const std::vector<std::string> values = valueTexts(point);
    std::string text;
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (i != leftOut)
            text += (text.empty() ? "" : separator) + parameters[i].key + "=" + values[i];
    return text;
}

std::string SweepPlan::number(std::size_t point) const { return pointNumber(*this, point); }

std::string SweepPlan::label(std::size_t point) const { return "[" + keyValues(point, ", ") + "]"; }

std::string SweepPlan::fileNameForm(std::size_t point) const
{
    const std::string form = fileNameSafe(keyValues(point, "_"));
    // Every form holds "=", so a numbered one never equals another point's form.
    return form.size() > kLongestFileNameForm ? "point-" + pointNumber(*this, point) : form;
}

bool hasSweep(const QByteArray& caseJson)
{
    return QJsonDocument::fromJson(caseJson).object().contains(QLatin1String("sweep"));
}

SweepPlan readSweepPlan(const QByteArray& caseJson)
{
    const QJsonValue sweep = readCaseObject(caseJson).value(QLatin1String("sweep"));
    if (!sweep.isObject())
        throw CaseError("sweep must be an object that gives each swept parameter its values: "
                        R"({"chainLength": [1, 2, 5]})");
    if (sweep.toObject().isEmpty())
        throw CaseError("sweep must name at least one parameter");
    SweepPlan plan;
    // Qt's reader sorts an object's keys; the points follow the order the user wrote.
    for (const QString& key : keysInWrittenOrder(caseJson, QStringLiteral("sweep")))
        plan.parameters.push_back({key.toStdString(), readSweepValues(key, sweep.toObject().value(key))});
    refuseTooManyPoints(plan);
    refuseSharedFileNameForms(plan);
    return plan;
}

} // namespace pelorin
