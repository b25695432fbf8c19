#include "case/CaseNoise.h"

#include "case/CaseFile.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace pelorin {

namespace {

bool positiveFinite(double value) { return std::isfinite(value) && value > 0; }

std::vector<AdevPoint> readAdevList(const CaseFields& noise)
{
    const char* key = "adev";
    const QJsonValue value = noise.raw().value(QLatin1String(key));
    if (!value.isArray() || value.toArray().isEmpty())
        throw CaseError(noise.keyPath(key) + " must be a list of [tau (s), ADEV] pairs");
    std::vector<AdevPoint> points;
    const QJsonArray list = value.toArray();
    for (int i = 0; i < list.size(); ++i) {
        const QJsonArray pair = list[i].toArray();
        const std::string where = noise.keyPath(key) + "[" + std::to_string(i) + "]";
        if (!list[i].isArray() || pair.size() != 2 || !pair[0].isDouble() || !pair[1].isDouble())
            throw CaseError(where + " must be a pair [tau (s), ADEV]");
        const AdevPoint point{pair[0].toDouble(), pair[1].toDouble()};
        if (!positiveFinite(point.tauS))
            throw CaseError(where + ": tau must be a number of seconds above 0");
        if (!positiveFinite(point.adev))
            throw CaseError(where + ": ADEV must be a number above 0");
        points.push_back(point);
    }
    return points;
}

NoiseCoefficients readCoefficients(const CaseFields& h)
{
    h.allowOnly({"whitePM", "flickerPM", "whiteFM", "flickerFM", "randomWalkFM"});
    NoiseCoefficients coefficients;
    for (NoiseType type : kNoiseTypes)
        coefficients[type] = h.nonNegativeNumber(noiseTypeName(type)).value_or(0.0);
    return coefficients;
}

std::vector<NoiseType> readTypes(const CaseFields& noise)
{
    const char* key = "types";
    const QJsonValue value = noise.raw().value(QLatin1String(key));
    const std::string names = "whitePM, flickerPM, whiteFM, flickerFM or randomWalkFM";
    if (!value.isArray() || value.toArray().isEmpty())
        throw CaseError(noise.keyPath(key) + " must be a list of noise types: " + names);
    std::vector<NoiseType> types;
    const QJsonArray list = value.toArray();
    for (int i = 0; i < list.size(); ++i) {
        const std::optional<NoiseType> type = noiseTypeFromName(list[i].toString().toStdString());
        if (!list[i].isString() || !type)
            throw CaseError(noise.keyPath(key) + "[" + std::to_string(i) + "] must be one of " + names);
        if (std::find(types.begin(), types.end(), *type) == types.end())
            types.push_back(*type);
    }
    return types;
}

std::uint64_t readSeed(const CaseFields& noise)
{
    const QJsonValue value = noise.raw().value(QLatin1String("seed"));
    const double seed = value.toDouble(-1);
    if (!value.isDouble() || !(seed >= 0) || seed > static_cast<double>(kLargestCaseSeed) || std::floor(seed) != seed)
        throw CaseError(noise.keyPath("seed") + " must be a whole number from 0 to 2^53");
    return static_cast<std::uint64_t>(seed);
}

} // namespace

std::optional<CaseNoise> readCaseNoise(const CaseFields& top, const QString& caseFolder)
{
    const std::optional<CaseFields> noise = top.object("noise");
    if (!noise)
        return std::nullopt;
    noise->allowOnly({"adev", "adevFile", "h", "types", "seed"});
    CaseNoise c;
    const bool listed = noise->has("adev");
    if (listed && noise->has("adevFile"))
        throw CaseError(noise->keyPath("adev") + " and " + noise->keyPath("adevFile") + " cannot both be given");
    if (listed)
        c.adev = readAdevList(*noise);
    if (const std::optional<std::string> file = noise->fileName("adevFile"))
        c.adevFile = inputPath(QString::fromStdString(*file), caseFolder).toStdString();
    const bool datasheet = listed || c.adevFile;
    if (const std::optional<CaseFields> h = noise->object("h")) {
        if (datasheet)
            throw CaseError(noise->keyPath("h") + " cannot be given with datasheet points: give either "
                            + noise->keyPath("adev") + " (or adevFile) or " + noise->keyPath("h"));
        c.h = readCoefficients(*h);
    }
    if (!datasheet && !c.h)
        throw CaseError(top.keyPath("noise") + " needs datasheet points (adev or adevFile) or coefficients (h)");
    if (noise->has("types")) {
        if (!datasheet)
            throw CaseError(noise->keyPath("types") + " chooses the types a fit of datasheet points may use; "
                            "with coefficients given it has no use");
        c.types = readTypes(*noise);
    }
    if (listed && c.adev.size() < c.types.size())
        throw CaseError(noise->keyPath("adev") + " has " + std::to_string(c.adev.size()) + " points, fewer than the "
                        + std::to_string(c.types.size()) + " noise types it would fit; give more points or fewer "
                        + noise->keyPath("types"));
    if (noise->has("seed"))
        c.seed = readSeed(*noise);
    return c;
}

std::optional<CaseMonteCarlo> readCaseMonteCarlo(const CaseFields& top, bool noise)
{
    const std::optional<CaseFields> monteCarlo = top.object("monteCarlo");
    if (!monteCarlo)
        return std::nullopt;
    if (!noise)
        throw CaseError(top.keyPath("monteCarlo") + " needs \"noise\" in the case: without it every run would be the same");
    monteCarlo->allowOnly({"runs", "confidence"});
    CaseMonteCarlo c;
    const std::optional<int> runs = monteCarlo->wholeNumberFromOne("runs");
    if (!runs)
        throw CaseError(monteCarlo->keyPath("runs") + " is required: the number of draws, from 1");
    c.runs = *runs;
    if (const std::optional<double> confidence = monteCarlo->positiveNumber("confidence")) {
        if (!(*confidence < 1))
            throw CaseError(monteCarlo->keyPath("confidence") + " must be a number between 0 and 1, such as 0.95");
        c.confidence = *confidence;
    }
    return c;
}

} // namespace pelorin
