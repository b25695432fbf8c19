// The batch runner's case-file parsing and value checks on arbitrary bytes. Only
// parseCase is called: it works on bytes in memory and resolves file names as text, so
// no fuzz input can make the target open, create or read a path. Only CaseError may
// leave it; a case it accepts must hold only values its window fields would admit.
#include "case/CaseFile.h"
#include "FuzzCheck.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace {

bool positiveOrUnset(const std::optional<double>& v)
{
    return !v || (std::isfinite(*v) && *v > 0);
}

bool finiteOrUnset(const std::optional<double>& v)
{
    return !v || std::isfinite(*v);
}

bool fromOneOrUnset(const std::optional<int>& v)
{
    return !v || *v >= 1;
}

// Input file names come back absolute (the case folder is absolute here), and whole:
// a NUL inside would cut the name short when the file is opened.
bool absoluteOrUnset(const std::optional<std::string>& name)
{
    return !name || (!name->empty() && name->front() == '/' && name->find('\0') == std::string::npos);
}

void checkAccepted(const pelorin::BatchCase& c)
{
    PELORIN_FUZZ_CHECK(positiveOrUnset(c.ptp.bandwidthHz) && fromOneOrUnset(c.ptp.filterOrder));
    PELORIN_FUZZ_CHECK(positiveOrUnset(c.synce.bandwidthHz) && fromOneOrUnset(c.synce.filterOrder));
    PELORIN_FUZZ_CHECK(fromOneOrUnset(c.chainLength));
    PELORIN_FUZZ_CHECK(positiveOrUnset(c.carrierFrequencyMHz));
    PELORIN_FUZZ_CHECK(finiteOrUnset(c.dailyDriftPpbPerDay));
    PELORIN_FUZZ_CHECK(finiteOrUnset(c.durationS));
    if (c.temperature) {
        PELORIN_FUZZ_CHECK(!(c.temperature->profileFile && c.temperature->profile));
        PELORIN_FUZZ_CHECK(absoluteOrUnset(c.temperature->fvsTFile));
        PELORIN_FUZZ_CHECK(absoluteOrUnset(c.temperature->profileFile));
        if (const auto& p = c.temperature->profile) {
            PELORIN_FUZZ_CHECK(p->direction == "Up" || p->direction == "Down" || p->direction == "Dwell");
            for (const auto& v : {p->offsetC, p->amplitudeC, p->startC, p->rampRateCPerS, p->dwellTimeS,
                                  p->durationS, p->stepS})
                PELORIN_FUZZ_CHECK(finiteOrUnset(v));
        }
    }
    if (c.clockWander) {
        PELORIN_FUZZ_CHECK(finiteOrUnset(c.clockWander->gateTimeS));
        PELORIN_FUZZ_CHECK(absoluteOrUnset(c.clockWander->trendFile));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const QByteArray json = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), static_cast<int>(size));
    try {
        checkAccepted(pelorin::parseCase(json, QStringLiteral("/fuzz-case")));
    } catch (const pelorin::CaseError& e) {
        PELORIN_FUZZ_CHECK(e.what()[0] != '\0');
    }
    return 0;
}
