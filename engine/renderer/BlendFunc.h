// Source and destination factors of the GL blend equation, as one value for batching.
#pragma once

namespace kyr {

// Factors are the GL enum values (GL_ONE, GL_SRC_ALPHA, ...). Textures are stored with premultiplied alpha,
// so the normal blend of the engine is ALPHA_PREMULTIPLIED.
struct BlendFunc {
    unsigned int src = 1;      // GL_ONE
    unsigned int dst = 0x0303; // GL_ONE_MINUS_SRC_ALPHA

    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;
    static const BlendFunc DISABLE;
};

inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{1, 0x0303};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{0x0302, 0x0303};
inline constexpr BlendFunc BlendFunc::ADDITIVE{1, 1};
inline constexpr BlendFunc BlendFunc::DISABLE{1, 0};

} // namespace kyr
