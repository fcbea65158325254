#include "files/TextHash.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
 #define CORVANE_WIDE_TEXT_HASH 1
 #include <immintrin.h>
#else
 #define CORVANE_WIDE_TEXT_HASH 0
#endif

namespace corvane::textHash
{

juce::uint64 hashBytesOneByOne (juce::uint64 h, const char* bytes, size_t length) noexcept
{
    for (size_t i = 0; i < length; ++i)
    {
        h ^= (juce::uint64) (unsigned char) bytes[i];
        h *= prime;
    }

    return h;
}

#if CORVANE_WIDE_TEXT_HASH

// The byte by byte hash is a chain of one XOR and one multiply per byte: a save or a read of a
// long text waits on it. It can be taken 512 bytes at a time without changing the result.
//
// The XOR changes only the low byte of h, so it adds d = (low ^ b) - low, and after n bytes
//     h' = h * prime^n + sum over i of d_i * prime^(n - i).
// The sum is a dot product, done with vector multiplies. Only the low bytes form a chain:
// low' = (low ^ b) * 0xb3 (mod 256). Bit k of that depends only on bits 0..k of low ^ b, so
// the chain is worked out for all 512 bytes one bit plane at a time: with the lower planes
// known, plane k of each low byte is plane k of the one before XOR a known bit, a prefix XOR.
namespace
{
    constexpr int blockBytes = 512;

    #define CORVANE_WIDE __attribute__ ((target ("avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi,gfni,vpclmulqdq")))
    #define CORVANE_WIDE_INLINE CORVANE_WIDE __attribute__ ((always_inline)) inline

    bool processorHasWideSteps() noexcept
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512bw")
            && __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("avx512vl")
            && __builtin_cpu_supports ("avx512vbmi") && __builtin_cpu_supports ("gfni")
            && __builtin_cpu_supports ("vpclmulqdq");
    }

    // prime^(512 - i) for each byte i of a block, as four signed 16-bit limbs (what the
    // multiply-add takes), and prime^512.
    struct BlockPowers
    {
        alignas (64) juce::int16 limbs[4][blockBytes];
        juce::uint64 wholeBlock = 1;

        BlockPowers() noexcept
        {
            juce::uint64 power = 1;

            for (int i = blockBytes - 1; i >= 0; --i)
            {
                power *= prime;
                auto rest = power;

                for (int m = 0; m < 4; ++m)
                {
                    auto low = (int) (rest & 0xffff);
                    low -= low >= 0x8000 ? 0x10000 : 0;
                    limbs[m][i] = (juce::int16) low;
                    rest = (rest - (juce::uint64) (juce::int64) low) >> 16;
                }
            }

            for (int i = 0; i < blockBytes; ++i)
                wholeBlock *= prime;
        }
    };

    // A plane holds one bit of each of the block's 512 bytes: byte 64j + i in bit i of lane j.

    // Lane j takes lane j - count; the lanes below `count` take the top lanes of `before`.
    template <int count>
    CORVANE_WIDE_INLINE __m512i lanesUp (__m512i v, __m512i before)
    {
        return _mm512_alignr_epi64 (v, before, 8 - count);
    }

    // Each byte's bit XOR all the bits before it in the block, XOR `carry` (all ones or zeros).
    CORVANE_WIDE_INLINE __m512i prefixXor (__m512i v, __m512i carry)
    {
        const auto ones = _mm512_set1_epi64 (-1);
        const auto zero = _mm512_setzero_si512();

        // Within each lane: carry-less multiplication by all ones.
        v = _mm512_unpacklo_epi64 (_mm512_clmulepi64_epi128 (v, ones, 0x00), _mm512_clmulepi64_epi128 (v, ones, 0x11));

        // Across lanes: each lane flips when the lanes below it hold an odd number of ones.
        auto below = lanesUp<1> (_mm512_srai_epi64 (v, 63), zero);
        below = _mm512_xor_si512 (below, lanesUp<1> (below, zero));
        below = _mm512_xor_si512 (below, lanesUp<2> (below, zero));
        below = _mm512_xor_si512 (below, lanesUp<4> (below, zero));
        return _mm512_ternarylogic_epi64 (v, below, carry, 0x96);
    }

    // Each byte's bit of the byte before it; the first byte's is the last block's (`carry`).
    CORVANE_WIDE_INLINE __m512i previous (__m512i plane, __m512i carry)
    {
        return _mm512_or_si512 (_mm512_slli_epi64 (plane, 1), _mm512_srli_epi64 (lanesUp<1> (plane, carry), 63));
    }

