// A case file's "sweep" on arbitrary bytes: the plan read and checked, and the first
// few points' labels, file name forms and case texts, each text read back by parseCase.
// Only in-memory readers are called (the points are never written out), so no fuzz
// input can make the target open, create or read a path. Only CaseError may leave the
// calls; an accepted plan has one parameter per key of the sweep, a point's file name
// form must make one plain file name, and its case must hold no sweep of its own.
#include "case/CaseFile.h"
#include "sweep/Plan.h"
#include "sweep/Points.h"
#include "FuzzCheck.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The first few points only: each one's case text is built and parsed, which costs far
// more than the plan, and the plan's own check has already named every point.
constexpr std::size_t kPointsChecked = 4;

bool plainFileNameForm(const std::string& form)
{
    const auto safe = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
               || c == '=' || c == '+' || c == '-';
    };
    return !form.empty() && form.size() <= 120 && std::all_of(form.begin(), form.end(), safe);
}

void checkPoint(const QByteArray& json, const pelorin::SweepPlan& plan, std::size_t point)
{
    PELORIN_FUZZ_CHECK(!plan.label(point).empty());
    const std::string form = plan.fileNameForm(point);
    PELORIN_FUZZ_CHECK(plainFileNameForm(form));
    try {
        const QByteArray text =
            pelorin::pointCaseText(json, plan, point, QStringLiteral("/fuzz-case"), "fuzz-out_" + form);
        PELORIN_FUZZ_CHECK(!pelorin::hasSweep(text));
        pelorin::parseCase(text, QStringLiteral("/fuzz-point"));
    } catch (const pelorin::CaseError& e) {
        PELORIN_FUZZ_CHECK(e.what()[0] != '\0');
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const QByteArray json = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), static_cast<int>(size));
    const bool hasSweep = pelorin::hasSweep(json);
    pelorin::SweepPlan plan;
    try {
        plan = pelorin::readSweepPlan(json);
    } catch (const pelorin::CaseError& e) {
        PELORIN_FUZZ_CHECK(e.what()[0] != '\0');
        return 0;
    }
    PELORIN_FUZZ_CHECK(hasSweep);
    // The written-order scan of the keys must find every key the JSON reader found.
    const QJsonObject sweep = QJsonDocument::fromJson(json).object().value(QLatin1String("sweep")).toObject();
    PELORIN_FUZZ_CHECK(plan.parameters.size() == static_cast<std::size_t>(sweep.size()));
    PELORIN_FUZZ_CHECK(plan.pointCount() >= 1 && plan.pointCount() <= pelorin::kMostSweepPoints);
    for (std::size_t point = 0; point < std::min(plan.pointCount(), kPointsChecked); ++point)
        checkPoint(json, plan, point);
    return 0;
}
