/*
 * Maps each compositing op number to a blend_pix function of the form that AGG's custom-blend
 * pixel format calls. Table<Order>::get looks the number up in a function-local static array built
 * once per byte order, and the two adaptors call the result for every pixel. Adaptor premultiplies
 * a straight-alpha colour first; AdaptorPre passes colours through untouched, so its input must
 * already be premultiplied. The three hand-written ops address bytes through Order's indices, as
 * the AGG ops do.
 */
#pragma once
// The renderer's 28 compositing operations, numbered as the toolkit numbers them. The installed AGG
// has a shorter table (no minus, contrast, invert, invert-rgb), so ops are picked by name here and the
// four missing ones are written out below.

#include <agg_pixfmt_rgba.h>

namespace DravixCompOps {

using ColorT = agg::rgba8;
using value_type = ColorT::value_type;
using calc_type = ColorT::calc_type;
using func_type = void (*)(value_type* p, value_type r, value_type g, value_type b, value_type a,
                           agg::cover_type cover);

// Must equal both the number of table entries and the count of numbered BlendMode values, 0 to 27.
constexpr unsigned kCount = 28;

template <class Order>
struct Contrast {
    static void blend_pix(value_type* p, value_type sr0, value_type sg0, value_type sb0, value_type sa0,
                          agg::cover_type cover)
    {
        int sr = sr0, sg = sg0, sb = sb0, sa = sa0;
        if (cover < 255) {
            // (x * cover + 255) >> 8 approximates x * cover / 255: 200 at cover 128 gives (25600 +
            // 255) >> 8 = 100.
            sr = (sr * cover + 255) >> 8;
            sg = (sg * cover + 255) >> 8;
            sb = (sb * cover + 255) >> 8;
            sa = (sa * cover + 255) >> 8;
        }
        // Destination alpha is read but never written, so Contrast leaves the pixel's alpha
        // unchanged.
        const int da = p[Order::A];
        const int d2a = da >> 1;
        const int s2a = sa >> 1;
        // Signed int because d - d2a and s - s2a go negative. With da = sa = 255, s = 127 gives a
        // factor of 255 and turns d = 200 into 199, nearly unchanged, while s = 255 gives a factor
        // of 511 and pushes d = 200 to 272, which is then clamped to da = 255.
        auto chan = [&](int d, int s) {
            int v = (((d - d2a) * ((s - s2a) * 2 + 255)) >> 8) + d2a;
            v = v < 0 ? 0 : v;
            return static_cast<value_type>(v > da ? da : v);
        };
        p[Order::R] = chan(p[Order::R], sr);
        p[Order::G] = chan(p[Order::G], sg);
        p[Order::B] = chan(p[Order::B], sb);
    }
};

// Dca' = (Da - Dca) * Sa + Dca * (1 - Sa); Da' = Sa + Da - Sa * Da
template <class Order>
struct Invert {
    static void blend_pix(value_type* p, value_type, value_type, value_type, value_type sa0, agg::cover_type cover)
    {
        // Cover is applied even at 255, where (255 * 255 + 255) >> 8 still gives 255; a zero
        // result returns with the pixel untouched. The source colour is ignored.
        const calc_type sa = (calc_type(sa0) * cover + 255) >> 8;
        if (!sa)
            return;
        const calc_type da = p[Order::A];
        const calc_type s1a = 255 - sa;
        auto chan = [&](calc_type d) {
            // With da = 255, sa = 255 and d = 55: (200 * 255 + 255) >> 8 = 200, plus (55 * 0 +
            // 255) >> 8 = 0, gives 200, which is 255 - 55.
            return static_cast<value_type>((((da - d) * sa + 255) >> 8) + ((d * s1a + 255) >> 8));
        };
        p[Order::R] = chan(p[Order::R]);
        p[Order::G] = chan(p[Order::G]);
        p[Order::B] = chan(p[Order::B]);
        // Union of the two alphas: with sa = da = 255, this gives 510 - 255 = 255.
        p[Order::A] = static_cast<value_type>(sa + da - ((sa * da + 255) >> 8));
    }
};

// Dca' = (Da - Dca) * Sca + Dca * (1 - Sa); Da' = Sa + Da - Sa * Da
template <class Order>
struct InvertRgb {
    static void blend_pix(value_type* p, value_type sr0, value_type sg0, value_type sb0, value_type sa0,
                          agg::cover_type cover)
    {
        calc_type sr = sr0, sg = sg0, sb = sb0, sa = sa0;
        if (cover < 255) {
            sr = (sr * cover + 255) >> 8;
            sg = (sg * cover + 255) >> 8;
            sb = (sb * cover + 255) >> 8;
            sa = (sa * cover + 255) >> 8;
        }
        if (!sa)
            return;
        const calc_type da = p[Order::A];
        const calc_type s1a = 255 - sa;
        auto chan = [&](calc_type d, calc_type s) {
            // As in Invert, but each channel is weighted by that channel's source value instead of
            // the source alpha, so a black source leaves only the d * (1 - sa) term.
            return static_cast<value_type>((((da - d) * s + 255) >> 8) + ((d * s1a + 255) >> 8));
        };
        p[Order::R] = chan(p[Order::R], sr);
        p[Order::G] = chan(p[Order::G], sg);
        p[Order::B] = chan(p[Order::B], sb);
        p[Order::A] = static_cast<value_type>(sa + da - ((sa * da + 255) >> 8));
    }
};

template <class Order>
struct Table {
    // The static table is initialised once, on the first call, separately for each Order.
    static func_type get(unsigned op)
    {
        static const func_type table[kCount] = {
            agg::comp_op_rgba_clear<ColorT, Order>::blend_pix,
            agg::comp_op_rgba_src<ColorT, Order>::blend_pix,
            agg::comp_op_rgba_dst<ColorT, Order>::blend_pix,
            agg::comp_op_rgba_src_over<ColorT, Order>::blend_pix,
            agg::comp_op_rgba_dst_over<ColorT, Order>::blend_pix,
            agg::comp_op_rgba_src_in<ColorT, Order>::blend_pix,
            agg::comp_op_rgba_dst_in<ColorT, Order>::blend_pix,
            agg::comp_op_rgba_src_out<ColorT, Order>::blend_pix,
            agg::comp_op_rgba_dst_out<ColorT, Order>::blend_pix,
            agg::comp_op_rgba_src_atop<ColorT, Order>::blend_pix,
            agg::comp_op_rgba_dst_atop<ColorT, Order>::blend_pix,
            agg::comp_op_rgba_xor<ColorT, Order>::blend_pix,
            agg::comp_op_rgba_plus<ColorT, Order>::blend_pix,
            agg::comp_op_rgba_minus<ColorT, Order>::blend_pix,
            agg::comp_op_rgba_multiply<ColorT, Order>::blend_pix,
            agg::comp_op_rgba_screen<ColorT, Order>::blend_pix,
            agg::comp_op_rgba_overlay<ColorT, Order>::blend_pix,
            agg::comp_op_rgba_darken<ColorT, Order>::blend_pix,
            agg::comp_op_rgba_lighten<ColorT, Order>::blend_pix,
            agg::comp_op_rgba_color_dodge<ColorT, Order>::blend_pix,
            agg::comp_op_rgba_color_burn<ColorT, Order>::blend_pix,
            agg::comp_op_rgba_hard_light<ColorT, Order>::blend_pix,
            agg::comp_op_rgba_soft_light<ColorT, Order>::blend_pix,
            agg::comp_op_rgba_difference<ColorT, Order>::blend_pix,
            agg::comp_op_rgba_exclusion<ColorT, Order>::blend_pix,
            Contrast<Order>::blend_pix,
            Invert<Order>::blend_pix,
            InvertRgb<Order>::blend_pix,
        };
        // Out-of-range ops leave the destination alone (dst).
        return op < kCount ? table[op] : table[2];
    }
};

// Straight-alpha sources: colour multiplied by its alpha before the op.
template <class Order>
struct Adaptor {
    using color_type = ColorT;
    using order_type = Order;
    using value_type = ColorT::value_type;
    using calc_type = ColorT::calc_type;
    using long_type = ColorT::long_type;
    // ColorT::multiply is AGG's rounded x * a / 255, so r = 200 with a = 128 reaches the op as
    // about 100; alpha is passed on unchanged.
    static AGG_INLINE void blend_pix(unsigned op, value_type* p, value_type r, value_type g, value_type b,
                                     value_type a, agg::cover_type cover)
    {
        Table<Order>::get(op)(p, ColorT::multiply(r, a), ColorT::multiply(g, a), ColorT::multiply(b, a), a, cover);
    }
};

// Premultiplied sources.
template <class Order>
struct AdaptorPre {
    using color_type = ColorT;
    using order_type = Order;
    using value_type = ColorT::value_type;
    using calc_type = ColorT::calc_type;
    using long_type = ColorT::long_type;
    static AGG_INLINE void blend_pix(unsigned op, value_type* p, value_type r, value_type g, value_type b,
                                     value_type a, agg::cover_type cover)
    {
        Table<Order>::get(op)(p, r, g, b, a, cover);
    }
};

} // namespace DravixCompOps