    // All ones when the last byte's bit is set.
    CORVANE_WIDE_INLINE __m512i lastBit (__m512i plane)
    {
        return _mm512_srai_epi64 (_mm512_permutexvar_epi64 (_mm512_set1_epi64 (7), plane), 63);
    }

    CORVANE_WIDE_INLINE __m512i sum3 (__m512i a, __m512i b, __m512i c) { return _mm512_ternarylogic_epi64 (a, b, c, 0x96); }
    CORVANE_WIDE_INLINE __m512i carry3 (__m512i a, __m512i b, __m512i c) { return _mm512_ternarylogic_epi64 (a, b, c, 0xe8); }

    // One plane of the low bytes before each byte, given t (see hashBlocks); returns that plane
    // of x = low before ^ byte.
    CORVANE_WIDE_INLINE __m512i lowPlane (__m512i byte, __m512i& carry, __m512i& before, __m512i t)
    {
        const auto low = prefixXor (_mm512_xor_si512 (byte, t), carry);
        before = previous (low, carry);
        carry = lastBit (low);
        return _mm512_xor_si512 (before, byte);
    }

    // 8 x 8 lanes: lane j of r[k] becomes lane k of r[j].
    CORVANE_WIDE_INLINE void transposeLanes (__m512i* r)
    {
        __m512i t[8], u[8];

        for (int i = 0; i < 4; ++i)
        {
            t[2 * i] = _mm512_unpacklo_epi64 (r[2 * i], r[2 * i + 1]);
            t[2 * i + 1] = _mm512_unpackhi_epi64 (r[2 * i], r[2 * i + 1]);
        }

        const auto low2 = _mm512_set_epi64 (13, 12, 5, 4, 9, 8, 1, 0);
        const auto high2 = _mm512_set_epi64 (15, 14, 7, 6, 11, 10, 3, 2);

        for (int i = 0; i < 2; ++i)
            for (int e = 0; e < 2; ++e)
            {
                u[4 * i + e] = _mm512_permutex2var_epi64 (t[4 * i + e], low2, t[4 * i + 2 + e]);
                u[4 * i + 2 + e] = _mm512_permutex2var_epi64 (t[4 * i + e], high2, t[4 * i + 2 + e]);
            }

        const auto low4 = _mm512_set_epi64 (11, 10, 9, 8, 3, 2, 1, 0);
        const auto high4 = _mm512_set_epi64 (15, 14, 13, 12, 7, 6, 5, 4);

        for (int e = 0; e < 4; ++e)
        {
            r[e] = _mm512_permutex2var_epi64 (u[e], low4, u[4 + e]);
            r[4 + e] = _mm512_permutex2var_epi64 (u[e], high4, u[4 + e]);
        }
    }

    struct Shuffles
    {
        __m512i reverse, units, toPlanes, toBytes;
    };

    CORVANE_WIDE Shuffles makeShuffles() noexcept
    {
        alignas (64) unsigned char reverse[64], units[64], toPlanes[64], toBytes[64];

        for (int i = 0; i < 64; ++i)
        {
            reverse[i] = (unsigned char) ((i & ~7) | (7 - (i & 7)));
            units[i] = (unsigned char) (1 << (i & 7));
            toPlanes[i] = (unsigned char) (8 * (i % 8) + i / 8);       // byte 8k + q from byte 8q + k
            toBytes[i] = (unsigned char) (8 * (7 - i % 8) + i / 8);    // and back, bytes reversed
        }

        return { _mm512_load_si512 (reverse), _mm512_load_si512 (units),
                 _mm512_load_si512 (toPlanes), _mm512_load_si512 (toBytes) };
    }

