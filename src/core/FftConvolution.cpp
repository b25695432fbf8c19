#include "core/FftConvolution.h"

#include "core/Errors.h"

#include <fftw3.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>

namespace pelorin {

namespace {

struct FftwFree {
    void operator()(void* memory) const { fftw_free(memory); }
};

enum class Direction { Forward, Backward };

// The plans of every transform size used so far, kept for the life of the program:
// forward, real -> half spectrum in place; backward, half spectrum -> real out of
// place, unnormalised. Each direction is planned by itself, so that a convolution
// can transform its taps while the other thread plans its inverse.
class PlanCache {
public:
    ~PlanCache()
    {
        for (auto& [key, plan] : plans_)
            fftw_destroy_plan(plan);
    }

    // A plan made already is found under a lock of its own, so a convolution gets
    // its forward plan while another thread holds the planner for an inverse.
    fftw_plan planFor(std::size_t size, Direction direction)
    {
        if (fftw_plan plan = find(size, direction))
            return plan;
        std::lock_guard<std::mutex> planning(plannerMutex_);
        if (fftw_plan plan = find(size, direction)) // made while this thread waited
            return plan;
        fftw_plan plan = makePlan(size, direction);
        std::lock_guard<std::mutex> lock(plansMutex_);
        plans_.emplace(std::make_pair(size, direction), plan);
        return plan;
    }

    // Room for the half spectrum of a transform of `size` points, which also holds
    // the size real values of the in-place transform.
    static fftw_complex* allocateSpectrum(std::size_t size)
    {
        auto* memory = fftw_alloc_complex(size / 2 + 1);
        if (!memory)
            throw std::bad_alloc();
        return memory;
    }

private:
    fftw_plan find(std::size_t size, Direction direction)
    {
        std::lock_guard<std::mutex> lock(plansMutex_);
        auto found = plans_.find({size, direction});
        return found == plans_.end() ? nullptr : found->second;
    }

    // Only under the planner's lock: FFTW's planner is not thread-safe.
    static fftw_plan makePlan(std::size_t size, Direction direction)
    {
        if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
            throw ValueError("an FFT of " + std::to_string(size) + " points is larger than FFTW can plan");
        // Planned on arrays of their own: fftw_malloc gives every array the same
        // alignment, which is what executing a plan on other arrays needs. The
        // inverse goes out of place: FFTW plans it in a third of the time it takes
        // in place, the largest part of a first convolution of a day.
        std::unique_ptr<fftw_complex, FftwFree> buffer(allocateSpectrum(size));
        const int n = static_cast<int>(size);
        fftw_plan plan = nullptr;
        if (direction == Direction::Forward) {
            plan = fftw_plan_dft_r2c_1d(n, reinterpret_cast<double*>(buffer.get()), buffer.get(), FFTW_ESTIMATE);
        } else {
            std::unique_ptr<fftw_complex, FftwFree> output(allocateSpectrum(size));
            plan = fftw_plan_dft_c2r_1d(n, buffer.get(), reinterpret_cast<double*>(output.get()), FFTW_ESTIMATE);
        }
        if (!plan)
            throw ValueError("no FFT plan for a transform of " + std::to_string(size) + " points");
        return plan;
    }

    std::mutex plannerMutex_;
    std::mutex plansMutex_;
    std::map<std::pair<std::size_t, Direction>, fftw_plan> plans_;
};

PlanCache& planCache()
{
    static PlanCache cache;
    return cache;
}

// Zero padding to at least 2 length - 1 points: no wrapped-around terms.
std::size_t transformSizeFor(std::size_t length) { return fftFriendlySize(2 * length - 1); }

bool hasOnlySmallPrimeFactors(std::size_t n)
{
    for (std::size_t prime : {2u, 3u, 5u, 7u})
        while (n % prime == 0)
            n /= prime;
    return n == 1;
}

} // namespace

struct PrefixConvolution::Workspace {
    std::size_t transformSize = 0;
    fftw_plan forward = nullptr;
    std::unique_ptr<fftw_complex, FftwFree> tapSpectrum; // scaled by 1 / transformSize
    std::unique_ptr<fftw_complex, FftwFree> buffer;      // the series, then its spectrum
    std::unique_ptr<fftw_complex, FftwFree> output;      // the inverse transform's values

