// The few functions Highway's run-time dispatch takes from libhwy, given here so the programs
// link Highway's headers alone. Debian's libhwy.so runs a static initializer when it loads
// (nanobenchmark's timer calibration) that cost 6 ms of every start-up; we need none of it.
//
// Contract, as Highway's headers declare it (hwy/targets.h, hwy/base.h):
//   SupportedTargets()            the targets this processor and OS run, within DisableTargets'
//                                 mask, or the one a test set; never 0 (HWY_STATIC_TARGET then)
//   SetSupportedTargetsForTest(t) from now on report t (0: detect again); the next dynamic
//                                 dispatch chooses anew
//   DisableTargets(t)             leave the targets of t out from now on
//   GetChosenTarget()             the one table index HWY_DYNAMIC_DISPATCH reads
//   Abort(...)                    print the place and message, then abort
// Detection is CPUID and XGETBV on x86, the auxiliary vector (and SVE's vector length) on arm64,
// and Highway's baseline elsewhere. Not thread-safe against a test changing targets mid-frame,
// as Highway's own is not.

#include <hwy/base.h>
#include <hwy/targets.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#if HWY_ARCH_X86
#include <cpuid.h>
#elif HWY_ARCH_ARM_A64 && HWY_OS_LINUX
#include <sys/auxv.h>
#include <sys/prctl.h>
#endif

namespace hwy {
namespace {

std::int64_t targetsForTest = 0;
std::int64_t enabledMask = ~std::int64_t{0};

#if HWY_ARCH_X86
bool AllSet(std::uint32_t reg, std::uint32_t bits) { return (reg & bits) == bits; }

constexpr std::uint32_t Bit(int index) { return std::uint32_t{1} << index; }

std::int64_t DetectProcessorTargets() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    __cpuid(0, a, b, c, d);
    const unsigned maxLevel = a;
    __cpuid(1, a, b, c, d);
    const std::uint32_t ecx1 = c, edx1 = d;
    __cpuid(0x80000001u, a, b, c, d);
    const std::uint32_t ecxExt = c;
    std::uint32_t ebx7 = 0, ecx7 = 0;
    if (maxLevel >= 7) {
        __cpuid_count(7, 0, a, b, c, d);
        ebx7 = b;
        ecx7 = c;
    }

    // Each target needs a group of features, each group includes the one below it.
    const bool ssse3 = AllSet(edx1, Bit(25) | Bit(26)) && AllSet(ecx1, Bit(0) | Bit(9));
    const bool sse4 = ssse3 && AllSet(ecx1, Bit(19) | Bit(20) | Bit(1) | Bit(25));            // + CLMUL, AES
    const bool avx2 = sse4 && AllSet(ecx1, Bit(28) | Bit(29) | Bit(12))                       // AVX, F16C, FMA
                      && AllSet(ecxExt, Bit(5))                                               // LZCNT
                      && AllSet(ebx7, Bit(5) | Bit(3) | Bit(8));                              // AVX2, BMI, BMI2
    const bool avx3 = avx2 && AllSet(ebx7, Bit(16) | Bit(17) | Bit(28) | Bit(30) | Bit(31));  // F DQ CD BW VL
    // VBMI, VBMI2, GFNI, VAES, VPCLMULQDQ, VNNI, BITALG, VPOPCNTDQ
    const bool avx3dl = avx3 && AllSet(ecx7, Bit(1) | Bit(6) | Bit(8) | Bit(9) | Bit(10) | Bit(11) | Bit(12) | Bit(14));

    std::int64_t bits = 0;
    if (ssse3) bits |= HWY_SSSE3;
    if (sse4) bits |= HWY_SSE4;
    if (avx2) bits |= HWY_AVX2;
    if (avx3) bits |= HWY_AVX3;
    if (avx3dl) bits |= HWY_AVX3_DL;

    // The wide registers are usable only where the OS saves them on a switch (XCR0).
    if (ecx1 & Bit(27)) {  // OSXSAVE
        std::uint32_t xcr0 = 0, high = 0;
        __asm__ volatile(".byte 0x0F, 0x01, 0xD0" : "=a"(xcr0), "=d"(high) : "c"(0));
        const std::int64_t wide512 = HWY_AVX3 | HWY_AVX3_DL;
        if (!AllSet(xcr0, Bit(1) | Bit(2))) bits &= ~(HWY_AVX2 | wide512);  // XMM, YMM
        if (!AllSet(xcr0, Bit(5) | Bit(6) | Bit(7))) bits &= ~wide512;      // opmask, ZMM
    } else {
        bits &= ~(HWY_AVX2 | HWY_AVX3 | HWY_AVX3_DL);
    }
    return bits;
}
#elif HWY_ARCH_ARM_A64 && HWY_OS_LINUX
std::int64_t DetectProcessorTargets() {
    std::int64_t bits = 0;
    const unsigned long hw = getauxval(AT_HWCAP);
    const unsigned long hw2 = getauxval(AT_HWCAP2);
    constexpr unsigned long kAes = 1ul << 3, kSve = 1ul << 22;     // HWCAP_AES, HWCAP_SVE
    constexpr unsigned long kSve2 = 1ul << 1, kSveAes = 1ul << 2;  // HWCAP2_SVE2, HWCAP2_SVEAES
    if (hw & kAes) bits |= HWY_NEON;
    if (hw & kSve) bits |= HWY_SVE;
    if ((hw2 & kSve2) && (hw2 & kSveAes)) bits |= HWY_SVE2;
    // The fixed-length SVE targets fit only their own vector length.
    if (bits & (HWY_SVE | HWY_SVE2)) {
        const int vl = prctl(PR_SVE_GET_VL);
        const int bytes = vl < 0 ? 0 : (vl & PR_SVE_VL_LEN_MASK);
        if ((bits & HWY_SVE) && bytes == 32) bits |= HWY_SVE_256;
        if ((bits & HWY_SVE2) && bytes == 16) bits |= HWY_SVE2_128;
    }
    return bits;
}
#else
std::int64_t DetectProcessorTargets() { return HWY_ENABLED_BASELINE; }
#endif

std::int64_t DetectTargets() {
    const std::int64_t bits = HWY_SCALAR | HWY_EMU128 | DetectProcessorTargets();
    if ((bits & HWY_ENABLED_BASELINE) != HWY_ENABLED_BASELINE)
        std::fprintf(stderr, "warning: this processor lacks instructions the program was built for\n");
    return bits;
}

}  // namespace

int64_t SupportedTargets() {
    std::int64_t targets = targetsForTest != 0 ? targetsForTest : DetectTargets();
    targets &= enabledMask;
    return targets == 0 ? HWY_STATIC_TARGET : targets;
}

void DisableTargets(int64_t disabledTargets) {
    enabledMask = ~disabledTargets;
    GetChosenTarget().DeInit();
}

void SetSupportedTargetsForTest(int64_t targets) {
    targetsForTest = targets;
    GetChosenTarget().DeInit();
}

ChosenTarget& GetChosenTarget() {
    static ChosenTarget chosen;
    return chosen;
}

void Abort(const char* file, int line, const char* format, ...) {
    char message[800];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    std::fprintf(stderr, "Abort at %s:%d: %s\n", file, line, message);
    std::fflush(stderr);
    std::abort();
}

}  // namespace hwy