    CORVANE_WIDE juce::uint64 hashBlocks (juce::uint64 h, const unsigned char* data, size_t blocks) noexcept
    {
        static const BlockPowers powers;
        static const Shuffles shuffles = makeShuffles();

        // Bit k of the low byte so far, all ones or zeros.
        __m512i carry[8];
        for (int k = 0; k < 8; ++k)
            carry[k] = _mm512_set1_epi64 (-(long long) ((h >> k) & 1));

        for (; blocks > 0; --blocks, data += blockBytes)
        {
            // Bytes to planes: each 8 x 8 bit square turned over (affine transform with the bytes
            // as its matrix), then each 64 bytes' planes put together, then the lanes.
            __m512i b[8];

            for (int j = 0; j < 8; ++j)
            {
                auto v = _mm512_shuffle_epi8 (_mm512_loadu_si512 (data + 64 * j), shuffles.reverse);
                v = _mm512_gf2p8affine_epi64_epi8 (shuffles.units, v, 0);
                b[j] = _mm512_permutexvar_epi8 (shuffles.toPlanes, v);
            }

            transposeLanes (b);

            // The low bytes before each byte, plane by plane. x = low before ^ byte; plane k of
            // x * 0xb3 sums x_k with x_k-1, x_k-4, x_k-5 and x_k-7 (0xb3 = 1 + 2 + 16 + 32 + 128)
            // and the carries of the planes below: t is that sum without x_k.
            __m512i before[8];

            const auto x0 = lowPlane (b[0], carry[0], before[0], _mm512_setzero_si512());
            const auto x1 = lowPlane (b[1], carry[1], before[1], x0);
            const auto c1 = _mm512_and_si512 (x1, x0);

            const auto t2 = _mm512_xor_si512 (x1, c1);
            const auto c2a = _mm512_and_si512 (x1, c1);
            const auto x2 = lowPlane (b[2], carry[2], before[2], t2);
            const auto c2b = _mm512_and_si512 (x2, t2);

            const auto t3 = sum3 (x2, c2b, c2a);
            const auto c3a = carry3 (x2, c2b, c2a);
            const auto x3 = lowPlane (b[3], carry[3], before[3], t3);
            const auto c3b = _mm512_and_si512 (x3, t3);

            const auto s4 = sum3 (x0, x3, c3b);
            const auto c4a = carry3 (x0, x3, c3b);
            const auto t4 = _mm512_xor_si512 (s4, c3a);
            const auto c4b = _mm512_and_si512 (s4, c3a);
            const auto x4 = lowPlane (b[4], carry[4], before[4], t4);
            const auto c4c = _mm512_and_si512 (x4, t4);

            const auto s5 = sum3 (x0, x1, x4);
            const auto c5a = carry3 (x0, x1, x4);
            const auto r5 = sum3 (s5, c4c, c4b);
            const auto c5b = carry3 (s5, c4c, c4b);
            const auto t5 = _mm512_xor_si512 (r5, c4a);
            const auto c5c = _mm512_and_si512 (r5, c4a);
            const auto x5 = lowPlane (b[5], carry[5], before[5], t5);
            const auto c5d = _mm512_and_si512 (x5, t5);

            const auto s6 = sum3 (x1, x2, x5);
            const auto c6a = carry3 (x1, x2, x5);
            const auto r6 = sum3 (s6, c5d, c5c);
            const auto c6b = carry3 (s6, c5d, c5c);
            const auto t6 = sum3 (r6, c5b, c5a);
            const auto c6c = carry3 (r6, c5b, c5a);
            const auto x6 = lowPlane (b[6], carry[6], before[6], t6);
            const auto c6d = _mm512_and_si512 (x6, t6);

            // The top plane's carries go out of the byte.
            lowPlane (b[7], carry[7], before[7], sum3 (sum3 (x0, x2, x3), sum3 (x6, c6d, c6c), _mm512_xor_si512 (c6b, c6a)));

            // Planes back to bytes, and the dot product of d = x - low before with the powers.
            transposeLanes (before);

            __m512i sums[4] = { _mm512_setzero_si512(), _mm512_setzero_si512(), _mm512_setzero_si512(), _mm512_setzero_si512() };

            for (int j = 0; j < 8; ++j)
            {
                const auto low = _mm512_gf2p8affine_epi64_epi8 (shuffles.units, _mm512_permutexvar_epi8 (shuffles.toBytes, before[j]), 0);
                const auto x = _mm512_xor_si512 (low, _mm512_loadu_si512 (data + 64 * j));

                for (int half = 0; half < 2; ++half)
                {
                    const auto x16 = _mm512_cvtepu8_epi16 (half == 0 ? _mm512_castsi512_si256 (x) : _mm512_extracti64x4_epi64 (x, 1));
                    const auto low16 = _mm512_cvtepu8_epi16 (half == 0 ? _mm512_castsi512_si256 (low) : _mm512_extracti64x4_epi64 (low, 1));
                    const auto d = _mm512_sub_epi16 (x16, low16);
                    const int at = 64 * j + 32 * half;

                    for (int m = 0; m < 4; ++m)
                        sums[m] = _mm512_add_epi32 (sums[m], _mm512_madd_epi16 (d, _mm512_load_si512 (powers.limbs[m] + at)));
                }
            }

            // Each lane's sum stays within 2^28; the whole block's may not fit 32 bits.
            juce::uint64 total = 0;

            for (int m = 0; m < 4; ++m)
            {
                const auto wide = _mm512_add_epi64 (_mm512_cvtepi32_epi64 (_mm512_castsi512_si256 (sums[m])),
                                                    _mm512_cvtepi32_epi64 (_mm512_extracti64x4_epi64 (sums[m], 1)));
                total += (juce::uint64) _mm512_reduce_add_epi64 (wide) << (16 * m);
            }

            h = h * powers.wholeBlock + total;
        }

        return h;
    }