    double* outputValues() { return reinterpret_cast<double*>(output.get()); }
};

namespace {

// Values zero-padded to transformSize, as the real input of an in-place transform.
double* padded(const std::vector<double>& values, fftw_complex* spectrum, std::size_t transformSize)
{
    double* real = reinterpret_cast<double*>(spectrum);
    std::copy(values.begin(), values.end(), real);
    std::fill(real + values.size(), real + transformSize, 0.0);
    return real;
}

// Maps the pages of a spectrum array by writing it once.
void touch(fftw_complex* spectrum, std::size_t transformSize)
{
    std::fill_n(reinterpret_cast<double*>(spectrum), 2 * (transformSize / 2 + 1), 0.0);
}

} // namespace

PrefixConvolution::PrefixConvolution(const std::vector<double>& taps) : length_(taps.size())
{
    if (length_ == 0)
        return;
    workspace_ = std::make_unique<Workspace>();
    Workspace& w = *workspace_;
    w.transformSize = transformSizeFor(length_);
    w.tapSpectrum.reset(PlanCache::allocateSpectrum(w.transformSize));
    w.buffer.reset(PlanCache::allocateSpectrum(w.transformSize));
    w.output.reset(PlanCache::allocateSpectrum(w.transformSize));
    // Every array is written before the forward plan is asked for: on a program's
    // first convolution of this size the plan may still be in the making on another
    // thread, and the pages are then mapped meanwhile rather than in apply().
    double* tapValues = padded(taps, w.tapSpectrum.get(), w.transformSize);
    touch(w.buffer.get(), w.transformSize);
    touch(w.output.get(), w.transformSize);

    w.forward = planCache().planFor(w.transformSize, Direction::Forward);
    fftw_execute_dft_r2c(w.forward, tapValues, w.tapSpectrum.get());
    const double normalisation = 1.0 / static_cast<double>(w.transformSize);
    for (std::size_t k = 0; k < w.transformSize / 2 + 1; ++k) {
        w.tapSpectrum.get()[k][0] *= normalisation;
        w.tapSpectrum.get()[k][1] *= normalisation;
    }
}

PrefixConvolution::~PrefixConvolution() = default;

void PrefixConvolution::apply(std::vector<double>& series)
{
    if (series.size() != length_)
        throw ValueError("a convolution of " + std::to_string(length_) + " taps cannot take "
                         + std::to_string(series.size()) + " values");
    if (length_ == 0)
        return;
    Workspace& w = *workspace_;
    fftw_complex* spectrum = w.buffer.get();
    fftw_execute_dft_r2c(w.forward, padded(series, spectrum, w.transformSize), spectrum);
    const fftw_complex* taps = w.tapSpectrum.get();
    for (std::size_t k = 0; k < w.transformSize / 2 + 1; ++k) {
        const double re = spectrum[k][0] * taps[k][0] - spectrum[k][1] * taps[k][1];
        const double im = spectrum[k][0] * taps[k][1] + spectrum[k][1] * taps[k][0];
        spectrum[k][0] = re;
        spectrum[k][1] = im;
    }
    fftw_execute_dft_c2r(planCache().planFor(w.transformSize, Direction::Backward), spectrum, w.outputValues());
    std::copy(w.outputValues(), w.outputValues() + length_, series.begin());
}

void planPrefixConvolution(std::size_t length)
{
    if (length == 0)
        return;
    const std::size_t size = transformSizeFor(length);
    planCache().planFor(size, Direction::Forward);
    planCache().planFor(size, Direction::Backward);
}

std::size_t fftFriendlySize(std::size_t n)
{
    std::size_t size = std::max<std::size_t>(n, 1);
    while (!hasOnlySmallPrimeFactors(size))
        ++size;
    return size;
}

} // namespace pelorin
