// The fixed choices in which the deliverables' copies of the framework differ. Each plug-in
// library is compiled with exactly one of ZEL_VARIANT_FILTRIX, ZEL_VARIANT_RINGWARP,
// ZEL_VARIANT_PULSEGATE or ZEL_VARIANT_PANSWIRL defined.
#pragma once

#include <cstdint>

#if (defined(ZEL_VARIANT_FILTRIX) + defined(ZEL_VARIANT_RINGWARP) + defined(ZEL_VARIANT_PULSEGATE) + \
     defined(ZEL_VARIANT_PANSWIRL)) != 1
#error "exactly one ZEL_VARIANT_* must be defined for a framework build"
#endif

namespace zel::variant {

#if defined(ZEL_VARIANT_FILTRIX)
// Filtrix formats values with printf's rules, returns its sample rate and level as whole numbers,
// and its editor base carries the operations behind requests 16 to 21.
inline constexpr bool kPrintfFloatFormat = true;
inline constexpr bool kExtendedEditor = true;
using RateAnswer = int32_t;
using LevelAnswer = int32_t;
#else
inline constexpr bool kPrintfFloatFormat = false;
inline constexpr bool kExtendedEditor = false;
using RateAnswer = float;
using LevelAnswer = float;
#endif

#if defined(ZEL_VARIANT_RINGWARP) || defined(ZEL_VARIANT_PULSEGATE)
inline constexpr char kMinusInfinityText[] = "  -oo   ";
#else
// Three blanks, a minus sign, the degree sign of the Western code page, three blanks.
inline constexpr char kMinusInfinityText[] = "   -\xB0   ";
#endif

}  // namespace zel::variant

#if defined(ZEL_VARIANT_FILTRIX)
#define ZEL_EXTENDED_EDITOR 1
#else
#define ZEL_EXTENDED_EDITOR 0
#endif