    // The same on processors with AVX2 only: a plane is two 256-bit registers (byte 64j + i in
    // bit i of lane j, lanes 0-3 in the first), bytes go to planes by their sign bits, and the
    // low bytes come back from planes one 32-byte group at a time.
    #define CORVANE_AVX2 __attribute__ ((target ("avx2")))
    #define CORVANE_AVX2_INLINE CORVANE_AVX2 __attribute__ ((always_inline)) inline

    struct Plane2
    {
        __m256i r[2];
    };

    // Lane j takes lane j - 1; lane 0 takes lane 3 of `before`.
    CORVANE_AVX2_INLINE __m256i laneUp2 (__m256i v, __m256i before)
    {
        return _mm256_blend_epi32 (_mm256_permute4x64_epi64 (v, 0x90), _mm256_permute4x64_epi64 (before, 0xff), 0x03);
    }

    // All ones when the register's last bit is set.
    CORVANE_AVX2_INLINE __m256i lastBit2 (__m256i v)
    {
        return _mm256_cmpgt_epi64 (_mm256_setzero_si256(), _mm256_permute4x64_epi64 (v, 0xff));
    }

    CORVANE_AVX2_INLINE Plane2 xor2 (const Plane2& a, const Plane2& b)
    {
        return { { _mm256_xor_si256 (a.r[0], b.r[0]), _mm256_xor_si256 (a.r[1], b.r[1]) } };
    }

    CORVANE_AVX2_INLINE Plane2 and2 (const Plane2& a, const Plane2& b)
    {
        return { { _mm256_and_si256 (a.r[0], b.r[0]), _mm256_and_si256 (a.r[1], b.r[1]) } };
    }

    CORVANE_AVX2_INLINE Plane2 sum3x2 (const Plane2& a, const Plane2& b, const Plane2& c) { return xor2 (xor2 (a, b), c); }

    CORVANE_AVX2_INLINE Plane2 carry3x2 (const Plane2& a, const Plane2& b, const Plane2& c)
    {
        Plane2 out;
        for (int i = 0; i < 2; ++i)
            out.r[i] = _mm256_or_si256 (_mm256_and_si256 (a.r[i], b.r[i]), _mm256_and_si256 (c.r[i], _mm256_or_si256 (a.r[i], b.r[i])));
        return out;
    }

    // Each byte's bit XOR all the bits before it in the block, XOR `carry` (all ones or zeros).
    CORVANE_AVX2_INLINE Plane2 prefixXor2 (Plane2 v, __m256i carry)
    {
        const auto zero = _mm256_setzero_si256();
        __m256i upTo[2];

        for (int i = 0; i < 2; ++i)
        {
            auto x = v.r[i];
            for (int shift = 1; shift < 64; shift *= 2)
                x = _mm256_xor_si256 (x, _mm256_slli_epi64 (x, shift));

            // Across lanes: each lane flips when the lanes below it hold an odd number of ones.
            const auto odd = _mm256_cmpgt_epi64 (zero, x);
            auto up = _mm256_xor_si256 (odd, laneUp2 (odd, zero));
            up = _mm256_xor_si256 (up, _mm256_blend_epi32 (_mm256_permute4x64_epi64 (up, 0x40), zero, 0x0f));
            upTo[i] = up;
            v.r[i] = _mm256_xor_si256 (x, _mm256_xor_si256 (up, odd));
        }

        const auto second = _mm256_xor_si256 (carry, _mm256_permute4x64_epi64 (upTo[0], 0xff));
        return { { _mm256_xor_si256 (v.r[0], carry), _mm256_xor_si256 (v.r[1], second) } };
    }

