#include "core/FftConvolution.h"

#include "core/Errors.h"

#include <fftw3.h>

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <string>

namespace pelorin {

namespace {

struct TransformPlans {
    fftw_plan forward;  // real -> half spectrum, in place
    fftw_plan backward; // half spectrum -> real, in place, unnormalised
};

// The plans of every transform size used so far, kept for the life of the program.
class PlanCache {
public:
    ~PlanCache()
    {
        for (auto& [size, plans] : plans_) {
            fftw_destroy_plan(plans.forward);
            fftw_destroy_plan(plans.backward);
        }
    }

    TransformPlans plansFor(std::size_t size)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = plans_.find(size);
        if (found != plans_.end())
            return found->second;
        if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
            throw ValueError("an FFT of " + std::to_string(size) + " points is larger than FFTW can plan");
        // Planned on an array of its own: fftw_malloc gives every array the same
        // alignment, which is what executing a plan on other arrays needs.
        fftw_complex* buffer = allocateSpectrum(size);
        const int n = static_cast<int>(size);
        TransformPlans plans{fftw_plan_dft_r2c_1d(n, reinterpret_cast<double*>(buffer), buffer, FFTW_ESTIMATE),
                             fftw_plan_dft_c2r_1d(n, buffer, reinterpret_cast<double*>(buffer), FFTW_ESTIMATE)};
        fftw_free(buffer);
        if (!plans.forward || !plans.backward)
            throw ValueError("no FFT plan for a transform of " + std::to_string(size) + " points");
        plans_.emplace(size, plans);
        return plans;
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
    std::mutex mutex_;
    std::map<std::size_t, TransformPlans> plans_;
};

PlanCache& planCache()
{
    static PlanCache cache;
    return cache;
}

struct FftwFree {
    void operator()(void* memory) const { fftw_free(memory); }
};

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
    TransformPlans plans{};
    std::unique_ptr<fftw_complex, FftwFree> tapSpectrum; // scaled by 1 / transformSize
    std::unique_ptr<fftw_complex, FftwFree> buffer;      // the series, then its spectrum

    double* bufferValues() { return reinterpret_cast<double*>(buffer.get()); }
};

namespace {

// Zero-padded values to transformSize, then their half spectrum, in place.
void transformPadded(const std::vector<double>& values, fftw_complex* spectrum, std::size_t transformSize,
                     fftw_plan forward)
{
    double* real = reinterpret_cast<double*>(spectrum);
    std::copy(values.begin(), values.end(), real);
    std::fill(real + values.size(), real + transformSize, 0.0);
    fftw_execute_dft_r2c(forward, real, spectrum);
}

} // namespace

PrefixConvolution::PrefixConvolution(const std::vector<double>& taps) : length_(taps.size())
{
    if (length_ == 0)
        return;
    workspace_ = std::make_unique<Workspace>();
    Workspace& w = *workspace_;
    w.transformSize = fftFriendlySize(2 * length_ - 1);
    w.plans = planCache().plansFor(w.transformSize);
    w.tapSpectrum.reset(PlanCache::allocateSpectrum(w.transformSize));
    w.buffer.reset(PlanCache::allocateSpectrum(w.transformSize));

    transformPadded(taps, w.tapSpectrum.get(), w.transformSize, w.plans.forward);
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
    transformPadded(series, spectrum, w.transformSize, w.plans.forward);
    const fftw_complex* taps = w.tapSpectrum.get();
    for (std::size_t k = 0; k < w.transformSize / 2 + 1; ++k) {
        const double re = spectrum[k][0] * taps[k][0] - spectrum[k][1] * taps[k][1];
        const double im = spectrum[k][0] * taps[k][1] + spectrum[k][1] * taps[k][0];
        spectrum[k][0] = re;
        spectrum[k][1] = im;
    }
    fftw_execute_dft_c2r(w.plans.backward, spectrum, w.bufferValues());
    std::copy(w.bufferValues(), w.bufferValues() + length_, series.begin());
}

std::size_t fftFriendlySize(std::size_t n)
{
    std::size_t size = std::max<std::size_t>(n, 1);
    while (!hasOnlySmallPrimeFactors(size))
        ++size;
    return size;
}

} // namespace pelorin