    // One plane of the low bytes before each byte, given t (see hashBlocks); returns that plane
    // of x = low before ^ byte.
    CORVANE_AVX2_INLINE Plane2 lowPlane2 (const Plane2& byte, __m256i& carry, Plane2& before, const Plane2& t)
    {
        const auto low = prefixXor2 (xor2 (byte, t), carry);

        for (int i = 0; i < 2; ++i)
            before.r[i] = _mm256_or_si256 (_mm256_slli_epi64 (low.r[i], 1),
                                           _mm256_srli_epi64 (laneUp2 (low.r[i], i == 0 ? carry : low.r[0]), 63));

        carry = lastBit2 (low.r[1]);
        return xor2 (before, byte);
    }

    CORVANE_AVX2 juce::uint64 hashBlocksAvx2 (juce::uint64 h, const unsigned char* data, size_t blocks) noexcept
    {
        static const BlockPowers powers;
        constexpr int groups = blockBytes / 32;

        __m256i carry[8];
        for (int k = 0; k < 8; ++k)
            carry[k] = _mm256_set1_epi64x (-(long long) ((h >> k) & 1));

        // Byte i of a 32-bit piece of a plane to bytes 8i..8i+7, and the bit each of them takes.
        const auto spread = _mm256_setr_epi8 (0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1,
                                              2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
        const auto bits = _mm256_set1_epi64x ((long long) 0x8040201008040201ULL);
        const auto zero = _mm256_setzero_si256();

        for (; blocks > 0; --blocks, data += blockBytes)
        {
            // Bytes to planes: bit k of 32 bytes is the sign bit once they are shifted up by 7 - k.
            alignas (32) juce::uint32 pieces[8][groups];

            for (int g = 0; g < groups; ++g)
            {
                auto v = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (data + 32 * g));
                for (int k = 7; k >= 0; --k)
                {
                    pieces[k][g] = (juce::uint32) _mm256_movemask_epi8 (v);
                    v = _mm256_add_epi8 (v, v);
                }
            }

            Plane2 b[8];
            for (int k = 0; k < 8; ++k)
                for (int i = 0; i < 2; ++i)
                    b[k].r[i] = _mm256_load_si256 (reinterpret_cast<const __m256i*> (pieces[k] + 8 * i));

            // The low bytes before each byte, plane by plane, as hashBlocks works them out. The
            // steps are written out again: code built for other vector units cannot be inlined
            // into either function.
            Plane2 before[8];
            const Plane2 none { { zero, zero } };

            const auto x0 = lowPlane2 (b[0], carry[0], before[0], none);
            const auto x1 = lowPlane2 (b[1], carry[1], before[1], x0);
            const auto c1 = and2 (x1, x0);

            const auto t2 = xor2 (x1, c1);
            const auto c2a = and2 (x1, c1);
            const auto x2 = lowPlane2 (b[2], carry[2], before[2], t2);
            const auto c2b = and2 (x2, t2);

            const auto t3 = sum3x2 (x2, c2b, c2a);
            const auto c3a = carry3x2 (x2, c2b, c2a);
            const auto x3 = lowPlane2 (b[3], carry[3], before[3], t3);
            const auto c3b = and2 (x3, t3);

            const auto s4 = sum3x2 (x0, x3, c3b);
            const auto c4a = carry3x2 (x0, x3, c3b);
            const auto t4 = xor2 (s4, c3a);
            const auto c4b = and2 (s4, c3a);
            const auto x4 = lowPlane2 (b[4], carry[4], before[4], t4);
            const auto c4c = and2 (x4, t4);

            const auto s5 = sum3x2 (x0, x1, x4);
            const auto c5a = carry3x2 (x0, x1, x4);
            const auto r5 = sum3x2 (s5, c4c, c4b);
            const auto c5b = carry3x2 (s5, c4c, c4b);
            const auto t5 = xor2 (r5, c4a);
            const auto c5c = and2 (r5, c4a);
            const auto x5 = lowPlane2 (b[5], carry[5], before[5], t5);
            const auto c5d = and2 (x5, t5);

            const auto s6 = sum3x2 (x1, x2, x5);
            const auto c6a = carry3x2 (x1, x2, x5);
            const auto r6 = sum3x2 (s6, c5d, c5c);
            const auto c6b = carry3x2 (s6, c5d, c5c);
            const auto t6 = sum3x2 (r6, c5b, c5a);
            const auto c6c = carry3x2 (r6, c5b, c5a);
            const auto x6 = lowPlane2 (b[6], carry[6], before[6], t6);
            const auto c6d = and2 (x6, t6);

            lowPlane2 (b[7], carry[7], before[7], sum3x2 (sum3x2 (x0, x2, x3), sum3x2 (x6, c6d, c6c), xor2 (c6b, c6a)));

            // d = x - low before = byte - 2 (low before & byte). The planes of (low before & byte)
            // go back to bytes through memory: a 32-bit piece is broadcast as it is loaded.
            alignas (32) juce::uint32 both[8][groups];
            for (int k = 0; k < 8; ++k)
                for (int i = 0; i < 2; ++i)
                    _mm256_store_si256 (reinterpret_cast<__m256i*> (both[k] + 8 * i), _mm256_and_si256 (before[k].r[i], b[k].r[i]));

            __m256i sums[4] = { zero, zero, zero, zero };

            for (int g = 0; g < groups; ++g)
            {
                auto shared = zero;
                for (int k = 7; k >= 0; --k)
                {
                    const auto v = _mm256_shuffle_epi8 (_mm256_set1_epi32 ((int) both[k][g]), spread);
                    shared = _mm256_add_epi8 (shared, shared);
                    shared = _mm256_sub_epi8 (shared, _mm256_cmpeq_epi8 (_mm256_and_si256 (v, bits), bits));
                }

                const auto bytes = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (data + 32 * g));

                for (int half = 0; half < 2; ++half)
                {
                    const auto b16 = _mm256_cvtepu8_epi16 (half == 0 ? _mm256_castsi256_si128 (bytes) : _mm256_extracti128_si256 (bytes, 1));
                    const auto m16 = _mm256_cvtepu8_epi16 (half == 0 ? _mm256_castsi256_si128 (shared) : _mm256_extracti128_si256 (shared, 1));
                    const auto d = _mm256_sub_epi16 (b16, _mm256_add_epi16 (m16, m16));
                    const int at = 32 * g + 16 * half;

                    for (int m = 0; m < 4; ++m)
                        sums[m] = _mm256_add_epi32 (sums[m], _mm256_madd_epi16 (d, _mm256_load_si256 (reinterpret_cast<const __m256i*> (powers.limbs[m] + at))));
                }
            }

            // Each lane's sum stays within 2^29; the whole block's may not fit 32 bits.
            juce::uint64 total = 0;

            for (int m = 0; m < 4; ++m)
            {
                const auto wide = _mm256_add_epi64 (_mm256_cvtepi32_epi64 (_mm256_castsi256_si128 (sums[m])),
                                                    _mm256_cvtepi32_epi64 (_mm256_extracti128_si256 (sums[m], 1)));
                const auto pair = _mm_add_epi64 (_mm256_castsi256_si128 (wide), _mm256_extracti128_si256 (wide, 1));
                total += (juce::uint64) (_mm_cvtsi128_si64 (pair) + _mm_extract_epi64 (pair, 1)) << (16 * m);
            }

            h = h * powers.wholeBlock + total;
        }

        return h;
    }

    int widestWay() noexcept
    {
        if (processorHasWideSteps()) // which reads the processor's features first
            return 2;
        return __builtin_cpu_supports ("avx2") ? 1 : 0;
    }

    const int fastestWay = widestWay();
}

juce::uint64 hashBytesTheWay (int way, juce::uint64 h, const char* bytes, size_t length) noexcept
{
    // Short runs are not worth the setting up.
    if (way > 0 && way <= fastestWay && length >= 2 * blockBytes)
    {
        const auto blocks = length / blockBytes;
        const auto* data = reinterpret_cast<const unsigned char*> (bytes);
        h = way == 2 ? hashBlocks (h, data, blocks) : hashBlocksAvx2 (h, data, blocks);
        bytes += blocks * blockBytes;
        length -= blocks * blockBytes;
    }

    return hashBytesOneByOne (h, bytes, length);
}

juce::uint64 hashBytes (juce::uint64 h, const char* bytes, size_t length) noexcept
{
    return hashBytesTheWay (fastestWay, h, bytes, length);
}

int numWays() noexcept
{
    return fastestWay + 1;
}

#else

juce::uint64 hashBytesTheWay (int, juce::uint64 h, const char* bytes, size_t length) noexcept
{
    return hashBytesOneByOne (h, bytes, length);
}

juce::uint64 hashBytes (juce::uint64 h, const char* bytes, size_t length) noexcept
{
    return hashBytesOneByOne (h, bytes, length);
}

int numWays() noexcept
{
    return 1;
}

#endif

bool takesWideSteps() noexcept
{
    return numWays() > 1;
}

} // namespace corvane::textHash
